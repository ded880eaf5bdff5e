#pragma once

#include "core/model/ListId.h"
#include "core/model/WindowState.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace kv {

// The project rows a scan builds: one row per project in the order each project was first
// met, with the number of files and their total length, and the index from the project's
// name (ignoring letter case) to its row. The rows are kept here and carried to the side's
// project list in batches (publish), so the list changes once per folder, not per file.
class ProjectTally {
public:
    struct Row {
        QString name; // as first met
        quint64 files = 0;
        quint64 bytes = 0;
    };

    explicit ProjectTally(std::shared_ptr<ProjectIndex> index);

    // Counts one file of `length` bytes into the row of the project, making the row when the
    // project is new; returns the row's name (the spelling first met), which a record of the
    // same spelling may share rather than keep its own copy.
    const QString& count(const QString& projectName, quint64 length);

    const std::vector<Row>& rows() const { return all; }

    // Sends the rows made and changed since the last call to the list: new rows appended,
    // changed counts and sizes set in place. The list must hold the rows published so far.
    void publish(WindowState& window, ListId projectList);

    // The row's cells: name, count and bytes as decimal text.
    static ListRow listRow(const Row& row);

private:
    std::shared_ptr<ProjectIndex> index;
    // Each spelling met so far and its row: a name met before is not folded again.
    QHash<QString, int> bySpelling;
    std::vector<Row> all;
    std::vector<int> changed; // published rows counted into since the last publish
    std::vector<bool> isChanged;
    size_t published = 0;
    int lastRow = -1;
};

} // namespace kv
