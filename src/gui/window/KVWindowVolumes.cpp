// The volume list on "Media Folders".

#include "gui/window/KVWindow.h"

#include "core/model/AppCore.h"
#include "core/platform/VolumeSource.h"
#include "gui/window/CheckListView.h"
#include "gui/window/FreeSpacePie.h"
#include "gui/window/FreeSpacePieDelegate.h"
#include "gui/window/MousePressGate.h"

namespace kv {

void KVWindow::VolumeList_Open() {
    CheckListView* view = listView(ListId::Volumes);
    // Column 1 is drawn by the pie delegate, which the view owns as its parent.
    view->setItemDelegateForColumn(1, new FreeSpacePieDelegate(app, view));
    // Mouse presses on the list are swallowed while VolumeList_MouseDown returns lockTabs as true.
    view->viewport()->installEventFilter(
        new MousePressGate([this] { return VolumeList_MouseDown(); }, view));
    ScanVolumes();
}

bool KVWindow::VolumeList_MouseDown() const {
    return lockTabs;
}

void KVWindow::ScanVolumes() {
    ListRows rows;
    for (const platform::VolumeInfo& v : platform::volumeSource().mountedVolumes()) {
        ListRow row;
        row.cells = QStringList{v.name, freeSpaceText(v.freeBytes, v.totalBytes)};
        row.tags = QStringList{v.path};
        // A volume with no stored choice defaults to "1", so a newly seen volume starts checked.
        row.checked = app.getPref(QStringLiteral("Volumes"), v.name, QStringLiteral("1")) ==
                      QLatin1String("1");
        rows.append(row);
    }
    // The whole list is replaced, so volumes no longer mounted drop out.
    windowModel.list(ListId::Volumes).setRows(std::move(rows));
    // Stores the choices and sets the counts also when no row is chosen.
    VolumeList_Change();
}

void KVWindow::RefreshVolumes_Action() {
    ScanVolumes();
}

void KVWindow::VolumeList_Change() {
    const CheckListModel& volumes = windowModel.list(ListId::Volumes);
    // Each row's check state is stored under its name (cell 0) in "Volumes", the same key
    // ScanVolumes reads back.
    for (int r = 0; r < volumes.count(); ++r)
        app.setPref(QStringLiteral("Volumes"), volumes.row(r).cell(0),
                    volumes.isChecked(r) ? QStringLiteral("1") : QStringLiteral("0"));
    setLabelText(QStringLiteral("vSelectFld"), QString::number(volumes.checkedCount()));
    setLabelText(QStringLiteral("vFoundFld"), QString::number(volumes.count()));
    // Any change to the volume choice clears the found media folders and turns the search back on.
    ResetMediaFolders();
}

} // namespace kv
