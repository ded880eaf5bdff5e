/*
 * Runs one side's folder scan on the worker thread. Run clears the side's project and file lists,
 * then either regroups the window's own records (QuickScan) or walks the checked media folders
 * through a ScanAhead plan. ScanFolder takes the plan's next visit, and scanEntries walks that
 * visit's entries in listing order, recursing into sub-folders and taking one planned probe per
 * probed file, so the calls must follow the order the plan was built in. Each counted file becomes
 * a record in files and a count in tally; UpdateTotals publishes the tally after every folder, and
 * handOver gives files and projects to the window only after a run that neither threw nor was
 * cancelled.
 */
#include "core/jobs/ScanFoldersThread.h"

#include "core/base/Profiling.h"
#include "core/jobs/CallsInFlight.h"
#include "core/media/FolderFallbackText.h"
#include "core/model/FileInfoCache.h"
#include "core/rules/NotRegularFileText.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// Finds the folder's fallback text file by name, ignoring case, among regular entries only; the
// length test rejects most names before the string comparison. The first match wins, and with no
// match the path is empty.
QString fallbackTextPath(const QString& folder, const std::vector<platform::DirEntry>& entries) {
    for (const platform::DirEntry& e : entries)
        if (e.isRegular() && e.name.size() == FolderFallbackText::fileName().size() &&
            e.name.compare(FolderFallbackText::fileName(), Qt::CaseInsensitive) == 0)
            return folder + e.name;
    return QString();
}

// Turns an errno value into the system's message, decoded from the local 8-bit encoding.
QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Any mode other than 0 is taken as 1, and the two list ids are derived from that normalized
// this->mode rather than from the argument. A quick scan gets no FileDict here, because QuickScan
// takes the window's; tally is built on projects, so its counts fill that index.
ScanFoldersThread::ScanFoldersThread(WindowState& window, int mode, bool quick)
    : WorkerThread(window, QStringLiteral("ScanFolders")), mode(mode == 0 ? 0 : 1), quick(quick),
      projectList(projectListOf(this->mode)), fileList(fileListOf(this->mode)),
      files(quick ? nullptr : std::make_shared<FileDict>()),
      projects(std::make_shared<ProjectIndex>()), tally(projects) {}

void ScanFoldersThread::Run() {
    Profiling::Scope profile(QStringLiteral("ScanFoldersThread.Run"));
    theWindow.requestEnableControls(false);
    progress().progressStart(QStringLiteral("Scanning Media Folders"), true);
    bool failed = false;
    try {
        // Both lists are emptied before either kind of scan, so rows are rebuilt as they are
        // counted.
        theWindow.postClear(projectList);
        theWindow.postClear(fileList);
        if (quick)
            QuickScan();
        else
            scanCheckedFolders();
    } catch (...) {
        // Any exception ends the run without handOver, and the message is not shown while the
        // application is quitting.
        failed = true;
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Error: a problem occurred while scanning folders."));
    }
    // A failed or cancelled run leaves the window's dictionaries and dirty flags as they were.
    if (!failed) {
        if (progressCancelled())
            theWindow.requestPage(0); // the window's dictionaries stay as they were
        else
            handOver();
    }
    progress().progressEnd(true);
    // No job runs any more, so nothing is left to cancel.
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestEnableControls(true);
    theWindow.requestButtonTimer(true);
}

// Only checked rows are planned, in list order, and each gets the offline flag when mode is 1.
void ScanFoldersThread::scanCheckedFolders() {
    const ListRows rows = theWindow.snapshot(ListId::MediaFolders);
    QVector<ScanAhead::Folder> folders;
    for (const ListRow& row : rows) {
        if (!row.checked)
            continue;
        QString folder = row.cell(mode);
        // The trailing slash lets record and fallback paths be made by appending an entry name. An
        // empty cell stays empty and is still planned.
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        folders.append({folder, mode == 1});
    }
    ScanAhead plan(folders, callsInFlight(), [this] { return progressCancelled(); });
    // ahead points at this stack-local plan only while it lives: Done resets it on every way out
    // of the function, exceptions included.
    ahead = &plan;
    const struct Done {
        ScanAhead*& ahead;
        ~Done() { ahead = nullptr; }
    } done{ahead};
    const qsizetype checked = folders.size();
    // Each checked folder owns an equal slice of the bar: with 4 folders, folder j = 2 starts at
    // 0.5 and spans 0.25. Each call consumes one top-level visit; its sub-folders' visits are
    // consumed inside it.
    for (qsizetype j = 0; j < checked; ++j) {
        if (progressCancelled())
            break;
        ScanFolder(double(j) / double(checked), 1.0 / double(checked));
    }
}

void ScanFoldersThread::ScanFolder(double start, double span) {
    Profiling::Scope profile(QStringLiteral("ScanFoldersThread.ScanFolder"));
    // A failure of a file or a folder is a console line; anything else ends the run, since
    // the reads planned ahead would no longer match the scan's place.
    if (const std::shared_ptr<const ScanVisit> visit = ahead->nextVisit())
        scanEntries(*visit, start, span);
    // Totals are published after every folder, sub-folders included, so the project list grows
    // while the scan runs; when nextVisit gives nothing, only the totals are published.
    UpdateTotals();
}

// entries and visit.kinds are parallel arrays indexed by i.
void ScanFoldersThread::scanEntries(const ScanVisit& visit, double start, double span) {
    const QString& folder = visit.folder;
    if (visit.error != 0) {
        // A folder that is gone adds nothing; one that cannot be read is named.
        if (visit.error != ENOENT && visit.error != ENOTDIR && visit.error != ECANCELED)
            progress().progressEvent(QStringLiteral("Cannot read the folder ") + folder +
                                         QStringLiteral(": ") + errorText(visit.error),
                                     folder, true);
        return;
    }
    const std::vector<platform::DirEntry>& entries = visit.entries;
    FolderFallbackText fallback(fallbackTextPath(folder, entries));

    // The slice is split evenly by entry count, ignored entries included: with span 0.5 and 10
    // entries, entry 3 sits at start + 0.15, and a sub-folder there gets width 0.05.
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (progressCancelled())
            return;
        const platform::DirEntry& entry = entries[i];
        const ScanEntry kind = visit.kinds[i];
        if (kind == ScanEntry::Ignored)
            continue;
        const double at = start + span * double(i) / double(n);
        // ScanFolder takes the plan's next visit, so the plan must hold this sub-folder's visit at
        // the point its entry is reached.
        if (kind == ScanEntry::SubFolder) {
            ScanFolder(at, span / double(n));
            continue;
        }
        std::optional<MediaFileProbe> probe;
        // Planned probes exist only for entries that are neither Special nor in a repeat visit; an
        // empty optional from the plan ends this folder's scan.
        if (kind != ScanEntry::Special && !visit.repeat) {
            probe = ahead->nextProbe();
            if (!probe)
                return; // cancelled
        }
        auto record = std::make_shared<FileInfoCache>(folder, entries, i);
        // A folder reached twice in one run (listed twice, or an offline folder that is also
        // another's sub-folder) counts its files once. (A folder's first listing holds each
        // name once.)
        if (visit.repeat && files->contains(record->path))
            continue;
        if (kind == ScanEntry::Special) {
            passOver(record->path, entry.type);
            continue;
        }
        // A file first seen in a repeat visit has no planned probe, so it is probed here on this
        // thread.
        if (!probe)
            probe = MediaFileProbe::of(record->path, record->name, kind == ScanEntry::Read);
        countFile(std::move(record), *probe, fallback, at);
    }
}

void ScanFoldersThread::passOver(const QString& path, platform::EntryType type) {
    progress().progressEvent(notRegularFileText(path, type), path, true);
}

void ScanFoldersThread::countFile(FileRecord record, const MediaFileProbe& probe,
                                  FolderFallbackText& fallback, double at) {
    if (probe.notRegular()) {
        passOver(record->path, probe.file.type);
        return;
    }
    // A probe failure is a console line only; no record and no count are made.
    if (!probe.failure.isEmpty()) {
        progress().progressEvent(QStringLiteral("Cannot read ") + record->path +
                                     QStringLiteral(": ") + probe.failure,
                                 record->path, true);
        return;
    }
    // The length kept is the space allocated on disk, the same measure SourceInspector compares
    // when it decides whether the scan's project folder still holds.
    record->length = probe.file.allocatedBytes;
    record->modifiedNs = probe.file.modifiedNs;
    QString name;
    // Every name starting with '+' is grouped under one row, whatever its project says.
    if (record->name.startsWith(u'+')) {
        name = QStringLiteral("< Bad Media >");
    } else {
        name = probe.project.name;
        if (name.isEmpty())
            name = fallback.projectName(record->name);
    }
    // count gives back the row's own name string; when it equals name, the record shares that
    // string, otherwise it keeps its own.
    const QString& rowName = tally.count(name, record->length);
    record->projectName = rowName == name ? rowName : name;
    if (!probe.projectFolder.isEmpty())
        record->projectFolder = probe.projectFolder == record->projectName
                                    ? record->projectName // mostly the project row's own string
                                    : internedFolder(probe.projectFolder);
    // The path is copied before the record is moved into files, so the key does not depend on the
    // order in which the insert's arguments are evaluated.
    reportProgress(at, record->name);
    const QString path = record->path;
    files->insert(path, std::move(record));
}

// The first string seen for a folder is stored as both key and value, and every later equal string
// is answered with that stored one, so records share one QString's data.
const QString& ScanFoldersThread::internedFolder(const QString& folder) {
    auto it = projectFolders.constFind(folder);
    if (it == projectFolders.constEnd())
        it = projectFolders.insert(folder, folder);
    return *it;
}

void ScanFoldersThread::QuickScan() {
    Profiling::Scope profile(QStringLiteral("ScanFoldersThread.QuickScan"));
    // The side's records as they are now: a move that ran before this job has re-filed them.
    files = theWindow.filesOf(mode);
    // When the window holds no records for this side, files stays null and only the empty totals
    // are published.
    if (files) {
        const std::vector<FileRecord> records = files->records();
        const size_t n = records.size();
        for (size_t i = 0; i < n; ++i) {
            // Each record is counted under its stored project name and length; no file is opened.
            tally.count(records[i]->projectName, records[i]->length);
            // With n = 200, record 50 reports a fraction of 0.25.
            reportProgress(double(i) / double(n), records[i]->name);
            if (progressCancelled())
                break;
        }
    }
    UpdateTotals();
}

void ScanFoldersThread::reportProgress(double fraction, const QString& name) {
    // Every step of the bar is shown; between steps the name shown changes a few times a
    // second, not once per file: carrying each file's name to the window would cost more
    // than reading its project name.
    const int percent = int(std::lround(fraction * 100.0));
    if (percent == shownPercent && sinceShown.isValid() && sinceShown.elapsed() < kNameInterval)
        return;
    shownPercent = percent;
    sinceShown.start();
    progress().progressPercent(fraction, name);
}

void ScanFoldersThread::UpdateTotals() {
    tally.publish(theWindow, projectList);
    theWindow.requestUpdateTotals();
}

// Mode 0 replaces the online dictionaries and mode 1 the offline ones, clearing that side's dirty
// flag. Only the offline side sets its found-folder label, to the number of project rows.
void ScanFoldersThread::handOver() {
    if (mode == 0) {
        theWindow.files = files;
        theWindow.projects = projects;
        theWindow.dirtyOnline = false;
    } else {
        theWindow.offlineFiles = files;
        theWindow.offlineProjects = projects;
        theWindow.dirtyOffline = false;
        theWindow.requestLabel(QStringLiteral("opjFoundFld"), QString::number(tally.rows().size()));
    }
}

} // namespace kv
