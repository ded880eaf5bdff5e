/*
 * Counts scanned files and bytes into one row per project and sends new and changed rows to a list
 * in batches. count looks for the row by the last row used, then by exact spelling, then by the
 * case-folded name in the shared index. When none matches, it adds a row at the end. publish later
 * sets the cells of changed published rows and appends the rows made since.
 */
#include "core/model/ProjectTally.h"

namespace kv {

ProjectTally::ProjectTally(std::shared_ptr<ProjectIndex> index) : index(std::move(index)) {}

const QString& ProjectTally::count(const QString& projectName, quint64 length) {
    // Files of one folder mostly share a project: the row last counted into is tried first,
    // then the spellings met before, by the exact name, before the name is folded and
    // looked up.
    int r = lastRow;
    // The comparison is exact, so the same name in a different case falls through to the lookups
    // below.
    if (r < 0 || all[size_t(r)].name != projectName) {
        const auto spelled = bySpelling.constFind(projectName);
        if (spelled != bySpelling.constEnd()) {
            r = *spelled;
        } else {
            const QString key = projectName.toCaseFolded();
            const auto it = index->constFind(key);
            if (it == index->constEnd()) {
                index->insert(key, int(all.size()));
                all.push_back(Row{projectName, 1, length});
                isChanged.push_back(false);
                lastRow = int(all.size()) - 1;
                bySpelling.insert(all.back().name, lastRow);
                return all.back().name;
            }
            r = *it;
            bySpelling.insert(projectName, r);
        }
    }
    lastRow = r;
    Row& row = all[size_t(r)];
    row.files += 1;
    row.bytes += length;
    // Rows not yet published need no mark, because publish appends them whole: with published at
    // 3, counting into row 1 queues it once, and counting into row 4 queues nothing.
    if (size_t(r) < published && !isChanged[size_t(r)]) {
        isChanged[size_t(r)] = true;
        changed.push_back(r);
    }
    return row.name;
}

ListRow ProjectTally::listRow(const Row& row) {
    return ListRow{{row.name, QString::number(row.files), QString::number(row.bytes)}, {}, false};
}

void ProjectTally::publish(WindowState& window, ListId projectList) {
    for (const int r : changed) {
        const Row& row = all[size_t(r)];
        window.postSetCell(projectList, r, 1, QString::number(row.files));
        window.postSetCell(projectList, r, 2, QString::number(row.bytes));
        isChanged[size_t(r)] = false;
    }
    changed.clear();
    if (published < all.size()) {
        ListRows added;
        added.reserve(qsizetype(all.size() - published));
        for (size_t r = published; r < all.size(); ++r)
            added.append(listRow(all[r]));
        window.postAppendRows(projectList, std::move(added));
        published = all.size();
    }
}

} // namespace kv
