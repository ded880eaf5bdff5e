/*
 * Searches each checked volume for media folders and pairs each one found with an offline folder.
 * Run wraps searchVolumes, which clears the media folder list and both folder maps, reads the
 * mount points once, then walks the two media file trees at each volume's top with the recursive
 * ScanForMediaFolders. That walk hands the first visible, non-link file of a folder to
 * addMediaFolderOrReport, which turns exceptions into messages around AddMediaFolder. Any step
 * that returns false stops the whole search, and only a search that ran to its end checks every
 * row of the list.
 */
#include "core/jobs/FindMediaFoldersThread.h"

#include "core/base/Profiling.h"
#include "core/jobs/OfflineFolderSetup.h"
#include "core/model/MediaFolderPairs.h"
#include "core/model/WindowState.h"
#include "core/platform/NativePath.h"
#include "core/platform/VolumeSource.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/OfflineFolderNames.h"

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

const QString kRunProfile = QStringLiteral("FindMediaFoldersThread.Run");

// A real folder the user may read; a symbolic link is not followed.
bool isReadableFolder(const QString& path) {
    QByteArray native = platform::toNative(path);
    // With its trailing "/" the path would name a link's target.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    // lstat reports a link itself, so a link to a folder fails S_ISDIR; read and search rights are
    // both needed to list the folder.
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(native.constData(), R_OK | X_OK) == 0;
}

// A folder with either name, in any letter case, is passed over with everything in it.
bool isSkippedFolder(const QString& name) {
    return name.compare(QLatin1String("Creating"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Quarantined Files"), Qt::CaseInsensitive) == 0;
}

// Deeper than any real tree: a guard against a file system that loops on itself.
constexpr int kMaxDepth = 256;

} // namespace

FindMediaFoldersThread::FindMediaFoldersThread(WindowState& window, bool makeOfflineFolders)
    : WorkerThread(window, QStringLiteral("FindMediaFolders")),
      makeOfflineFolders(makeOfflineFolders) {}

void FindMediaFoldersThread::Run() {
    Profiling::Scope profile(kRunProfile);
    progress().progressStart(QStringLiteral("Finding Media Folders"), true);
    // Stays Stopped when searchVolumes throws, so a search that failed never checks all the rows.
    Outcome outcome = Outcome::Stopped;
    try {
        outcome = searchVolumes();
    } catch (...) {
        // While the application quits, an exception is not reported to the user.
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Error: a problem occurred while locating Media Folders."));
    }
    if (outcome == Outcome::Completed)
        theWindow.postSetAllChecked(ListId::MediaFolders, true);
    // Whatever the outcome, the progress ends, Cancel is disabled and the lists and controls are
    // enabled again.
    progress().progressEnd(true);
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestControlEnabled(QStringLiteral("VolumeList"), true);
    theWindow.requestControlEnabled(QStringLiteral("MediaFolderList"), true);
    theWindow.requestEnableControls(true);
}

FindMediaFoldersThread::Outcome FindMediaFoldersThread::searchVolumes() {
    theWindow.postClear(ListId::MediaFolders);
    // New maps replace the old ones rather than clearing them, so anything still holding an old
    // map keeps it unchanged; both sides are then marked dirty.
    theWindow.OnlineToOffline = std::make_shared<FolderMap>();
    theWindow.OfflineToOnline = std::make_shared<FolderMap>();
    theWindow.dirtyOnline = true;
    theWindow.dirtyOffline = true;
    // Read once here and used by AddMediaFolder for every folder this search finds.
    mountPoints = platform::volumeSource().mountPoints();

    const ListRows volumes = theWindow.snapshot(ListId::Volumes);
    // The progress is the share of checked volumes handled: with 4 checked, the third one starts
    // at 2 / 4 = 50%.
    int selected = 0;
    for (const ListRow& v : volumes)
        selected += v.checked ? 1 : 0;

    int handled = 0;
    for (const ListRow& v : volumes) {
        if (!v.checked)
            continue;
        QString root = v.tag(0);
        // k is taken before the readability test, so a volume that is skipped still uses up its
        // share of the bar.
        const int k = handled++;
        if (!root.endsWith(u'/'))
            root += u'/';
        // A tag that is not an absolute path, or a root that is not a readable real folder, skips
        // the volume without a message.
        if (!root.startsWith(u'/') || !isReadableFolder(root))
            continue;
        progress().progressPercent(double(k) / double(selected), v.cell(0));
        volumeRoot = root;
        // A cancel between the two trees also stops the search; a tree that is missing is no
        // error, since ScanForMediaFolders returns true for an unreadable folder.
        if (progressCancelled() ||
            !ScanForMediaFolders(root + QStringLiteral("OMFI MediaFiles/"), 0))
            return Outcome::Stopped;
        if (progressCancelled() ||
            !ScanForMediaFolders(root + QStringLiteral("Avid MediaFiles/"), 0))
            return Outcome::Stopped;
    }
    return Outcome::Completed;
}

bool FindMediaFoldersThread::ScanForMediaFolders(const QString& folder, int depth) {
    // A skipped or unreadable folder, including one that does not exist, ends its own branch
    // without stopping the search.
    if (isSkippedFolder(folderName(folder)))
        return true;
    if (!isReadableFolder(folder))
        return true;

    std::vector<platform::DirEntry> entries;
    int error = 0;
    if (!platform::directoryLister().list(folder, false, entries, &error)) {
        // A folder that has gone since it was seen is passed over like a missing one.
        if (error == ENOENT || error == ENOTDIR)
            return true;
        // Any other listing error is reported and stops the whole search.
        theWindow.requestMessage(
            QStringLiteral("Error: a problem occurred while scanning for media folders."));
        return false;
    }

    // Only the first qualifying file counts: the folder is added once however many files it holds,
    // while its subfolders are still walked.
    bool added = false;
    for (const platform::DirEntry& e : entries) {
        if (progressCancelled())
            return false;
        if (e.isDirectory) {
            // Reaching the depth limit is handled like a listing error: reported, then the search
            // stops.
            if (depth >= kMaxDepth) {
                theWindow.requestMessage(
                    QStringLiteral("Error: a problem occurred while scanning for media folders."));
                return false;
            }
            if (!ScanForMediaFolders(folder + e.name + u'/', depth + 1))
                return false;
        } else if (!added && !e.isSymlink && !e.name.startsWith(u'.')) {
            added = true;
            if (!addMediaFolderOrReport(folder))
                return false;
        }
    }
    return true;
}

bool FindMediaFoldersThread::addMediaFolderOrReport(const QString& folder) {
    try {
        return AddMediaFolder(folder);
    } catch (const std::out_of_range&) {
        theWindow.requestMessage(
            QStringLiteral("Error: could not add media folder. (OutOfBoundsException)"));
    } catch (...) {
        theWindow.requestMessage(QStringLiteral("Error: could not add media folder. (Generic)"));
    }
    return false;
}

bool FindMediaFoldersThread::AddMediaFolder(const QString& folder) {
    // The volume root is the mount point holding the folder, or the searched volume itself
    // when no mount point lies between the two.
    QString root = platform::volumeRootOf(folder, mountPoints);
    // If volumeRootOf gives "/" for a folder under a searched root "/srv/media/", the longer
    // searched root is used instead; a mount point deeper inside the volume is kept.
    if (root.size() < volumeRoot.size())
        root = volumeRoot;
    // A dry run only works out the offline folder by its rule; otherwise it is made, with the
    // job's progress passed along.
    const QString offline = makeOfflineFolders
                                ? makeSearchedOfflineFolder(root, folder, &progress())
                                : searchedOfflineFolder(root, folder);
    // The row is appended before the empty check, so a folder whose offline folder failed still
    // shows in the list; only a successful pair is registered in the maps.
    theWindow.postAppendRows(ListId::MediaFolders, {ListRow{{folder, offline}, {}, false}});
    if (offline.isEmpty())
        return false;
    registerMediaFolder(theWindow, folder, offline);
    return true;
}

} // namespace kv
