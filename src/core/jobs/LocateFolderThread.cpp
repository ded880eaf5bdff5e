/*
 * Adds one media folder chosen by hand: works out its offline folder's path, prepares that folder,
 * and then either reports what prevented it or appends the row and registers the pair.
 */
#include "core/jobs/LocateFolderThread.h"

#include "core/jobs/OfflineFolderSetup.h"
#include "core/model/MediaFolderPairs.h"
#include "core/model/WindowState.h"
#include "core/rules/OfflineFolderNames.h"

namespace kv {

LocateFolderThread::LocateFolderThread(WindowState& window, QString mediaFolder,
                                       QStringList mountPoints)
    : WorkerThread(window, QStringLiteral("LocateFolder")), mediaFolder(std::move(mediaFolder)),
      mountPoints(std::move(mountPoints)) {}

void LocateFolderThread::Run() {
    // Worked out before preparing, so that each failure message can name the offline folder.
    const QString offline = handAddedOfflineFolder(mediaFolder);
    switch (prepareHandAddedOfflineFolder(mediaFolder, mountPoints, &progress())) {
    case HandAddedFolderResult::VolumeRoot:
        theWindow.requestMessage(QStringLiteral(
            "Sorry, you cannot select the root directory of a volume (partition or hard disk)."));
        return;
    case HandAddedFolderResult::NotWritable:
        theWindow.requestMessage(QStringLiteral("Unable to make writeable: ") + offline);
        return;
    case HandAddedFolderResult::CreateFailed:
        theWindow.requestMessage(QStringLiteral("Error creating: ") + offline);
        return;
    case HandAddedFolderResult::Ready:
        break;
    }
    // Only a Ready result gets here; the new row starts unchecked.
    theWindow.postAppendRows(ListId::MediaFolders, {ListRow{{mediaFolder, offline}, {}, false}});
    registerMediaFolder(theWindow, mediaFolder, offline);
}

} // namespace kv
