// The move and copy commands.

#include "gui/window/KVWindow.h"

#include "core/model/AppCore.h"
#include "core/platform/FolderAccess.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/dialogs/MessageBox.h"

#include <QAbstractButton>

namespace kv {

// Stops the button timer, logs and marks the job, turns off the controls and the online lists,
// then starts mode 0 on the file list with no destination folder.
void KVWindow::btnMoveOffline_Action() {
    tmrButtonEnabler.stop();
    windowModel.progress.progressEvent(QStringLiteral("Started moving media files offline."));
    app.whatFunction = JobMoveOffline;
    EnableControls(false);
    for (const char* name : {"ProjectList", "FileList", "btnMoveOffline"})
        setControlEnabled(QString::fromLatin1(name), false);
    windowModel.MoveMedia(0, ListId::Files, false, QString());
}

// Mirrors btnMoveOffline_Action for the offline lists; mode 1 takes the offline file list.
void KVWindow::btnMoveOnline_Action() {
    tmrButtonEnabler.stop();
    windowModel.progress.progressEvent(QStringLiteral("Started moving media files online."));
    app.whatFunction = JobMoveOnline;
    for (const char* name :
         {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
        setControlEnabled(QString::fromLatin1(name), false);
    EnableControls(false);
    windowModel.MoveMedia(1, ListId::OfflineFiles, false, QString());
}

void KVWindow::btnCopyToFolder_Action() {
    CopyFilesToFolder();
}

void KVWindow::CopyFilesToFolder() {
    // Any exception from the chooser or from starting the copy ends in the generic message; the
    // catch turns nothing back on.
    try {
        // The chooser opens at the first volume.
        const CheckListModel& volumes = windowModel.list(ListId::Volumes);
        const QString start = volumes.count() > 0 ? volumes.row(0).tag(0) : QStringLiteral("/");
        const QString chosen = FolderChooser::choose(
            this, {QStringLiteral("Select Folder"),
                   QStringLiteral("Please select a folder to copy the selected files to:"),
                   QStringLiteral("Move Files Here"), QStringLiteral("Cancel"), start});
        // A cancelled or missing folder returns before anything is disabled, so the window stays
        // as it was.
        if (chosen.isEmpty() || !FileUtilities::DirectoryExists(chosen))
            return;
        tmrButtonEnabler.stop();
        windowModel.progress.progressEvent(QStringLiteral("Started copying media files."));
        app.whatFunction = JobCopy;
        for (const char* name :
             {"OfflineProjectList", "OfflineFileList", "btnCopyToFolder", "btnMoveOnline"})
            setControlEnabled(QString::fromLatin1(name), false);
        EnableControls(false);
        // Mode 2 on the offline files, with the copy flag set and the chosen folder as the
        // destination.
        windowModel.MoveMedia(2, ListId::OfflineFiles, true, chosen);
    } catch (...) {
        MessageBox::show(this, QStringLiteral("Error: something bad happened."));
    }
}

void KVWindow::fileMove_Action() {
    // Pressing a button runs its action only while the button is enabled.
    const int page = currentPage();
    if (page == 1 || page == 2) {
        auto* button = control<QAbstractButton>(page == 1 ? QStringLiteral("btnMoveOffline")
                                                          : QStringLiteral("btnMoveOnline"));
        // click() emits clicked, so the button's connected action runs just as a press would.
        if (button->isEnabled())
            button->click();
    }
}

// The menu's copy command goes through the button too, so it runs only while btnCopyToFolder is
// enabled.
void KVWindow::fileCopyFiles_Action() {
    auto* button = control<QAbstractButton>(QStringLiteral("btnCopyToFolder"));
    if (button->isEnabled())
        button->click();
}

} // namespace kv
