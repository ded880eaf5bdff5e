#include "core/jobs/ScanFoldersThread.h"

#include "core/base/Profiling.h"
#include "core/media/FolderFallbackText.h"
#include "core/media/MediaReadError.h"
#include "core/media/ProjectNames.h"
#include "core/model/FileInfoCache.h"
#include "core/model/SkipFile.h"
#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "core/rules/FolderPaths.h"

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace kv {

namespace {

bool isFolder(const QString& path) {
    struct stat st {};
    return path.startsWith(u'/') && ::stat(platform::toNative(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

// Names the scan never lists besides those SkipFile passes over: media being written and the
// editing system's quarantine. (The first character and the length settle most names before
// any comparison.)
bool isSkippedName(const QString& name) {
    const QLatin1String creating("creating"), quarantine("Quarantined Files");
    if (name.isEmpty())
        return false;
    const char16_t first = name.front().unicode() | 0x20;
    return (first == 'c' && name.startsWith(creating, Qt::CaseInsensitive)) ||
           (name.size() == quarantine.size() && name.compare(quarantine, Qt::CaseInsensitive) == 0);
}

// The editing system's databases and its "msmFMID.pmr" text, by the name's last four
// characters.
bool isDatabaseFile(const QString& name) {
    if (name.size() < 4 || name[name.size() - 4] != u'.')
        return false;
    const QStringView ending = QStringView(name).right(3);
    return ending.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 ||
           ending.compare(QLatin1String("pmr"), Qt::CaseInsensitive) == 0;
}

QString fallbackTextPath(const QString& folder, const std::vector<platform::DirEntry>& entries) {
    for (const platform::DirEntry& e : entries)
        if (!e.isDirectory && !e.isSymlink &&
            e.name.size() == FolderFallbackText::fileName().size() &&
            e.name.compare(FolderFallbackText::fileName(), Qt::CaseInsensitive) == 0)
            return folder + e.name;
    return QString();
}

} // namespace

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
        theWindow.postClear(projectList);
        theWindow.postClear(fileList);
        if (quick)
            QuickScan();
        else
            scanCheckedFolders();
    } catch (...) {
        failed = true;
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Error: a problem occurred while scanning folders."));
    }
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

void ScanFoldersThread::scanCheckedFolders() {
    const ListRows folders = theWindow.snapshot(ListId::MediaFolders);
    int checked = 0;
    for (const ListRow& row : folders)
        checked += row.checked ? 1 : 0;
    int j = 0;
    for (const ListRow& row : folders) {
        if (progressCancelled())
            return;
        if (!row.checked)
            continue;
        QString folder = row.cell(mode);
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        ScanFolder(folder, double(j) / checked, 1.0 / checked, mode == 1);
        ++j;
    }
}

void ScanFoldersThread::ScanFolder(const QString& folder, double start, double span, bool recurse) {
    Profiling::Scope profile(QStringLiteral("ScanFoldersThread.ScanFolder"));
    try {
        scanEntries(folder, start, span, recurse);
    } catch (...) {
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("A problem occurred while scanning this folder: ") +
                folderName(folder));
    }
    UpdateTotals();
}

void ScanFoldersThread::scanEntries(const QString& folder, double start, double span,
                                    bool recurse) {
    if (!isFolder(folder))
        return; // a folder that is gone adds nothing
    std::vector<platform::DirEntry> entries;
    int error = 0;
    if (!platform::directoryLister().list(folder, true, entries, &error)) {
        if (error == ENOENT || error == ENOTDIR)
            return;
        throw MediaReadError(QStringLiteral("cannot list the folder"));
    }
    FolderFallbackText fallback(fallbackTextPath(folder, entries));

    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (progressCancelled())
            return;
        // A link is not media of its own: moving it offline would move the link only.
        if (entries[i].isSymlink)
            continue;
        const double at = start + span * double(i) / double(n);
        auto record = std::make_shared<FileInfoCache>(folder, entries, i);
        if (recurse && record->directory) {
            ScanFolder(record->path + u'/', at, span / double(n), false);
            continue;
        }
        if (FileUtilities::SkipFile(*record) || isSkippedName(record->name))
            continue;
        // A folder reached twice in one run (listed twice, or an offline folder that is also
        // another's sub-folder) counts its files once.
        if (files->contains(record->path))
            continue;

        QString name;
        if (record->name.startsWith(u'+')) {
            name = QStringLiteral("< Bad Media >");
        } else {
            if (isDatabaseFile(record->name))
                continue;
            name = FileUtilities::readProjectName(record->path);
            if (name.isEmpty())
                name = fallback.projectName(record->name);
        }
        const QString& rowName = tally.count(name, record->length);
        record->projectName = rowName == name ? rowName : name;
        reportProgress(at, record->name);
        const QString path = record->path;
        files->insert(path, std::move(record));
    }
}

void ScanFoldersThread::QuickScan() {
    Profiling::Scope profile(QStringLiteral("ScanFoldersThread.QuickScan"));
    // The side's records as they are now: a move that ran before this job has re-filed them.
    files = theWindow.filesOf(mode);
    if (files) {
        const std::vector<FileRecord> records = files->records();
        const size_t n = records.size();
        for (size_t i = 0; i < n; ++i) {
            tally.count(records[i]->projectName, records[i]->length);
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
