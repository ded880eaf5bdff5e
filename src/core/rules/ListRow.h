#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kv {

// One row of a list of the main window: the cell texts, a tag per cell, and the row's check
// box, which is also its selection (the lists keep the two equal).
struct ListRow {
    QStringList cells;
    QStringList tags;
    bool checked = false;

    QString cell(int column) const { return column < cells.size() ? cells[column] : QString(); }
    QString tag(int column) const { return column < tags.size() ? tags[column] : QString(); }
    void setCell(int column, const QString& text);
    void setTag(int column, const QString& text);
};

using ListRows = QVector<ListRow>;

} // namespace kv

Q_DECLARE_METATYPE(kv::ListRow)
Q_DECLARE_METATYPE(kv::ListRows)
