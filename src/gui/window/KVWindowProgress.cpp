// Job progress, the console and the enabling of commands.

#include "gui/window/KVWindow.h"

#include "gui/app/MainMenu.h"
#include "gui/window/CheckListView.h"
#include "gui/window/ConsoleView.h"
#include "gui/window/ProgressDisplay.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace kv {

void KVWindow::btnCancel_Action() {
    windowModel.progress.cancel();
    // Turned off at once, so that a second press does nothing while the job winds down.
    setControlEnabled(QStringLiteral("btnCancel"), false);
}

void KVWindow::addConsoleLines(const ConsoleLines& lines) {
    // One insertion and one scroll for a run of lines.
    console.appendLines(lines);
    consoleView()->scrollToBottom();
}

QStringList KVWindow::consoleLines() const {
    return console.texts();
}

ConsoleView* KVWindow::consoleView() const {
    return control<ConsoleView>(QStringLiteral("listNotes"));
}

void KVWindow::jobsEnded() {
    // Draws any progress state that the throttling in updatesRan held back, since after the last
    // job no further updatesRan may come.
    progressDisplay->showNow();
    setControlEnabled(QStringLiteral("btnCancel"), false);
    setControlEnabled(QStringLiteral("btnAddFolder"), true);
}

void KVWindow::discloseConsole_Action() {
    auto* triangle = control<QToolButton>(QStringLiteral("discloseConsole"));
    consoleOpen = triangle->isChecked();
    triangle->setArrowType(consoleOpen ? Qt::DownArrow : Qt::RightArrow);
    const int filtersTop = controlRect(QStringLiteral("btnFilters")).top();
    const QString notes = QStringLiteral("listNotes");
    const QString disclose = QStringLiteral("discloseConsole");

    // While the console opens, each control whose kind consoleLiftsBottomAnchor accepts loses its
    // bottom anchor first, so growing the content does not stretch it; only the console takes the
    // new height.
    if (consoleOpen) {
        for (Control& c : controls)
            if (consoleLiftsBottomAnchor(c.kind))
                c.anchors &= ~AnchorBottom;
        // For example, with content 600 high, a full growth of 150 and filtersTop 400, the height
        // is 750 and the console runs from 450 down to 20 above the bottom, 280 high.
        const int height = contentSize().height() + consoleGrowth(150);
        resizeContent(height);
        QRect r = controlRect(notes);
        r.moveTop(filtersTop + 50);
        r.setHeight(height - r.top() - 20);
        setControlRect(notes, r);
        findControl(notes)->show();
        r = controlRect(disclose);
        r.moveTop(filtersTop + 20);
        setControlRect(disclose, r);
        // Stops the content from being shrunk past 40 pixels below the console's top.
        setContentMinimumHeight(filtersTop + 90);
    } else {
        // Closing hides the console, restores kMinimumHeight and shrinks the content to 40 below
        // the filters' top, with the triangle 20 below it again.
        findControl(notes)->hide();
        setContentMinimumHeight(kMinimumHeight);
        resizeContent(filtersTop + 40);
        setControlAnchors(disclose, controlAnchors(disclose) & ~AnchorBottom);
        QRect r = controlRect(disclose);
        r.moveTop(filtersTop + 20);
        setControlRect(disclose, r);
    }
}

// For example, with the available area from 25 to 1000, a frame from 100 to 900 and 150 wanted,
// the overflow is 50, the window moves up 50 and the full 150 is returned; with the frame already
// at 25 it cannot move, and 150 − 50 = 100 is returned.
int KVWindow::consoleGrowth(int wanted) {
    // The window's bottom edge stays on the screen, where it can be dragged: the window
    // moves up first, and the console takes what is left (a few lines at least).
    const QScreen* s = screen();
    // Without a screen nothing can be measured, so the full growth is given.
    if (!s)
        return wanted;
    const QRect available = s->availableGeometry();
    const QRect frame = frameGeometry();
    int overflow = frame.bottom() + wanted - available.bottom();
    if (overflow <= 0)
        return wanted;
    // The window moves up at most as far as the available area's top allows and never further than
    // the overflow.
    const int up = std::clamp(frame.top() - available.top(), 0, overflow);
    if (up > 0) {
        move(x(), y() - up);
        overflow -= up;
    }
    // At least 50 pixels are always given, even if the bottom then goes past the screen.
    return std::max(wanted - overflow, 50);
}

void KVWindow::EnableControls(bool on) {
    setControlEnabled(QStringLiteral("tabMain"), on);
    // Besides the tab widget, only bevel buttons captioned "All" or "None" follow this switch; the
    // menus are then brought in line.
    for (const Control& c : controls) {
        if (c.kind != ControlKind::BevelButton)
            continue;
        const QString caption = static_cast<QAbstractButton*>(c.widget)->text();
        if (caption == QLatin1String("All") || caption == QLatin1String("None"))
            c.widget->setEnabled(on);
    }
    Event_EnableMenuItems();
}

void KVWindow::tmrButtonEnabler_Action() {
    // "Locate Folder..." is there whenever no job runs, whatever the list holds.
    setControlEnabled(QStringLiteral("btnAddFolder"), windowModel.runningWorkers() == 0);
    switch (currentPage()) {
    case 0:
        setControlEnabled(QStringLiteral("btnAnalyzeOnline"),
                          windowModel.list(ListId::MediaFolders).anyChecked());
        break;
    case 1:
        // With files checked, the move button and the other commands come on; with none, only the
        // move button goes off, and EnableControls(false) is not called.
        if (windowModel.list(ListId::Files).anyChecked()) {
            setControlEnabled(QStringLiteral("btnMoveOffline"), true);
            EnableControls(true);
        } else {
            setControlEnabled(QStringLiteral("btnMoveOffline"), false);
        }
        break;
    case 2:
        if (windowModel.list(ListId::OfflineFiles).anyChecked()) {
            setControlEnabled(QStringLiteral("btnCopyToFolder"), true);
            setControlEnabled(QStringLiteral("btnMoveOnline"), true);
            EnableControls(true);
        } else {
            setControlEnabled(QStringLiteral("btnCopyToFolder"), false);
            setControlEnabled(QStringLiteral("btnMoveOnline"), false);
        }
        break;
    default:
        break;
    }
    Event_EnableMenuItems();
}

void KVWindow::Event_EnableMenuItems() {
    // Before the menu bar exists there is nothing to set.
    if (!menuBar_)
        return;
    // Every manual item starts off, and only the ones below are turned back on: Filters and
    // RefreshVolumes always, the rest only on pages 1 and 2.
    menuBar_->disableManualItems();
    auto enable = [this](const char* name, bool on = true) {
        if (QAction* a = menuBar_->item(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("Filters");
    enable("RefreshVolumes");
    EnableBackupMenuItems();

    // Reports read the lists, which a running job may be changing.
    const bool idle = windowModel.runningWorkers() == 0;
    const int page = currentPage();
    if (page == 1 || page == 2) {
        const ListId files = page == 1 ? ListId::Files : ListId::OfflineFiles;
        const bool anySelected = windowModel.list(files).anyChecked();
        enable("fileMove", anySelected);
        // The same item's caption follows the direction of the page shown.
        menuBar_->item(QStringLiteral("fileMove"))
            ->setText(page == 1 ? QStringLiteral("Move selected files offline")
                                : QStringLiteral("Move selected files online"));
        if (page == 2)
            enable("fileCopyFiles", anySelected);
        enable("ReportsPrintProjects", idle);
        enable("ReportsSaveProjects", idle);
        // The media reports need an idle window and at least one row in the page's file list; the
        // project reports need only an idle window.
        const bool anyRows = windowModel.list(files).count() > 0;
        enable("ReportsPrintMedia", idle && anyRows);
        enable("ReportsSaveMedia", idle && anyRows);
    }
}

} // namespace kv
