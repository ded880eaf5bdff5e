#pragma once

#include "core/jobs/WorkerThread.h"
#include "core/model/ProjectTally.h"
#include "core/model/WindowState.h"

#include <QElapsedTimer>

#include <memory>

namespace kv {

// The job that builds one side's picture of its media files. A full scan lists every checked
// media folder (column 0 of the media folder list online, column 1 offline; offline folders
// one level of sub-folders deep), makes a record of each media file with its project name
// and counts it into the side's project list. Only an uncancelled run hands its records and
// project index to the window. A quick scan regroups the window's own records of the side
// into project rows without opening any file.
class ScanFoldersThread : public WorkerThread {
    Q_OBJECT
public:
    // mode 0 online, 1 offline.
    ScanFoldersThread(WindowState& window, int mode, bool quick);

protected:
    void Run() override;

private:
    void scanCheckedFolders();
    // Scans one folder (path ending with "/") that owns the progress bar's slice from start,
    // of width span; with recurse its sub-folders are scanned too, one level deep. A failure
    // ends this folder's scan with a message; the caller goes on.
    void ScanFolder(const QString& folder, double start, double span, bool recurse);
    void scanEntries(const QString& folder, double start, double span, bool recurse);
    void QuickScan();
    // progressPercent, whenever the bar moves a step or the name shown is older than
    // kNameInterval.
    void reportProgress(double fraction, const QString& name);
    // The project rows counted so far go to the list, then the window refreshes the totals
    // of the page it shows.
    void UpdateTotals();
    void handOver();

    const int mode;
    const bool quick;
    const ListId projectList;
    const ListId fileList;
    std::shared_ptr<FileDict> files;
    std::shared_ptr<ProjectIndex> projects;
    ProjectTally tally;
    static constexpr qint64 kNameInterval = 50; // ms
    int shownPercent = -1;
    QElapsedTimer sinceShown;
};

} // namespace kv
