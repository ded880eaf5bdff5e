// The project and file lists of "Online Media" and "Offline Media", and their totals.

#include "gui/window/KVWindow.h"

#include "core/rules/NiceSize.h"

namespace kv {

namespace {

// The value labels of one side's two lists.
struct SideLabels {
    ListId projects;
    ListId files;
    const char* projectsFound;
    const char* totalFiles;
    const char* totalSize;
    const char* sizeSelected;
};

// The online side's two lists and the names of the four labels its totals go to; kOffline below
// names the same six things for the offline side.
const SideLabels kOnline{ListId::Projects, ListId::Files,  "pjFoundFld",
                         "TotalFilesFld",  "TotalSizeFld", "SizeSelectedFld"};
const SideLabels kOffline{ListId::OfflineProjects, ListId::OfflineFiles,
                          "opjFoundFld",           "ofTotalFld",
                          "TotalSizeOffFld",       "OffSizeSelectedFld"};

// The true argument sums column 1 over the checked rows only, unlike the false in showTotals,
// where every project counts.
QString selectedSize(const CheckListModel& fileList) {
    return FileUtilities::niceSize(fileList.sumColumn(1, true));
}

void showTotals(KVWindow& window, const SideLabels& side) {
    // Every listed project counts, checked or not.
    const CheckListModel& projects = window.model().list(side.projects);
    // Column 1 of a project row is summed and shown as a count of files, and column 2 as a byte
    // size.
    window.setLabelText(QString::fromLatin1(side.totalFiles),
                        FileUtilities::groupedCount(projects.sumColumn(1, false)));
    window.setLabelText(QString::fromLatin1(side.totalSize),
                        FileUtilities::niceSize(projects.sumColumn(2, false)));
    // Projects found is the number of rows in the project list, checked or not.
    window.setLabelText(QString::fromLatin1(side.projectsFound), QString::number(projects.count()));
    // The size selected comes from the side's file list, not its project list, so it is the same
    // text FileList_Change or OfflineFileList_Change writes.
    window.setLabelText(QString::fromLatin1(side.sizeSelected),
                        selectedSize(window.model().list(side.files)));
}

} // namespace

// After the totals are refreshed, the move button goes off and the enabler timer stops, so the
// button stays off at least until tmrButtonEnabler_Action next runs and finds checked files.
void KVWindow::ProjectList_Change() {
    doOnlineTotals();
    doDeferredRefresh();
    setControlEnabled(QStringLiteral("btnMoveOffline"), false);
    tmrButtonEnabler.stop();
    setLabelText(QStringLiteral("pjSelectFld"),
                 QString::number(windowModel.list(ListId::Projects).checkedCount()));
}

// Unlike the online side, a change of the checked offline projects leaves the totals as they are;
// UpdateTotals or doOfflineTotals recomputes them.
void KVWindow::OfflineProjectList_Change() {
    doDeferredRefresh();
    tmrButtonEnabler.stop();
    setControlEnabled(QStringLiteral("btnMoveOnline"), false);
    setControlEnabled(QStringLiteral("btnCopyToFolder"), false);
    setLabelText(QStringLiteral("opjSelectFld"),
                 QString::number(windowModel.list(ListId::OfflineProjects).checkedCount()));
}

void KVWindow::FileList_Change() {
    const CheckListModel& list = windowModel.list(ListId::Files);
    setLabelText(QStringLiteral("ffSelectFld"), QString::number(list.checkedCount()));
    setLabelText(QStringLiteral("SizeSelectedFld"), selectedSize(list));
}

void KVWindow::OfflineFileList_Change() {
    // The window model keeps selectedFilesTotalBytes from the same rows.
    const CheckListModel& list = windowModel.list(ListId::OfflineFiles);
    setLabelText(QStringLiteral("ofSelectFld"), QString::number(list.checkedCount()));
    setLabelText(QStringLiteral("OffSizeSelectedFld"), selectedSize(list));
}

void KVWindow::doOnlineTotals() {
    showTotals(*this, kOnline);
}

void KVWindow::doOfflineTotals() {
    showTotals(*this, kOffline);
}

// Only the page shown gets its totals and its lists enabled; page 0 and any other page leave the
// labels and controls as they are.
void KVWindow::UpdateTotals() {
    switch (currentPage()) {
    case 1:
        doOnlineTotals();
        setControlEnabled(QStringLiteral("ProjectList"), true);
        setControlEnabled(QStringLiteral("FileList"), true);
        break;
    case 2:
        doOfflineTotals();
        setControlEnabled(QStringLiteral("OfflineProjectList"), true);
        setControlEnabled(QStringLiteral("OfflineFileList"), true);
        break;
    default:
        break;
    }
}

} // namespace kv
