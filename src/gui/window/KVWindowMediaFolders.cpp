// The media folder list on "Media Folders": the search, adding a folder by hand, and the
// clean-up of empty offline folders at close.

#include "gui/window/KVWindow.h"

#include "core/jobs/LocateFolderThread.h"
#include "core/model/AppCore.h"
#include "core/platform/VolumeSource.h"
#include "core/rules/EmptyFolders.h"
#include "gui/dialogs/FolderChooser.h"

namespace kv {

void KVWindow::MediaFolderList_Change() {
    const CheckListModel& folders = windowModel.list(ListId::MediaFolders);
    // Any change to the media folder list sets dirtyOnline in the window model.
    windowModel.dirtyOnline = true;
    setLabelText(QStringLiteral("fFoundFld"), QString::number(folders.count()));
    setLabelText(QStringLiteral("fSelectFld"), QString::number(folders.checkedCount()));
}

// The search button comes back on here after btnFindMediaFolders_Action turned it off.
void KVWindow::ResetMediaFolders() {
    windowModel.list(ListId::MediaFolders).clear();
    setControlEnabled(QStringLiteral("btnFindMediaFolders"), true);
}

// The search's own inputs and the other commands are turned off, and app.whatFunction records the
// job kind, before the search starts, so the volume and folder lists cannot change while it runs.
void KVWindow::btnFindMediaFolders_Action() {
    findControl(QStringLiteral("MediaFolderList"))->show();
    for (const char* name :
         {"btnFindMediaFolders", "btnAddFolder", "VolumeList", "MediaFolderList"})
        setControlEnabled(QString::fromLatin1(name), false);
    app.whatFunction = JobFindMediaFolders;
    EnableControls(false);
    windowModel.progress.progressEvent(QStringLiteral("Started media folder search."));
    windowModel.FindMediaFolders();
}

void KVWindow::btnAddFolder_Action() {
    const QString folder = FolderChooser::choose(
        this,
        {QStringLiteral("Add Media Folder"), QStringLiteral("Select a media folder"),
         QStringLiteral("Locate A Media Folder"), QStringLiteral("Cancel"), QStringLiteral("/")});
    // A cancelled chooser returns an empty path and nothing changes.
    if (folder.isEmpty())
        return;
    setControlEnabled(QStringLiteral("btnAddFolder"), false); // until the job has ended
    // The thread gets the mount points as they are now; jobsEnded and tmrButtonEnabler_Action turn
    // the add button back on.
    windowModel.startWorker(
        new LocateFolderThread(windowModel, folder, platform::volumeSource().mountPoints()));
}

void KVWindow::DeleteEmptyFolders() {
    const CheckListModel& folders = windowModel.list(ListId::MediaFolders);
    QStringList offline;
    // Every row counts, checked or not, and cell 1 of each row is what is passed on as the offline
    // folder path.
    for (int r = 0; r < folders.count(); ++r)
        offline << folders.row(r).cell(1);
    kv::DeleteEmptyFolders(offline, platform::volumeSource().mountPoints());
}

} // namespace kv
