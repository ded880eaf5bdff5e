#pragma once

#include "core/jobs/WorkerThread.h"
#include "core/platform/MediaFileCalls.h"
#include "core/rules/FileFilters.h"

#include <QLocale>

namespace kv {

struct FileInfoCache;
struct ListRow;

// The job that fills one side's file list with the media files of the projects checked in
// that side's project list: projects in the order of their rows, each project's files in
// the order of the side's dictionary. Each row shows the file's name, its logical size and
// its modification date as the file system reports them now; the file filters decide
// whether it starts checked (and so selected). A file that has gone since the scan keeps
// its row, from the record's own name and length with an empty date. The job changes
// neither the dictionary nor its records. The files' status is asked for several at once
// ahead of the rows, which still come in the order above.
class ListProjectsThread : public WorkerThread {
    Q_OBJECT
public:
    // side: 0 online (ProjectList, FileList, files), 1 offline.
    ListProjectsThread(WindowState& window, int side);

protected:
    void Run() override;

private:
    // A file's status now; found false when it has gone (or the job was cancelled first).
    struct FileNow {
        bool found = false;
        bool skipped = false; // not asked: the job was cancelled first
        platform::FileStatus status;
    };
    void listProjects();
    static FileNow fileNow(const QString& path);
    ListRow fileRow(const QString& path, const FileInfoCache& record, const FileNow& now) const;

    int side;
    FileFilters filters; // read once at the start of each run
    QLocale locale;
};

} // namespace kv
