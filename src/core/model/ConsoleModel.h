#pragma once

#include "core/model/ConsoleLine.h"

#include <QAbstractListModel>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace kv {

// The console's lines, for a view made for many rows: a job's lines are added a batch at a
// time (one insertion for each), and they are kept packed, the texts of many lines in one
// block, so that a million lines cost little beyond their text.
//
// Each row shows its line; FilePathRole gives the path of the file the line is about (empty
// when none) and FailureRole whether it reports a failure. Lives on the UI thread.
class ConsoleModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int FilePathRole = Qt::UserRole;
    static constexpr int FailureRole = Qt::UserRole + 1;

    explicit ConsoleModel(QObject* parent = nullptr);
    ~ConsoleModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void appendLines(const ConsoleLines& lines);

    int count() const { return int(entries.size()); }
    QString text(int row) const;
    QString filePath(int row) const;
    bool isFailure(int row) const;
    QStringList texts() const;

    // The characters held for the lines' texts and paths, and what the model takes in all.
    qint64 textBytes() const { return textChars * qint64(sizeof(char16_t)); }
    qint64 allocatedBytes() const;

private:
    struct Entry {
        quint32 block;
        quint32 offset;
        quint32 textLength;
        quint32 pathLength : 31;
        quint32 failure : 1;
    };
    struct Block {
        std::unique_ptr<char16_t[]> chars;
        quint32 capacity = 0;
        quint32 used = 0;
    };
    // Room for `length` characters: the last block's end, or a new block.
    char16_t* reserve(qsizetype length, quint32* block, quint32* offset);
    QString slice(const Entry& e, quint32 from, quint32 length) const;

    std::deque<Entry> entries;
    std::vector<Block> blocks;
    qint64 textChars = 0;
};

} // namespace kv
