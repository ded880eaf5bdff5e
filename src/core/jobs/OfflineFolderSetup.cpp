/*
 * Readies a hand-added media folder's offline folder and finds the folder a moved file goes to.
 * prepareHandAddedOfflineFolder refuses a volume root and a media folder that has vanished. It
 * then accepts an existing offline folder, handing it to the user through AuthorizedCmd when it is
 * not writable, or creates a missing one. GetDestFolder maps the file's folder through the
 * window's OnlineToOffline or OfflineToOnline table, and failLookup turns a missing table or entry
 * into a message and a quit request. For mode 0 it adds the project folder name, refuses a
 * symbolic link, and, with `create`, makes the folder or hands it over.
 */
#include "core/jobs/OfflineFolderSetup.h"
#include "core/jobs/FolderCreation.h"

#include "core/jobs/AuthorizedCmd.h"
#include "core/media/ProjectNames.h"
#include "core/model/WindowState.h"
#include "core/platform/FileOperations.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/VolumeSource.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/OfflineFolderNames.h"

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::DirectoryExistsAndWritable;
using FileUtilities::parentFolder;

HandAddedFolderResult prepareHandAddedOfflineFolder(const QString& mediaFolder,
                                                    const QStringList& mountPoints,
                                                    ProgressSupport* progress) {
    // A media folder without a parent, or one equal to the volume root that mountPoints give, is
    // refused before anything on the disk is examined.
    if (parentFolder(mediaFolder).isEmpty() ||
        platform::volumeRootOf(mediaFolder, mountPoints) == mediaFolder)
        return HandAddedFolderResult::VolumeRoot;
    const QString offline = handAddedOfflineFolder(mediaFolder);
    // A folder gone since it was chosen is not made again by creating the offline folder.
    if (!DirectoryExists(mediaFolder))
        return HandAddedFolderResult::CreateFailed;
    if (DirectoryExists(offline)) {
        // An existing folder that the user cannot write to is handed over with administrator
        // rights; NotWritable is returned only when that fails too.
        if (DirectoryExistsAndWritable(offline) ||
            AuthorizedCmd::DirectoryChangeOwner(offline, progress))
            return HandAddedFolderResult::Ready;
        return HandAddedFolderResult::NotWritable;
    }
    return DirectoryCreate(offline, progress) ? HandAddedFolderResult::Ready
                                              : HandAddedFolderResult::CreateFailed;
}

namespace {

// The failures of the lookup itself end the application after their message.
QString failLookup(WindowState& window, bool missingReference) {
    QString text = QStringLiteral("Error: problem getting destination folder.");
    if (missingReference)
        text += QStringLiteral("\n(NilObjectException)");
    window.requestMessage(text);
    window.requestQuit();
    // The empty result lets callers return this call directly as their own "no folder" answer.
    return QString();
}

} // namespace

QString GetDestFolder(WindowState& window, const QString& filePath, int mode,
                      const QString& projectFolderName, bool create) {
    // Mode 2 and any other value give no folder, and no message is shown.
    if (mode != 0 && mode != 1)
        return QString();
    const QString parent = parentFolder(filePath);
    if (parent.isEmpty())
        return failLookup(window, true);

    if (mode == 1) {
        // In mode 1 the file sits in a project folder inside an offline folder, so the offline
        // folder, two levels up, is the key into OfflineToOnline.
        const QString grandparent = parentFolder(parent);
        if (grandparent.isEmpty() || !window.OfflineToOnline)
            return failLookup(window, true);
        const auto it = window.OfflineToOnline->constFind(grandparent);
        // An unregistered folder quits without the NilObjectException line, which marks only a
        // missing path or table.
        if (it == window.OfflineToOnline->constEnd())
            return failLookup(window, false);
        return *it;
    }

    const QString projectFolder = projectFolderName.isEmpty()
                                      ? FileUtilities::GetProjectFolderName(filePath)
                                      : projectFolderName;
    if (!window.OnlineToOffline)
        return failLookup(window, true);
    const auto it = window.OnlineToOffline->constFind(parent);
    if (it == window.OnlineToOffline->constEnd())
        return failLookup(window, false);
    // The search could not make this media folder's offline folder (and said why).
    if (it->isEmpty()) {
        window.requestMessage(QStringLiteral("This media folder has no offline folder: ") + parent);
        return QString();
    }
    // With `create`, an offline folder gone from the disk counts as a failed lookup and ends the
    // application; it is not made again here.
    if (create && !DirectoryExists(*it))
        return failLookup(window, true);

    const QString destination = *it + projectFolder + u'/';
    // A link there would send the files out of the offline folder, perhaps off the volume.
    if (platform::fileOperations().status(destination.chopped(1)).type ==
        platform::EntryType::Symlink) {
        window.requestMessage(QStringLiteral("Refused a symbolic link as a project folder: ") +
                              destination);
        return QString();
    }
    // A dry run returns before any existence check, so a folder that is not there yet is still
    // given.
    if (!create)
        return destination;
    ProgressSupport* progress = &window.progress;
    // An unwritable existing folder gets the ownership fall-back; a missing one is made by
    // DirectoryCreate, which reports through the window's progress.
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

} // namespace kv
