// The main window's state and refresh cycle: opening, page changes, the deferred refresh,
// "Analyze Media Files", and closing.

#include "gui/window/KVWindow.h"

#include "core/base/Version.h"
#include "core/model/AppCore.h"
#include "gui/app/MainMenu.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/window/CheckListView.h"
#include "gui/window/ProgressDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTabWidget>

namespace kv {

KVWindow::KVWindow(AppCore& app, MainMenu* menu, QWidget* parent)
    : QMainWindow(parent), app(app), windowModel(app), menuBar_(menu) {
    setObjectName(QStringLiteral("KVWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    if (menuBar_)
        setMenuBar(menuBar_);
    // The controls must exist before designedContent is used for the size and before connectModel
    // and connectControls look controls up by name.
    createControls();
    // Designed for the font: wider or taller when the captions need it.
    resize(designedContent.width(), designedContent.height() + menuBarHeight());
    // The minimum width grows by as much as the font makes the content wider than designed:
    // content 900 wide gives kMinimumWidth + 900 − kDesignedWidth.
    setMinimumSize(kMinimumWidth + designedContent.width() - kDesignedWidth,
                   kMinimumHeight + menuBarHeight());
    setMaximumSize(kMaximumSize, kMaximumSize);

    tmrDeferRefresh.setObjectName(QStringLiteral("tmrDeferRefresh"));
    // doDeferredRefresh restarts this single-shot timer, so a burst of changes within 200 ms ends
    // in one refresh.
    tmrDeferRefresh.setSingleShot(true);
    tmrDeferRefresh.setInterval(200);
    connect(&tmrDeferRefresh, &QTimer::timeout, this, &KVWindow::tmrDeferRefresh_Action);
    tmrButtonEnabler.setObjectName(QStringLiteral("tmrButtonEnabler"));
    // Repeats every 250 ms until it is stopped, either by a job's start or by a request from the
    // model.
    tmrButtonEnabler.setInterval(250);
    connect(&tmrButtonEnabler, &QTimer::timeout, this, &KVWindow::tmrButtonEnabler_Action);

    // Signals are connected before the volume list opens, so the changes made while it fills reach
    // their handlers.
    connectModel();
    connectControls();
    AddMenuHandlers();

    // The volume list fills itself as it opens.
    VolumeList_Open();
    Event_Open();
    // Started last, once the list and the bounds are in place.
    tmrButtonEnabler.start();
}

KVWindow::~KVWindow() {
    // Workers are stopped here, before the members, the window model among them, are destroyed.
    windowModel.stopWorkers();
}

void KVWindow::connectModel() {
    ProgressSupport& progress = windowModel.progress;
    // The title, message and bar show the latest state once a run of updates has been taken;
    // Cancel and the console follow every update.
    progressDisplay = new ProgressDisplay(
        control<QLabel>(QStringLiteral("theJobFld")), control<QLabel>(QStringLiteral("txtMessage")),
        control<QProgressBar>(QStringLiteral("theProgress")), this);
    connect(&progress, &ProgressSupport::jobTitleChanged, progressDisplay,
            &ProgressDisplay::setTitle);
    connect(&progress, &ProgressSupport::messageChanged, progressDisplay,
            &ProgressDisplay::setMessage);
    connect(&progress, &ProgressSupport::percentChanged, progressDisplay,
            &ProgressDisplay::setPercent);
    connect(&app.uiQueue, &UiQueue::drained, progressDisplay, &ProgressDisplay::updatesRan);
    connect(&progress, &ProgressSupport::cancelEnabledChanged, this,
            [this](bool on) { setControlEnabled(QStringLiteral("btnCancel"), on); });
    connect(&progress, &ProgressSupport::consoleLinesAdded, this, &KVWindow::addConsoleLines);
    connect(&windowModel, &WindowModel::workersIdle, this, &KVWindow::jobsEnded);
    connect(&progress, &ProgressSupport::repaintRequested, this, [this] { update(); });
    connect(&progress, &ProgressSupport::onlineTotalsRequested, this, &KVWindow::doOnlineTotals);
    // Offline totals are computed only while page 2 is shown.
    connect(&progress, &ProgressSupport::offlineTotalsRequested, this, [this] {
        if (currentPage() == 2)
            doOfflineTotals();
    });

    connect(&windowModel, &WindowModel::enableControlsRequested, this, &KVWindow::EnableControls);
    connect(&windowModel, &WindowModel::controlEnabledRequested, this,
            &KVWindow::setControlEnabled);
    connect(&windowModel, &WindowModel::labelRequested, this, &KVWindow::setLabelText);
    connect(&windowModel, &WindowModel::buttonTimerRequested, this, [this](bool running) {
        if (running)
            tmrButtonEnabler.start();
        else
            tmrButtonEnabler.stop();
    });
    connect(&windowModel, &WindowModel::updateTotalsRequested, this, &KVWindow::UpdateTotals);
    connect(&windowModel, &WindowModel::onlineTotalsRequested, this, &KVWindow::doOnlineTotals);
    connect(&windowModel, &WindowModel::pageRequested, this, &KVWindow::showPage);
    // Once the window is closing, the model's messages are dropped, so no dialog opens during
    // shutdown.
    connect(&windowModel, &WindowModel::messageRequested, this, [this](const QString& text) {
        if (!closing)
            MessageBox::show(this, text);
    });
    // A quit from the model goes through close, so it takes the same path through closeEvent as
    // the user's close.
    connect(&windowModel, &WindowModel::quitRequested, this, &QWidget::close);

    // Each list's check changes go to that list's own handler.
    connect(&windowModel.list(ListId::Volumes), &CheckListModel::checkedChanged, this,
            &KVWindow::VolumeList_Change);
    connect(&windowModel.list(ListId::MediaFolders), &CheckListModel::checkedChanged, this,
            &KVWindow::MediaFolderList_Change);
    connect(&windowModel.list(ListId::Projects), &CheckListModel::checkedChanged, this,
            &KVWindow::ProjectList_Change);
    connect(&windowModel.list(ListId::OfflineProjects), &CheckListModel::checkedChanged, this,
            &KVWindow::OfflineProjectList_Change);
    connect(&windowModel.list(ListId::Files), &CheckListModel::checkedChanged, this,
            &KVWindow::FileList_Change);
    connect(&windowModel.list(ListId::OfflineFiles), &CheckListModel::checkedChanged, this,
            &KVWindow::OfflineFileList_Change);
}

void KVWindow::connectControls() {
    // handler may be a member function pointer or a lambda; either is connected to the button
    // found by its designed name.
    auto onClick = [this](const char* name, auto handler) {
        auto* button = control<QAbstractButton>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    onClick("btnCancel", &KVWindow::btnCancel_Action);
    onClick("discloseConsole", &KVWindow::discloseConsole_Action);
    onClick("btnAnalyzeOnline", &KVWindow::btnAnalyzeOnline_Action);
    onClick("btnFindMediaFolders", &KVWindow::btnFindMediaFolders_Action);
    onClick("btnAddFolder", &KVWindow::btnAddFolder_Action);
    onClick("btnMoveOffline", &KVWindow::btnMoveOffline_Action);
    onClick("btnMoveOnline", &KVWindow::btnMoveOnline_Action);
    onClick("btnCopyToFolder", &KVWindow::btnCopyToFolder_Action);
    onClick("btnFilters", &KVWindow::btnFilters_Action);

    // Each row pairs a list's "All" and "None" buttons with that list.
    const struct {
        const char* all;
        const char* none;
        ListId list;
    } selectionButtons[] = {
        {"btnAllVolumes", "btnNoVolumes", ListId::Volumes},
        {"btnAllMediaFolders", "btnNoMediaFolders", ListId::MediaFolders},
        {"btnAllProjects", "btnNoProjects", ListId::Projects},
        {"btnAllFiles", "btnNoFiles", ListId::Files},
        {"btnAllOfflineProjects", "btnNoOfflineProjects", ListId::OfflineProjects},
        {"btnAllOfflineFiles", "btnNoOfflineFiles", ListId::OfflineFiles},
    };
    for (const auto& b : selectionButtons) {
        // The id is copied so that each lambda captures its own list.
        const ListId id = b.list;
        onClick(b.all, [this, id] { ListCheckSelectAll(id, true); });
        onClick(b.none, [this, id] { ListCheckSelectAll(id, false); });
    }

    connect(control<QTabWidget>(QStringLiteral("tabMain")), &QTabWidget::currentChanged, this,
            &KVWindow::tabMain_Change);

    // The cancel keystroke (Ctrl+. here, Command-period on macOS) and Escape for Cancel.
    auto* cancelKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), this);
    // Cancel is asked for only while a worker runs; otherwise the keystroke does nothing.
    connect(cancelKey, &QShortcut::activated, this, [this] {
        if (windowModel.runningWorkers() > 0)
            windowModel.progress.cancel();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape follows Cancel's enabled state, so it cancels only when the button could be
        // pressed.
        if (findControl(QStringLiteral("btnCancel"))->isEnabled())
            btnCancel_Action();
    });
}

void KVWindow::AddMenuHandlers() {
    // Without a menu bar nothing is attached, the backup commands included.
    if (!menuBar_)
        return;
    const QVector<QPair<const char*, void (KVWindow::*)()>> handlers = {
        {"fileCopyFiles", &KVWindow::fileCopyFiles_Action},
        {"fileMove", &KVWindow::fileMove_Action},
        {"Filters", &KVWindow::Filters_Action},
        {"RefreshVolumes", &KVWindow::RefreshVolumes_Action},
        {"ReportsPageSetup", &KVWindow::ReportsPageSetup_Action},
        {"ReportsPrintMedia", &KVWindow::ReportsPrintMedia_Action},
        {"ReportsPrintProjects", &KVWindow::ReportsPrintProjects_Action},
        {"ReportsSaveMedia", &KVWindow::ReportsSaveMedia_Action},
        {"ReportsSaveProjects", &KVWindow::ReportsSaveProjects_Action},
    };
    for (const auto& [name, method] : handlers)
        menuBar_->attach(QString::fromLatin1(name), [this, method = method] { (this->*method)(); });
    AddBackupMenuHandlers();
    // The menu bar asks the window to enable its items through this signal.
    connect(menuBar_, &MainMenu::enableMenuItemsRequested, this, &KVWindow::Event_EnableMenuItems);
}

void KVWindow::Event_Open() {
    // Holding Shift while the window opens keeps the designed size and skips the stored bounds.
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        applyStoredBounds();
    // ThreadLock is created with the window model, with its one permit.
}

void KVWindow::applyStoredBounds() {
    const QString section = QStringLiteral("Main Window");
    // Without stored values the window opens at 10, 60 with content 836 by 450.
    const int left = prefNumber(app.getPref(section, QStringLiteral("Left"), QStringLiteral("10")));
    const int top = prefNumber(app.getPref(section, QStringLiteral("Top"), QStringLiteral("60")));
    const int width =
        prefNumber(app.getPref(section, QStringLiteral("Width"), QStringLiteral("836")));
    const int height =
        prefNumber(app.getPref(section, QStringLiteral("Height"), QStringLiteral("450")));
    // Set before setGeometry, so the resize it causes can be told apart from the user's. The
    // stored height is the content's, so the menu bar is added on top of it.
    expectedContentSize = QSize(width, height); // not a resize by the user
    setGeometry(left, top, width, height + menuBarHeight());
}

void KVWindow::tabMain_Change() {
    // Menu items are brought up to date at every page change, whichever page it is.
    Event_EnableMenuItems();
    switch (currentPage()) {
    case 1:
        // A stale online page is rescanned as it opens: the button timer is stopped and the
        // controls are turned off while the scan runs. A page that is up to date simply gets its
        // controls back.
        if (windowModel.dirtyOnline.load()) {
            tmrButtonEnabler.stop();
            EnableControls(false);
            windowModel.ScanOnlineFolders(false);
        } else {
            EnableControls(true);
        }
        break;
    case 2:
        // Same as page 1 for the offline page, which also turns off its own lists and buttons
        // before the scan.
        if (windowModel.dirtyOffline.load()) {
            tmrButtonEnabler.stop();
            for (const char* name :
                 {"OfflineProjectList", "OfflineFileList", "btnMoveOnline", "btnCopyToFolder"})
                setControlEnabled(QString::fromLatin1(name), false);
            EnableControls(false);
            windowModel.ScanOfflineFolders(false);
        } else {
            EnableControls(true);
        }
        break;
    default:
        break;
    }
}

void KVWindow::btnAnalyzeOnline_Action() {
    // The job is marked and the totals shown as 0 before the Online Media page is shown.
    app.whatFunction = JobAnalyseOnline;
    setLabelText(QStringLiteral("TotalFilesFld"), QStringLiteral("0"));
    setLabelText(QStringLiteral("TotalSizeFld"), QStringLiteral("0"));
    showPage(1);
}

void KVWindow::doDeferredRefresh() {
    tmrDeferRefresh.start(); // restarting it starts the 200 ms over
    // lockTabs stays set until tmrDeferRefresh_Action has run.
    lockTabs = true;
}

void KVWindow::tmrDeferRefresh_Action() {
    // The refresh follows the page shown when the timer fires, not the page shown when it was
    // started: page 0 resets the media folders, page 1 lists online projects, page 2 offline ones.
    switch (currentPage()) {
    case 0:
        ResetMediaFolders();
        break;
    case 1:
        windowModel.ListProjects(0);
        break;
    case 2:
        windowModel.ListProjects(1);
        break;
    default:
        break;
    }
    lockTabs = false;
}

void KVWindow::Event_CancelClose() {
    // A running job is asked to stop and waited for at its next check, never killed, so
    // a copy is never left half-written.
    windowModel.stopWorkers();
}

void KVWindow::Event_Close() {
    // Empty folders are deleted before the event loop is told to quit.
    DeleteEmptyFolders();
    QCoreApplication::quit();
}

void KVWindow::closeEvent(QCloseEvent* event) {
    // The closing flag makes the shutdown run once; a later close only accepts the event.
    // mQuitting marks the quit for the rest of the app.
    if (!closing) {
        closing = true;
        app.mQuitting = true;
        tmrButtonEnabler.stop();
        // Both timers are stopped so neither of them fires during shutdown.
        tmrDeferRefresh.stop();
        if (tmrResizeEnded.isActive())
            Event_Resized(); // a resize that ended just now still stores the bounds
        Event_CancelClose();
        Event_Close();
    }
    // Every close is accepted; a running job is stopped and never holds the window open.
    event->accept();
}

void KVWindow::showPlaceholder(const QString& what) {
    MessageBox::show(this, what + QStringLiteral(" is not available in this version yet."));
}

} // namespace kv
