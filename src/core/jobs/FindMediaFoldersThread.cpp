#include "core/jobs/FindMediaFoldersThread.h"

#include "core/base/Profiling.h"
#include "core/jobs/CallsInFlight.h"
#include "core/model/MediaFolderPairs.h"
#include "core/model/WindowState.h"
#include "core/platform/NativePath.h"
#include "core/platform/VolumeSource.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/OfflineFolderNames.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

const QString kRunProfile = QStringLiteral("FindMediaFoldersThread.Run");
const QLatin1String kTrees[] = {QLatin1String("OMFI MediaFiles"), QLatin1String("Avid MediaFiles")};

// A real folder; a symbolic link is not followed.
bool isRealFolder(const QString& path) {
    QByteArray native = platform::toNative(path);
    // With its trailing "/" the path would name a link's target.
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isOfflineFolderName(const QString& name) {
    return name.compare(offlineRootName(), Qt::CaseInsensitive) == 0 ||
           name.endsWith(QLatin1String(" (KV Offline)"), Qt::CaseInsensitive);
}

// Folders passed over with everything below them: media being written, the editing
// system's quarantine, and offline folders.
bool isSkippedFolder(const QString& name) {
    return name.compare(QLatin1String("Creating"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Quarantined Files"), Qt::CaseInsensitive) == 0 ||
           isOfflineFolderName(name);
}

bool insideOfflineFolder(const QString& path) {
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts))
        if (isOfflineFolderName(name))
            return true;
    return false;
}

// A visible entry that is no folder: what makes a folder a media folder.
bool isVisibleFile(const platform::DirEntry& e) {
    return !e.isDirectory && !e.isSymlink && !e.name.startsWith(u'.');
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString rootFor(const QString& folder, const QString& volumeRoot, const QStringList& mountPoints) {
    // The mount point holding the folder, or the searched volume itself when no mount point
    // lies between the two.
    const QString root = platform::volumeRootOf(folder, mountPoints);
    return root.size() < volumeRoot.size() ? volumeRoot : root;
}

} // namespace

FindMediaFoldersThread::FindMediaFoldersThread(WindowState& window, bool makeOfflineFolders)
    : WorkerThread(window, QStringLiteral("FindMediaFolders")),
      makeOfflineFolders(makeOfflineFolders), levels(&window.progress) {}

void FindMediaFoldersThread::Run() {
    Profiling::Scope profile(kRunProfile);
    progress().progressStart(QStringLiteral("Finding Media Folders"), true);
    Outcome outcome = Outcome::Stopped;
    try {
        outcome = searchVolumes();
    } catch (...) {
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Error: a problem occurred while locating Media Folders."));
    }
    if (outcome == Outcome::Completed) {
        theWindow.postSetAllChecked(ListId::MediaFolders, true);
        if (offlineFoldersMissing)
            theWindow.requestMessage(QStringLiteral(
                "Some media folders have no offline folder: it could not be made. The console "
                "names them and the reason."));
    }
    progress().progressEnd(true);
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestControlEnabled(QStringLiteral("VolumeList"), true);
    theWindow.requestControlEnabled(QStringLiteral("MediaFolderList"), true);
    theWindow.requestEnableControls(true);
}

FindMediaFoldersThread::Outcome FindMediaFoldersThread::searchVolumes() {
    theWindow.postClear(ListId::MediaFolders);
    theWindow.OnlineToOffline = std::make_shared<FolderMap>();
    theWindow.OfflineToOnline = std::make_shared<FolderMap>();
    theWindow.dirtyOnline = true;
    theWindow.dirtyOffline = true;
    mountPoints = platform::volumeSource().mountPoints();
    WorkAhead<Listing> listings(callsInFlight());
    ahead = &listings;
    struct Clear {
        WorkAhead<Listing>*& ahead;
        ~Clear() { ahead = nullptr; }
    } clear{ahead};

    const ListRows volumes = theWindow.snapshot(ListId::Volumes);
    int selected = 0;
    for (const ListRow& v : volumes)
        selected += v.checked ? 1 : 0;

    QStringList searched, passedOver;
    int handled = 0;
    for (const ListRow& v : volumes) {
        if (!v.checked)
            continue;
        QString root = v.tag(0);
        const int k = handled++;
        if (!root.endsWith(u'/'))
            root += u'/';
        if (!root.startsWith(u'/') || !isRealFolder(root) ||
            ::access(platform::toNative(root).constData(), R_OK | X_OK) != 0) {
            passedOver << root;
            continue;
        }
        if (insideOfflineFolder(root)) {
            progress().progressEvent(
                QStringLiteral("Not searched, inside an offline folder: ") + root, root, true);
            continue;
        }
        progress().progressPercent(double(k) / double(selected), v.cell(0));
        volumeRoot = root;
        searched << root;
        for (const QLatin1String tree : kTrees)
            if (progressCancelled() || !searchTree(root + tree + u'/'))
                return Outcome::Stopped;
        for (const QLatin1String tree : kTrees)
            if (progressCancelled() ||
                !searchOfflineTree(root + offlineRootName() + u'/' + tree + u'/'))
                return Outcome::Stopped;
    }
    if (added.isEmpty())
        reportEmptySearch(searched, passedOver);
    return Outcome::Completed;
}

void FindMediaFoldersThread::reportEmptySearch(const QStringList& searched,
                                               const QStringList& passedOver) {
    QString text = QStringLiteral("No media folders found: ");
    if (searched.isEmpty())
        text += QStringLiteral("no chosen volume could be searched.");
    else
        text += QStringLiteral("looked for \"OMFI MediaFiles\" and \"Avid MediaFiles\", and "
                               "for offline media in \"Kelvara Offline\", on ") +
                searched.join(QStringLiteral(", ")) + u'.';
    if (!passedOver.isEmpty())
        text += QStringLiteral(" Passed over (not a folder that can be read): ") +
                passedOver.join(QStringLiteral(", ")) + u'.';
    progress().progressEvent(text);
}

FindMediaFoldersThread::Ticket FindMediaFoldersThread::requestListing(const QString& folder,
                                                                      bool checkOffline) {
    checkOffline = checkOffline && makeOfflineFolders;
    return ahead->submit(
        [this, folder, checkOffline, volumeRoot = volumeRoot, mountPoints = mountPoints] {
            Listing l;
            l.folder = folder;
            if (progressCancelled()) {
                l.error = ECANCELED;
                return l;
            }
            if (!platform::directoryLister().list(folder, false, l.entries, &l.error)) {
                if (l.error == 0)
                    l.error = EIO;
                return l;
            }
            if (checkOffline) {
                for (const platform::DirEntry& e : l.entries) {
                    if (!isVisibleFile(e))
                        continue;
                    const QString offline =
                        searchedOfflineFolder(rootFor(folder, volumeRoot, mountPoints), folder);
                    if (!offline.isEmpty())
                        l.offlineCheck = OfflineLevels::checkWritable(offline);
                    break;
                }
            }
            return l;
        });
}

bool FindMediaFoldersThread::takeListing(Ticket ticket, Listing& listing, bool& stop) {
    listing = ahead->take(ticket);
    stop = listing.error == ECANCELED;
    if (listing.error == 0)
        return true;
    // A folder that has gone since it was seen is passed over like a missing one.
    if (!stop && listing.error != ENOENT && listing.error != ENOTDIR)
        progress().progressEvent(QStringLiteral("Cannot read the folder ") + listing.folder +
                                     QStringLiteral(": ") + errorText(listing.error),
                                 listing.folder, true);
    return false;
}

bool FindMediaFoldersThread::walksInto(const platform::DirEntry& e, const QString& folder,
                                       int depth) {
    if (!e.isDirectory || isSkippedFolder(e.name))
        return false;
    if (depth < kMaxDepth)
        return true;
    progress().progressEvent(QStringLiteral("Not searched, more than ") +
                                 QString::number(kMaxDepth) + QStringLiteral(" folders deep: ") +
                                 folder + e.name + u'/',
                             folder + e.name + u'/', true);
    return false;
}

FindMediaFoldersThread::SubFolders
FindMediaFoldersThread::requestSubFolders(const Listing& listing, int depth, bool checkOffline) {
    SubFolders subs{{}, 0, checkOffline};
    // One call at a time, a folder is listed when the walk reaches it.
    if (depth >= kMaxDepth || callsInFlight() <= 1)
        return subs;
    for (const platform::DirEntry& e : listing.entries)
        if (e.isDirectory && !isSkippedFolder(e.name))
            subs.tickets.push_back(requestListing(listing.folder + e.name + u'/', checkOffline));
    return subs;
}

FindMediaFoldersThread::Ticket FindMediaFoldersThread::listingOf(SubFolders& subs,
                                                                 const QString& folder) {
    if (subs.next < subs.tickets.size())
        return subs.tickets[subs.next++];
    return requestListing(folder, subs.checkOffline);
}

bool FindMediaFoldersThread::searchTree(const QString& top) {
    if (!isRealFolder(top))
        return true;
    return ScanForMediaFolders(requestListing(top, true), top, 0);
}

bool FindMediaFoldersThread::ScanForMediaFolders(Ticket ticket, const QString& folder, int depth) {
    Listing listing;
    bool stop = false;
    if (!takeListing(ticket, listing, stop))
        return !stop;
    SubFolders subFolders = requestSubFolders(listing, depth, true);
    bool hasRow = false;
    for (const platform::DirEntry& e : listing.entries) {
        if (progressCancelled())
            return false;
        if (e.isDirectory) {
            if (!walksInto(e, folder, depth))
                continue;
            const QString sub = folder + e.name + u'/';
            if (!ScanForMediaFolders(listingOf(subFolders, sub), sub, depth + 1))
                return false;
        } else if (!hasRow && isVisibleFile(e)) {
            hasRow = true;
            if (!addMediaFolderOrReport(folder, listing.offlineCheck))
                return false;
        }
    }
    return true;
}

bool FindMediaFoldersThread::searchOfflineTree(const QString& top) {
    if (!isRealFolder(top))
        return true;
    bool holdsFile = false;
    return walkOffline(requestListing(top, false), top, 0, holdsFile);
}

bool FindMediaFoldersThread::walkOffline(Ticket ticket, const QString& folder, int depth,
                                         bool& holdsFile) {
    holdsFile = false;
    Listing listing;
    bool stop = false;
    if (!takeListing(ticket, listing, stop))
        return !stop;
    levels.noteExisting(folder);
    for (const platform::DirEntry& e : listing.entries)
        holdsFile = holdsFile || isVisibleFile(e);
    SubFolders subFolders = requestSubFolders(listing, depth, false);
    bool hasRow = false;
    for (const platform::DirEntry& e : listing.entries) {
        if (progressCancelled())
            return false;
        if (!walksInto(e, folder, depth))
            continue;
        const QString sub = folder + e.name + u'/';
        bool projectHoldsFile = false;
        if (!walkOffline(listingOf(subFolders, sub), sub, depth + 1, projectHoldsFile))
            return false;
        if (!projectHoldsFile || hasRow)
            continue;
        // An offline folder with media in a project folder: its media folder is one, as the
        // offline folder rule maps it back, whatever the media folder holds now.
        hasRow = true;
        const QString media =
            volumeRoot + folder.mid(volumeRoot.size() + offlineRootName().size() + 1);
        if (!added.contains(media) &&
            searchedOfflineFolder(offlineVolumeRoot(media), media) == folder &&
            !addMediaFolderOrReport(media, -1))
            return false;
    }
    return true;
}

bool FindMediaFoldersThread::addMediaFolderOrReport(const QString& folder, int offlineCheck) {
    try {
        return AddMediaFolder(folder, offlineCheck);
    } catch (const std::out_of_range&) {
        theWindow.requestMessage(
            QStringLiteral("Error: could not add media folder. (OutOfBoundsException)"));
    } catch (...) {
        theWindow.requestMessage(QStringLiteral("Error: could not add media folder. (Generic)"));
    }
    return false;
}

QString FindMediaFoldersThread::offlineVolumeRoot(const QString& folder) const {
    return rootFor(folder, volumeRoot, mountPoints);
}

bool FindMediaFoldersThread::AddMediaFolder(const QString& folder, int offlineCheck) {
    const QString root = offlineVolumeRoot(folder);
    QString offline;
    if (makeOfflineFolders) {
        QString why;
        offline = levels.make(root, folder, offlineCheck, &why);
        if (offline.isEmpty()) {
            progress().progressEvent(QStringLiteral("Cannot make the offline folder of ") + folder +
                                         QStringLiteral(": ") + why,
                                     folder, true);
            offlineFoldersMissing = true;
        }
    } else {
        offline = searchedOfflineFolder(root, folder);
    }
    added.insert(folder);
    theWindow.postAppendRows(ListId::MediaFolders, {ListRow{{folder, offline}, {}, false}});
    registerMediaFolder(theWindow, folder, offline);
    return true;
}

} // namespace kv
