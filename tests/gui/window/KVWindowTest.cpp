/*
 * Tests the main window built by WindowFixture: its default and stored bounds, and how controls
 * follow a resize; the control catalogue; the menu bar and which items each page and selection
 * enable; the scans that page changes start; the delayed file list rebuild; job progress and
 * cancelling; the console disclosure and its screen limits; and closing while a job runs or as one
 * ends. Jobs are seen through the model's jobStarted signal, which watchJobs records in order.
 * Menu state is read only after Event_EnableMenuItems refreshes it.
 */
#include "gui/window/ConsoleView.h"
#include "support/UntilCancelledWorker.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace kv;

namespace {

class KVWindowTest : public test::WindowFixture {
protected:
    // Names of started jobs, in the order jobStarted announced them; the list stays empty unless
    // watchJobs has been called.
    QStringList jobsStarted;
    void watchJobs() {
        QObject::connect(&model(), &WindowModel::jobStarted,
                         [this](const QString& j) { jobsStarted << j; });
    }
    QAction* item(const char* name) { return window->mainMenu()->item(QString::fromLatin1(name)); }
    void enableMenus() { window->Event_EnableMenuItems(); }
};

TEST_F(KVWindowTest, OpensOnMediaFoldersAtTheDefaultBoundsWithoutPreferences) {
    window->show();
    EXPECT_EQ(window->windowTitle(), "Kelvara 3.3");
    EXPECT_EQ(window->currentPage(), 0);
    const QRect g = window->geometry();
    // With no preferences the window stands at (10, 60) with an 836 by 450 content area.
    EXPECT_EQ(g.topLeft(), QPoint(10, 60));
    EXPECT_EQ(g.width(), 836);
    EXPECT_EQ(window->contentSize(), QSize(836, 450));
    // The window's height is the content height plus the menu bar's.
    EXPECT_EQ(g.height(), 450 + window->menuBarHeight());

    const auto* tabs = window->control<QTabWidget>("tabMain");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Media Folders");
    EXPECT_EQ(tabs->tabText(1), "Online Media");
    EXPECT_EQ(tabs->tabText(2), "Offline Media");
    // Saves a screenshot to the test output folder; nothing is asserted on it.
    window->grab().save(test::outputDir() + "/main-window-empty.png");
}

class StoredBounds : public KVWindowTest {
    void prepare(AppCore& a) override {
        // Stores bounds of 900 by 500 at (30, 80) in the preferences, which the window must then
        // apply.
        a.prefs.loadFromText("[Main Window]\nLeft=30\nTop=80\nWidth=900\nHeight=500\n");
        a.SavePrefs();
    }
};

TEST_F(StoredBounds, AreAppliedAndMoveTheBottomAnchoredControls) {
    window->show();
    EXPECT_EQ(window->geometry().topLeft(), QPoint(30, 80));
    EXPECT_EQ(window->contentSize(), QSize(900, 500));
    // 64 wider and 54 taller than designed.
    EXPECT_EQ(window->controlRect("tabMain"), QRect(20, 14, 796 + 64, 373 + 54));
    // The controls below the tabs keep their left edge and size and move down by 54; the cancel
    // button also moves right by 64, and the progress bar grows by 64.
    EXPECT_EQ(window->controlRect("btnFilters"), QRect(39, 404 + 54, 104, 21));
    EXPECT_EQ(window->controlRect("btnCancel"), QRect(621 + 64, 415 + 54, 89, 21));
    EXPECT_EQ(window->controlRect("theProgress"), QRect(239, 421 + 54, 359 + 64, 16));
    // The two lists share the 64: 240 / 740 of it (21) for the volume list.
    EXPECT_EQ(window->controlRect("VolumeList"), QRect(42, 55, 240 + 21, 247 + 54));
    EXPECT_EQ(window->controlRect("cnvSizerVolumes").left(), 285 + 21);
    // The folder list takes the other 43 of the 64 and starts 21 further right, after the widened
    // volume list and its sizer.
    EXPECT_EQ(window->controlRect("MediaFolderList"), QRect(294 + 21, 55, 500 + 43, 247 + 54));
}

TEST_F(KVWindowTest, CreatesEveryControlOfTheCatalogueWithItsCaptionAndState) {
    // At the designed size; a caption, value or button only as far moved or grown as its
    // text needs at this font (what it needs is checked in TextFitsTest).
    EXPECT_EQ(window->designedContentSize(), QSize(836, 446));
    for (const ControlSpec& def : mainWindowControls()) {
        QWidget* w = window->findControl(QString::fromLatin1(def.name));
        ASSERT_NE(w, nullptr) << def.name;
        const QRect r = window->controlRect(def.name);
        // Text-bearing kinds keep their top, never shrink, and stay within 40 px of their designed
        // centre; every other kind keeps its rectangle exactly.
        if (def.kind == ControlKind::Label || def.kind == ControlKind::PushButton ||
            def.kind == ControlKind::BevelButton) {
            EXPECT_EQ(r.top(), def.rect.top()) << def.name;
            EXPECT_GE(r.width(), def.rect.width()) << def.name;
            EXPECT_LE(std::abs(r.center().x() - def.rect.center().x()), 40) << def.name;
        } else {
            EXPECT_EQ(r, def.rect) << def.name;
        }
        // isEnabledTo the parent reads the control's own enabled flag, whatever its page or window
        // is doing, and compares it with the StartsDisabled option.
        EXPECT_EQ(w->isEnabledTo(w->parentWidget()), !(def.options & StartsDisabled)) << def.name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(def.caption)) << def.name;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(def.caption)) << def.name;
        }
    }
    EXPECT_EQ(window->findControl("nothing"), nullptr);
    window->show();
    EXPECT_TRUE(window->findControl("VolumeList")->isVisible());
    // When the window opens, only the first page is shown and the console is hidden.
    EXPECT_FALSE(window->findControl("ProjectList")->isVisible());
    EXPECT_FALSE(window->findControl("listNotes")->isVisible());
    // Page controls stand at their window coordinates although they live on a page.
    QWidget* list = window->findControl("VolumeList");
    EXPECT_EQ(list->mapTo(window->centralWidget(), QPoint(0, 0)), QPoint(42, 55));
}

TEST_F(KVWindowTest, PageChangesScanOnlyADirtySide) {
    watchJobs();
    window->showPage(1);
    window->showPage(2);
    window->showPage(0);
    // Visiting every page starts nothing while both dirty flags are false.
    EXPECT_TRUE(jobsStarted.isEmpty()) << "before any search both sides are clean";

    model().dirtyOnline = true;
    model().dirtyOffline = true;
    window->showPage(1);
    // Only the page shown is scanned; the offline side stays dirty until page 2 is shown.
    EXPECT_EQ(jobsStarted, QStringList{"ScanOnline"});
    EXPECT_FALSE(window->findControl("tabMain")->isEnabled()) << "controls off while it scans";
    model().dirtyOnline = false; // as the scan would leave it
    window->showPage(2);
    EXPECT_EQ(jobsStarted, (QStringList{"ScanOnline", "ScanOffline"}));
    // The offline page's move button is off while that page's scan runs.
    EXPECT_FALSE(window->findControl("btnMoveOnline")->isEnabledTo(window.get()));
    model().dirtyOffline = false;
    window->showPage(1);
    window->showPage(2);
    // With both sides clean, further page changes start no job, and the tabs are enabled again.
    EXPECT_EQ(jobsStarted.size(), 2);
    EXPECT_TRUE(window->findControl("tabMain")->isEnabled());
}

TEST_F(KVWindowTest, AnalyzeShowsTheOnlinePageWithZeroTotals) {
    // A nonzero total is put in first, so that the reset to 0 can be seen.
    window->setLabelText("TotalFilesFld", "12");
    // Enabled by hand, so the click goes through with no folder checked.
    window->control<QPushButton>("btnAnalyzeOnline")->setEnabled(true);
    window->show();
    QTest::mouseClick(window->control<QPushButton>("btnAnalyzeOnline"), Qt::LeftButton);
    EXPECT_EQ(window->currentPage(), 1);
    // whatFunction records the kind of job the click asked for.
    EXPECT_EQ(app->whatFunction.load(), JobAnalyseOnline);
    EXPECT_EQ(window->labelText("TotalFilesFld"), "0");
    EXPECT_EQ(window->labelText("TotalSizeFld"), "0");
}

TEST_F(KVWindowTest, FiveQuickProjectChecksRebuildTheFileListOnce) {
    watchJobs();
    window->showPage(1);
    ListRows rows;
    for (int i = 0; i < 5; ++i)
        rows << row({"P" + QString::number(i), "1", "100"});
    list(ListId::Projects).setRows(rows);
    for (int i = 0; i < 5; ++i) {
        // Five checks 40 ms apart span 160 ms, less than the wait before the rebuild; each check
        // locks the tabs.
        list(ListId::Projects).setChecked(i, true);
        EXPECT_TRUE(window->lockTabs);
        QTest::qWait(40);
    }
    EXPECT_TRUE(jobsStarted.isEmpty()) << "nothing before the 200 ms have passed";
    ASSERT_TRUE(test::waitFor([&] { return !jobsStarted.isEmpty(); }, 2000));
    // The extra 300 ms shows that no second rebuild follows the first.
    QTest::qWait(300);
    EXPECT_EQ(jobsStarted, QStringList{"ListProjectsOnline"});
    EXPECT_FALSE(window->lockTabs);
    // pjSelectFld counts the checked projects, and lockTabs is released once the single rebuild
    // has run.
    EXPECT_EQ(window->labelText("pjSelectFld"), "5");
}

TEST_F(KVWindowTest, MenuItemsFollowThePageAndTheSelection) {
    list(ListId::Files).setRows({row({"A.mxf", "10", "d"}), row({"B.mxf", "10", "d"})});
    list(ListId::OfflineFiles).setRows({row({"C.mxf", "10", "d"}, true)});

    window->showPage(0);
    enableMenus();
    // On Media Folders the file and report commands are off, while the general items listed below
    // stay on.
    EXPECT_FALSE(item("fileMove")->isEnabled());
    EXPECT_FALSE(item("fileCopyFiles")->isEnabled());
    EXPECT_FALSE(item("ReportsPrintProjects")->isEnabled());
    EXPECT_FALSE(item("ReportsSaveMedia")->isEnabled());
    for (const char* name : {"Filters", "RefreshVolumes", "About", "prefs", "FileQuit", "EditUndo",
                             "EditCopy", "EditSelectAll", "ReportsPageSetup", "GuideItem"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    window->showPage(1);
    enableMenus();
    // On Online Media the move item is named for moving offline but needs a checked file; the
    // print items are on.
    EXPECT_FALSE(item("fileMove")->isEnabled()) << "no file selected yet";
    EXPECT_EQ(item("fileMove")->text(), "Move selected files offline");
    EXPECT_TRUE(item("ReportsPrintProjects")->isEnabled());
    EXPECT_TRUE(item("ReportsPrintMedia")->isEnabled());
    list(ListId::Files).setChecked(1, true);
    enableMenus();
    EXPECT_TRUE(item("fileMove")->isEnabled());
    // Copying files belongs to the offline page only.
    EXPECT_FALSE(item("fileCopyFiles")->isEnabled());

    window->showPage(2);
    enableMenus();
    // C.mxf was added with its flag set, so the move is on and named for moving online.
    EXPECT_TRUE(item("fileMove")->isEnabled());
    EXPECT_EQ(item("fileMove")->text(), "Move selected files online");
    EXPECT_TRUE(item("fileCopyFiles")->isEnabled());

    list(ListId::Files).clear();
    window->showPage(1);
    enableMenus();
    // An empty online file list turns off printing and saving of media on page 1.
    EXPECT_FALSE(item("ReportsPrintMedia")->isEnabled()) << "an empty file list";
    EXPECT_FALSE(item("ReportsSaveMedia")->isEnabled());

    window->showPage(0);
    enableMenus();
    // Page 0 keeps the text that page 1 set just before.
    EXPECT_EQ(item("fileMove")->text(), "Move selected files offline") << "page 0 keeps it";
}

TEST_F(KVWindowTest, TheMenuBarHoldsEveryItemInItsMenu) {
    const MainMenu* bar = window->mainMenu();
    QStringList captions;
    for (QAction* m : bar->actions())
        captions << m->text();
    EXPECT_EQ(captions, (QStringList{"&File", "&Edit", "Reports", "Help"}));
    const QStringList fileItems = [&] {
        QStringList out;
        for (QAction* a : bar->menu("FileMenu")->actions())
            out << a->objectName();
        return out;
    }();
    // Separators appear as actions with their own object names, in menu order.
    EXPECT_EQ(fileItems, (QStringList{"About", "RefreshVolumes", "fileMove", "UntitledSeparator0",
                                      "fileCopyFiles", "fileVerifyBackup", "UntitledSeparator2",
                                      "Filters", "prefs", "UntitledSeparator", "FileQuit"}));
    EXPECT_EQ(bar->item("fileMove")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(bar->item("FileQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(bar->item("EditSelectAll")->text(), "Select &All");
    EXPECT_EQ(bar->item("GuideItem")->text(), "User's Guide");
}

TEST_F(KVWindowTest, MoveSelectedFilesDoesNothingOnMediaFolders) {
    int presses = 0;
    QObject::connect(window->control<QPushButton>("btnMoveOffline"), &QPushButton::clicked,
                     [&] { ++presses; });
    // The button is enabled first, since a disabled button ignores a click.
    window->control<QPushButton>("btnMoveOffline")->setEnabled(true);
    // On page 0 the command is ignored, so the clicked signal never fires; on page 1 it clicks
    // btnMoveOffline once.
    window->fileMove_Action();
    EXPECT_EQ(presses, 0);
    window->showPage(1);
    window->fileMove_Action();
    EXPECT_EQ(presses, 1);
}

TEST_F(KVWindowTest, TheButtonTimerEnablesThePageCommandsBySelection) {
    // Turned off first, so that the timer turning it back on can be seen.
    window->control<QPushButton>("btnAddFolder")->setEnabled(false);
    list(ListId::MediaFolders).setRows({row({"/V/Avid MediaFiles/MXF/1/", "/V/Kelvara Offline/"})});
    // Runs one pass of the button timer's handler by hand; an unchecked folder leaves Analyze off.
    window->tmrButtonEnabler_Action();
    EXPECT_FALSE(window->findControl("btnAnalyzeOnline")->isEnabled());
    list(ListId::MediaFolders).setChecked(0, true);
    window->tmrButtonEnabler_Action();
    EXPECT_TRUE(window->findControl("btnAnalyzeOnline")->isEnabledTo(window.get()));
    EXPECT_TRUE(window->findControl("btnAddFolder")->isEnabledTo(window.get()));

    window->showPage(2);
    list(ListId::OfflineFiles).setRows({row({"C.mxf", "10", "d"}, true)});
    window->tmrButtonEnabler_Action();
    EXPECT_TRUE(window->findControl("btnMoveOnline")->isEnabledTo(window.get()));
    EXPECT_TRUE(window->findControl("btnCopyToFolder")->isEnabledTo(window.get()));
    // With no offline file checked, the move online button goes off again.
    list(ListId::OfflineFiles).setAllChecked(false);
    window->tmrButtonEnabler_Action();
    EXPECT_FALSE(window->findControl("btnMoveOnline")->isEnabledTo(window.get()));
}

TEST_F(KVWindowTest, JobProgressAndTheCancelButtonReachTheWindow) {
    ProgressSupport& p = model().progress;
    p.progressStart("Scanning Media Folders", true);
    // 0.426 shows as 43 on the bar: 42.6 is rounded to the nearest percent.
    p.progressPercent(0.426, "A001.mxf");
    // The second argument is the file path kept with the console line under FilePathRole.
    p.progressEvent("Moved: A001.mxf", "/V/Kelvara Offline/P/A001.mxf");
    // The updates are read only after processEvents, so they reach the window through the event
    // loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->labelText("theJobFld"), "Scanning Media Folders");
    EXPECT_EQ(window->labelText("txtMessage"), "A001.mxf");
    EXPECT_EQ(window->control<QProgressBar>("theProgress")->value(), 43);
    auto* cancel = window->control<QPushButton>("btnCancel");
    EXPECT_TRUE(cancel->isEnabled());
    const ConsoleModel& console = window->consoleModel();
    ASSERT_EQ(console.count(), 1);
    // Each console line starts with a bracketed prefix, so only the text after "] " is matched.
    EXPECT_TRUE(console.text(0).endsWith("] Moved: A001.mxf"));
    EXPECT_EQ(console.index(0).data(ConsoleModel::FilePathRole).toString(),
              "/V/Kelvara Offline/P/A001.mxf");
    p.progressEvent("Moved: A002.mxf");
    QCoreApplication::processEvents();
    window->show();
    QTest::mouseClick(window->control<QToolButton>("discloseConsole"), Qt::LeftButton);
    ConsoleView* view = window->consoleView();
    ASSERT_TRUE(view->isVisible());
    const QImage shot = view->viewport()->grab().toImage();
    // Row colours are sampled 5 px in from the right edge: row 0 has the light shade and row 1 is
    // white, as in the check lists.
    const int x = view->viewport()->width() - 5; // clear of the text
    EXPECT_EQ(QColor(shot.pixel(x, view->visualRect(console.index(0)).center().y())),
              QColor(0xF1, 0xF5, 0xF9));
    EXPECT_EQ(QColor(shot.pixel(x, view->visualRect(console.index(1)).center().y())),
              QColor(Qt::white));

    window->show();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(p.progressCancelled());
    // Cancelling turns the button off at once, before the job has ended.
    EXPECT_FALSE(cancel->isEnabled());
    // Ending the job with true after the cancel logs "Cancelled." and clears both the job label
    // and the bar.
    p.progressEnd(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->consoleLines().last().endsWith("] Cancelled."));
    EXPECT_EQ(window->labelText("theJobFld"), "");
    EXPECT_EQ(window->control<QProgressBar>("theProgress")->value(), 0);
}

TEST_F(KVWindowTest, TheCancelKeystrokeCancelsARunningJob) {
    window->show();
    model().startWorker(new test::UntilCancelledWorker(model(), "Finding Media Folders"));
    // Waits for the job label, so the worker has started before the keystroke arrives.
    ASSERT_TRUE(test::waitFor([&] { return window->labelText("theJobFld") != ""; }));
    // Ctrl+Period is the cancel keystroke.
    QTest::keyClick(window.get(), Qt::Key_Period, Qt::ControlModifier);
    model().waitUntilIdle();
    EXPECT_TRUE(window->consoleLines().last().endsWith("] Cancelled."));
}

TEST_F(KVWindowTest, TheConsoleDisclosureGrowsAndShrinksTheWindow) {
    window->show();
    const int before = window->contentSize().height();
    const int filtersTop = window->controlRect("btnFilters").top();
    auto* triangle = window->control<QToolButton>("discloseConsole");
    QTest::mouseClick(triangle, Qt::LeftButton);
    EXPECT_TRUE(window->consoleShown());
    // Showing the console adds 150 to the content height. The console list then starts 50 below
    // the Filters button's top and ends 20 above the bottom, the triangle sits 20 below that top,
    // and the minimum height becomes filtersTop + 90.
    EXPECT_EQ(window->contentSize().height(), before + 150);
    EXPECT_TRUE(window->findControl("listNotes")->isVisible());
    EXPECT_EQ(window->controlRect("listNotes").top(), filtersTop + 50);
    EXPECT_EQ(window->controlRect("listNotes").bottom() + 1, before + 150 - 20);
    EXPECT_EQ(window->controlRect("discloseConsole").top(), filtersTop + 20);
    EXPECT_EQ(window->controlRect("btnFilters").top(), filtersTop) << "the rest stays put";
    EXPECT_EQ(window->minimumHeight() - window->menuBarHeight(), filtersTop + 90);

    QTest::mouseClick(triangle, Qt::LeftButton);
    EXPECT_FALSE(window->consoleShown());
    EXPECT_FALSE(window->findControl("listNotes")->isVisible());
    // Hidden again, the content ends 40 below the Filters button's top, and the minimum height is
    // 300.
    EXPECT_EQ(window->contentSize().height(), filtersTop + 40);
    EXPECT_EQ(window->minimumHeight() - window->menuBarHeight(), 300);
}

TEST_F(KVWindowTest, TheConsoleNeverPushesTheWindowOffTheScreen) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->availableGeometry();
    auto* triangle = window->control<QToolButton>("discloseConsole");
    const int before = window->contentSize().height();

    // Near the bottom of the screen: the window moves up and grows by the whole 150.
    window->move(10, screen.bottom() - window->frameGeometry().height() - 20);
    // The window must settle with its bottom above the screen's, so the growth has to come with a
    // move up.
    ASSERT_TRUE(test::waitFor([&] { return window->frameGeometry().bottom() < screen.bottom(); }));
    QTest::mouseClick(triangle, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return window->contentSize().height() == before + 150; }));
    EXPECT_LE(window->frameGeometry().bottom(), screen.bottom());
    QTest::mouseClick(triangle, Qt::LeftButton);

    // As tall as the screen allows: the console takes what is left, and the window's bottom
    // edge stays where it can be dragged to make it smaller again.
    const int tall = screen.height() - (window->frameGeometry().height() - before) - 100;
    // tall leaves 100 px of screen below the window, less than the 150 the console asks for, so
    // the console gets only part of it; the menu bar height is added because the window's height
    // includes it.
    window->resize(window->width(), tall + window->menuBarHeight());
    window->move(10, screen.top());
    ASSERT_TRUE(test::waitFor([&] { return window->contentSize().height() == tall; }));
    QTest::mouseClick(triangle, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_LE(window->frameGeometry().bottom(), screen.bottom());
    EXPECT_LT(window->contentSize().height(), tall + 150);
    // The minimum height stays below the window's height, so the bottom edge can still be dragged
    // up.
    EXPECT_LT(window->minimumHeight(), window->height()) << "it can be made smaller again";
}

// A job whose last update closes the window (as a failed destination lookup does): the
// updates run as the finished job is reaped, and closing must not wait for that same job.
TEST_F(KVWindowTest, AJobThatAsksToQuitAsItEndsClosesTheWindow) {
    // A worker whose Run only asks the window to quit.
    struct QuitsAtItsEnd : WorkerThread {
        explicit QuitsAtItsEnd(WindowModel& w) : WorkerThread(w, "quits") {}
        void Run() override { theWindow.requestQuit(); }
    };
    window->show();
    model().startWorker(new QuitsAtItsEnd(model()));
    // The checks below are reached only if closing did not block on the job that asked for it.
    model().waitUntilIdle();
    EXPECT_TRUE(app->mQuitting.load());
    EXPECT_FALSE(window->isVisible());
    // No worker is left running once the window has closed.
    EXPECT_EQ(model().runningWorkers(), 0);
}

TEST_F(KVWindowTest, ClosingWithAJobRunningStopsItAndAsksToQuit) {
    model().startWorker(new test::UntilCancelledWorker(model()));
    // ThreadActive is set once the worker runs, so close meets a job in progress.
    ASSERT_TRUE(test::waitFor([&] { return model().ThreadActive.load() != nullptr; }));
    window->close();
    EXPECT_TRUE(app->mQuitting.load());
    // Close has already stopped the job when it returns, leaving no worker running.
    EXPECT_EQ(model().runningWorkers(), 0);
}

} // namespace
