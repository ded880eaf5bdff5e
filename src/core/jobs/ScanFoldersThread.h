#pragma once

#include "core/jobs/ScanAhead.h"
#include "core/jobs/WorkerThread.h"
#include "core/model/ProjectTally.h"
#include "core/model/WindowState.h"
#include "core/platform/EntryType.h"

#include <QElapsedTimer>
#include <QHash>

#include <memory>

namespace kv {

// The job that builds one side's picture of its media files. A full scan lists every checked
// media folder (column 0 of the media folder list online, column 1 offline; offline folders
// one level of sub-folders deep), makes a record of each media file with its project name
// and counts it into the side's project list. Only an uncancelled run hands its records and
// project index to the window. A quick scan regroups the window's own records of the side
// into project rows without opening any file.
//
// The listings and the files' probes (their status and project name) are kept in flight
// ahead of the scan (ScanAhead), while the scan takes them in its own order: every row,
// console line, count and record comes as reading the files one at a time gives it. Only
// regular files are opened; anything else is named in the console and passed over, as is a
// file that cannot be read and a folder that cannot be listed.
class FolderFallbackText;

class ScanFoldersThread : public WorkerThread {
    Q_OBJECT
public:
    // mode 0 online, 1 offline.
    ScanFoldersThread(WindowState& window, int mode, bool quick);

protected:
    void Run() override;

private:
    void scanCheckedFolders();
    // Scans the next folder the plan visits, which owns the progress bar's slice from start,
    // of width span; a folder that recurses scans its sub-folders in its turn.
    void ScanFolder(double start, double span);
    void scanEntries(const ScanVisit& visit, double start, double span);
    void countFile(FileRecord record, const MediaFileProbe& probe, FolderFallbackText& fallback,
                   double at);
    void passOver(const QString& path, platform::EntryType type);
    // One string for each project folder name, shared by the records of the project.
    const QString& internedFolder(const QString& folder);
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
    ScanAhead* ahead = nullptr; // the plan of the full scan running
    QHash<QString, QString> projectFolders;
    static constexpr qint64 kNameInterval = 50; // ms
    int shownPercent = -1;
    QElapsedTimer sinceShown;
};

} // namespace kv
