// The Reports menu: printed and saved reports of the page's project or file list.

#include "gui/window/KVWindow.h"

#include "core/rules/ReportSnapshot.h"
#include "gui/reports/ReportExport.h"
#include "gui/reports/ReportPrinter.h"
#include "gui/reports/TextLayout.h"
#include "gui/window/CheckListView.h"

#include <QHeaderView>

#include <optional>

namespace kv {

// The report takes the model's headings and rows, and each column's current width in the list's
// view, so it carries the widths shown on screen.
ReportSnapshot KVWindow::reportSnapshot(ListId list) const {
    const CheckListModel& model = windowModel.list(list);
    ReportSnapshot report;
    report.headings = model.headings();
    report.rows = model.rows();
    const QHeaderView* header = listView(list)->header();
    // One width is read for each heading; header sections beyond the headings are left out.
    for (int c = 0; c < report.headings.size(); ++c)
        report.columnWidths.append(header->sectionSize(c));
    return report;
}

void KVWindow::PrintReport(ListId list) {
    printReport(this, reportSnapshot(list));
}

namespace {

// The project or file list of the page shown: page 1 online, page 2 offline, and none on
// "Media Folders".
std::optional<ListId> reportList(int page, bool projects) {
    if (page != 1 && page != 2)
        return std::nullopt;
    // Page 1 maps to side 0, online, and page 2 to side 1, offline.
    const int side = page - 1;
    return projects ? projectListOf(side) : fileListOf(side);
}

QString proposedFileName(ListId list) {
    switch (list) {
    case ListId::Projects:
        return QStringLiteral("Online Projects.txt");
    case ListId::OfflineProjects:
        return QStringLiteral("Offline Projects.txt");
    case ListId::Files:
        return QStringLiteral("Online Media Files.txt");
    // OfflineFiles, and any other list, gets the offline media file name.
    default:
        return QStringLiteral("Offline Media Files.txt");
    }
}

} // namespace

void KVWindow::ReportsPrintProjects_Action() {
    // On page 0 or any page other than 1 and 2, reportList is empty and the action does nothing;
    // the three actions below follow the same rule.
    if (const auto list = reportList(currentPage(), true))
        PrintReport(*list);
}

void KVWindow::ReportsPrintMedia_Action() {
    if (const auto list = reportList(currentPage(), false))
        PrintReport(*list);
}

void KVWindow::ReportsSaveProjects_Action() {
    if (const auto list = reportList(currentPage(), true))
        FileUtilities::ExportListBoxToFile(this, reportSnapshot(*list), proposedFileName(*list));
}

void KVWindow::ReportsSaveMedia_Action() {
    if (const auto list = reportList(currentPage(), false))
        FileUtilities::ExportListBoxToFile(this, reportSnapshot(*list), proposedFileName(*list));
}

void KVWindow::ReportsPageSetup_Action() {
    TextLayout::PageSetup(this);
}

} // namespace kv
