/*
 * Works out and creates the offline folder paired with each media folder, keeps the two-way maps
 * between them in the WindowModel, and resolves where a file being moved goes. A searched media
 * folder's offline twin is the same relative path under "Kelvara Offline" at its volume's root; a
 * hand-added one gets a " (KV Offline)" folder inside it. registerMediaFolder fills both maps,
 * which GetDestFolder then reads; a failed lookup asks the model to show a message and quit.
 * DeleteEmptyFolders removes offline folders, their direct subfolders and their parents only where
 * rmdir finds them empty.
 */
#include "mainwindow/OfflineFolders.h"

#include "mainwindow/WindowModel.h"
#include "media/ProjectNames.h"
#include "platform/DirectoryLister.h"
#include "platform/NativePath.h"
#include "platform/VolumeSource.h"
#include "transfer/AuthorizedCmd.h"
#include "transfer/FolderCreation.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::DirectoryExistsAndWritable;
using FileUtilities::parentFolder;

QString offlineRootName() {
    return QStringLiteral("Kelvara Offline");
}

// The part of the path after its parent folder, with any trailing slash removed.
QString folderName(const QString& folder) {
    const QString parent = parentFolder(folder);
    QString name = folder.mid(parent.size());
    if (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

QString searchedOfflineFolder(const QString& volumeRoot, const QString& mediaFolder) {
    // For example, root "/Volumes/B/" and media folder "/Volumes/B/Clips/Day1/" give
    // "/Volumes/B/Kelvara Offline/Clips/Day1/"; a root without a trailing slash, or a folder not
    // on that root, gives an empty string.
    if (!volumeRoot.endsWith(u'/') || !mediaFolder.startsWith(volumeRoot))
        return QString();
    return volumeRoot + offlineRootName() + u'/' + mediaFolder.mid(volumeRoot.size());
}

QString makeSearchedOfflineFolder(const QString& volumeRoot, const QString& mediaFolder,
                                  ProgressSupport* progress) {
    if (searchedOfflineFolder(volumeRoot, mediaFolder).isEmpty())
        return QString();
    // Creates one level at a time from the volume root down and stops at the first failure with an
    // empty result; the levels already made stay.
    QString level = volumeRoot + offlineRootName() + u'/';
    if (!DirectoryCreate(level, progress))
        return QString();
    const QString below = mediaFolder.mid(volumeRoot.size());
    for (const QString& name : below.split(u'/', Qt::SkipEmptyParts)) {
        level += name + u'/';
        if (!DirectoryCreate(level, progress))
            return QString();
    }
    return level;
}

QString handAddedOfflineFolder(const QString& mediaFolder) {
    // For example, "/Volumes/B/Clips/" gives "/Volumes/B/Clips/Clips (KV Offline)/".
    return mediaFolder + folderName(mediaFolder) + QStringLiteral(" (KV Offline)/");
}

HandAddedFolderResult prepareHandAddedOfflineFolder(const QString& mediaFolder,
                                                    const QStringList& mountPoints,
                                                    ProgressSupport* progress) {
    // A folder with no parent, or one that is its volume's root, gets VolumeRoot, and nothing is
    // created.
    if (parentFolder(mediaFolder).isEmpty() ||
        platform::volumeRootOf(mediaFolder, mountPoints) == mediaFolder)
        return HandAddedFolderResult::VolumeRoot;
    const QString offline = handAddedOfflineFolder(mediaFolder);
    // A folder gone since it was chosen is not made again by creating the offline folder.
    if (!DirectoryExists(mediaFolder))
        return HandAddedFolderResult::CreateFailed;
    // An existing offline folder is Ready if it is writable or its owner can be changed; otherwise
    // it is NotWritable.
    if (DirectoryExists(offline)) {
        if (DirectoryExistsAndWritable(offline) ||
            AuthorizedCmd::DirectoryChangeOwner(offline, progress))
            return HandAddedFolderResult::Ready;
        return HandAddedFolderResult::NotWritable;
    }
    return DirectoryCreate(offline, progress) ? HandAddedFolderResult::Ready
                                              : HandAddedFolderResult::CreateFailed;
}

void registerMediaFolder(WindowModel& window, const QString& mediaFolder,
                         const QString& offlineFolder) {
    // Both maps are made on first use; each pairing is written in both directions.
    if (!window.OnlineToOffline)
        window.OnlineToOffline = std::make_shared<FolderMap>();
    if (!window.OfflineToOnline)
        window.OfflineToOnline = std::make_shared<FolderMap>();
    window.OnlineToOffline->insert(mediaFolder, offlineFolder);
    window.OfflineToOnline->insert(offlineFolder, mediaFolder);
}

namespace {

// The failures of the lookup itself end the application after their message.
QString failLookup(WindowModel& window, bool missingReference) {
    QString text = QStringLiteral("Error: problem getting destination folder.");
    if (missingReference)
        text += QStringLiteral("\n(NilObjectException)");
    // The empty string goes back to the caller after the message and the quit are requested.
    window.requestMessage(text);
    window.requestQuit();
    return QString();
}

} // namespace

QString GetDestFolder(WindowModel& window, const QString& filePath, int mode) {
    // A mode other than 0 or 1 returns empty without a message.
    if (mode != 0 && mode != 1)
        return QString();
    const QString parent = parentFolder(filePath);
    if (parent.isEmpty())
        return failLookup(window, true);

    // Mode 1 maps a file in an offline folder back to its media folder: "…/Kelvara
    // Offline/Clips/Proj/a.mov" has the parent ".../Clips/Proj/" and the grandparent ".../Clips/",
    // which is the key looked up.
    if (mode == 1) {
        const QString grandparent = parentFolder(parent);
        if (grandparent.isEmpty() || !window.OfflineToOnline)
            return failLookup(window, true);
        const auto it = window.OfflineToOnline->constFind(grandparent);
        if (it == window.OfflineToOnline->constEnd())
            return failLookup(window, false);
        return *it;
    }

    // In mode 0 the file's parent folder must itself be a registered media folder; the destination
    // is its offline folder plus the project folder name.
    const QString projectFolder = FileUtilities::GetProjectFolderName(filePath);
    if (!window.OnlineToOffline)
        return failLookup(window, true);
    const auto it = window.OnlineToOffline->constFind(parent);
    if (it == window.OnlineToOffline->constEnd())
        return failLookup(window, false);
    // A registered offline folder that no longer exists ends the application like a missing
    // reference.
    if (!DirectoryExists(*it))
        return failLookup(window, true);

    const QString destination = *it + projectFolder + u'/';
    ProgressSupport* progress = &window.progress;
    // Unlike the lookup failures, these two only show a message and return empty; the application
    // keeps running.
    if (DirectoryExists(destination)) {
        if (!DirectoryExistsAndWritable(destination) &&
            !AuthorizedCmd::DirectoryChangeOwner(destination, progress)) {
            window.requestMessage(QStringLiteral("Unable to make writeable: ") + destination);
            return QString();
        }
    } else if (!DirectoryCreate(destination, progress)) {
        window.requestMessage(QStringLiteral("Error creating: ") + destination);
        return QString();
    }
    return destination;
}

namespace {

bool isRealDirectory(const QString& folder) {
    // lstat does not follow links, so a link to a folder does not count as a directory.
    struct stat st {};
    return ::lstat(platform::toNative(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes a folder when it holds nothing at all; the system refuses any other.
void removeIfEmpty(const QString& folder, const QStringList& mountPoints) {
    // A volume root is never removed.
    if (platform::volumeRootOf(folder, mountPoints) == folder)
        return;
    ::rmdir(platform::toNative(folder).constData());
}

} // namespace

void DeleteEmptyFolders(const QStringList& offlineFolders, const QStringList& mountPoints) {
    std::vector<platform::DirEntry> entries;
    for (const QString& offline : offlineFolders) {
        // Relative paths and anything that is not a real directory, links included, are skipped.
        if (!offline.startsWith(u'/') || !isRealDirectory(offline))
            continue;
        // Only the direct subfolders are tried, before the folder itself so that it can then be
        // empty; a subfolder that holds only empty folders stays, since rmdir refuses it.
        if (platform::directoryLister().list(offline, false, entries)) {
            for (const platform::DirEntry& e : entries)
                if (e.isDirectory)
                    removeIfEmpty(offline + e.name + u'/', mountPoints);
        }
        // The parent is worked out before the folder is removed and is tried last, so it goes only
        // if this removal left it empty.
        const QString parent = parentFolder(offline);
        removeIfEmpty(offline, mountPoints);
        if (!parent.isEmpty() && isRealDirectory(parent))
            removeIfEmpty(parent, mountPoints);
    }
}

} // namespace kv
