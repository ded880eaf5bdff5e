/*
 * Builds the window's list models, runs each job on its own worker thread, and carries the
 * workers' display changes to the UI thread. Each job starter emits jobStarted and hands a new
 * worker to startWorker, which records it in `live` and starts it. When a worker's thread
 * finishes, a queued call runs reap on the UI thread; reap flushes the pending display updates,
 * deletes the worker and emits workersIdle once none is left. Workers read lists through snapshot
 * and change them only through post and request calls, which app.uiQueue runs on the UI thread in
 * the order they were made.
 */
#include "mainwindow/WindowModel.h"

#include "mainwindow/WorkerThread.h"
#include "scan/FindMediaFoldersThread.h"
#include "scan/ListProjectsThread.h"
#include "scan/ScanFoldersThread.h"
#include "transfer/MoveMediaThread.h"
#include "ui/NiceSize.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

namespace kv {

namespace {

// Size cells hold the decimal byte count; they are drawn as a nice size.
QString sizeText(const QString& bytes) {
    return FileUtilities::niceSize(bytes);
}

// Each list gets its own object name, column headers and per-column sort and display settings; an
// id not named in the switch gets null.
CheckListModel* makeList(ListId id, QObject* parent) {
    using Kind = CheckListModel::SortKind;
    switch (id) {
    case ListId::Volumes: {
        auto* m = new CheckListModel(QStringLiteral("VolumeList"),
                                     {QStringLiteral("Volume"), QStringLiteral("Free")}, parent);
        // The Free column is sorted with the Number kind rather than as plain text.
        m->setSortKind(1, Kind::Number);
        return m;
    }
    case ListId::MediaFolders:
        return new CheckListModel(
            QStringLiteral("MediaFolderList"),
            {QStringLiteral("Media Folder Location"), QStringLiteral("Offline Folder")}, parent);
    case ListId::Projects:
    case ListId::OfflineProjects: {
        auto* m = new CheckListModel(
            id == ListId::Projects ? QStringLiteral("ProjectList")
                                   : QStringLiteral("OfflineProjectList"),
            {QStringLiteral("Project"), QStringLiteral("Files"), QStringLiteral("Size")}, parent);
        m->setRightAligned(1, true);
        m->setSortKind(1, Kind::Number);
        m->setSortKind(2, Kind::Number);
        // The Size column holds a decimal byte count and is drawn through sizeText.
        m->setDisplayFormatter(2, sizeText);
        return m;
    }
    case ListId::Files:
    case ListId::OfflineFiles: {
        auto* m = new CheckListModel(
            id == ListId::Files ? QStringLiteral("FileList") : QStringLiteral("OfflineFileList"),
            {QStringLiteral("Media File"), QStringLiteral("Size"), QStringLiteral("Date")}, parent);
        m->setSortKind(1, Kind::Number);
        m->setSortKind(2, Kind::TagNumber);
        m->setDisplayFormatter(1, sizeText);
        return m;
    }
    }
    // Reached only for an id outside the cases above; the constructor would then store a null
    // list.
    return nullptr;
}

} // namespace

// Registering ListRows lets row vectors travel in queued calls between threads.
WindowModel::WindowModel(AppCore& app, QObject* parent)
    : QObject(parent), app(app), progress(app, this) {
    qRegisterMetaType<ListRows>();
    // Lists are made in ListId order, so lists[i] always holds the list for ListId(i).
    for (int i = 0; i < kListCount; ++i)
        lists[size_t(i)] = makeList(ListId(i), this);
    // What a copy measures its progress against: the sizes of the selected offline files.
    CheckListModel& offlineFiles = list(ListId::OfflineFiles);
    // Recomputed on every change of checks: the sum of column 1 over checked rows, for example 100
    // and 250 bytes checked gives 350.
    connect(&offlineFiles, &CheckListModel::checkedChanged, this,
            [this, &offlineFiles] { selectedFilesTotalBytes = offlineFiles.sumColumn(1, true); });
}

WindowModel::~WindowModel() {
    // Any worker still running is stopped and reaped here, before the lists it posts to are
    // destroyed with this object.
    if (!live.isEmpty())
        stopWorkers();
}

// --- Jobs -----------------------------------------------------------------------------

void WindowModel::FindMediaFolders() {
    Q_EMIT jobStarted(QStringLiteral("FindMediaFolders"));
    // jobStarted is emitted before the worker exists, so a watcher sees the request even if the
    // worker finishes at once.
    startWorker(new FindMediaFoldersThread(*this));
}

void WindowModel::ScanOnlineFolders(bool quick) {
    Q_EMIT jobStarted(quick ? QStringLiteral("QuickScanOnline") : QStringLiteral("ScanOnline"));
    // The side argument is 0 for online and 1 for offline; ScanOfflineFolders passes 1.
    startWorker(new ScanFoldersThread(*this, 0, quick));
}

void WindowModel::ScanOfflineFolders(bool quick) {
    Q_EMIT jobStarted(quick ? QStringLiteral("QuickScanOffline") : QStringLiteral("ScanOffline"));
    startWorker(new ScanFoldersThread(*this, 1, quick));
}

void WindowModel::ListProjects(int side) {
    Q_EMIT jobStarted(side == 0 ? QStringLiteral("ListProjectsOnline")
                                : QStringLiteral("ListProjectsOffline"));
    startWorker(new ListProjectsThread(*this, side));
}

void WindowModel::MoveMedia(int mode, ListId theList, bool copyMode, const QString& destFolder) {
    Q_EMIT jobStarted(QStringLiteral("MoveMedia"));
    // The selection as it is now: the lists are disabled while the job runs.
    const CheckListModel& rows = list(theList);
    // Each checked row contributes the tag of column 1 and the text of column 0; the checked size
    // total goes to the worker for its progress.
    QVector<MoveMediaThread::SelectedRow> selected;
    for (const ListRow& r : rows.rows())
        if (r.checked)
            selected.append({r.tag(1), r.cell(0)});
    startWorker(new MoveMediaThread(*this, mode, copyMode, destFolder, std::move(selected),
                                    rows.sumColumn(1, true)));
}

void WindowModel::RefreshFolders(int side, bool quick) {
    if (side == 0) {
        ScanOnlineFolders(quick);
        // Only the side that was not rescanned is marked dirty; a quick refresh still marks it.
        dirtyOffline = true;
    } else {
        ScanOfflineFolders(quick);
        dirtyOnline = true;
    }
}

// --- Workers --------------------------------------------------------------------------

void WindowModel::startWorker(WorkerThread* worker) {
    // Recorded before start, so a reap that arrives for this worker always finds it in `live`.
    live.append(worker);
    connect(
        worker, &QThread::finished, this, [this, worker] { reap(worker); }, Qt::QueuedConnection);
    worker->start();
}

void WindowModel::reap(WorkerThread* worker) {
    // A worker not in `live` was already reaped, so a second call does nothing.
    if (!live.contains(worker))
        return;
    // Waits for the thread to have fully returned before the object is deleted.
    worker->wait();
    live.removeOne(worker);
    // What the job reported is shown before it counts as ended, and before its permit is
    // given back; it is out of `live` first, so that an update that quits finds it gone.
    app.uiQueue.flush();
    delete worker;
    // Emitted only after the last live worker is gone; waitUntilIdle quits on it.
    if (live.isEmpty())
        Q_EMIT workersIdle();
}

void WindowModel::stopWorkers() {
    // Workers check mQuitting and stop on their own; nothing here ends a thread by force.
    app.mQuitting = true;
    while (!live.isEmpty()) {
        live.first()->wait(10);
        // Reap arrives as a queued event, so without this processing `live` would never shrink and
        // the loop would not end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WindowModel::waitUntilIdle() {
    // With no live worker, workersIdle would never come and the loop below would never quit.
    if (live.isEmpty())
        return;
    QEventLoop loop;
    connect(this, &WindowModel::workersIdle, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// --- Display updates ------------------------------------------------------------------

void WindowModel::onUi(std::function<void()> f) {
    app.uiQueue.post(this, std::move(f));
}

ListRows WindowModel::snapshot(ListId id) {
    // On the UI thread the list is read directly; posting and then blocking here would wait on
    // this same thread forever.
    if (QThread::currentThread() == thread())
        return list(id).rows();
    // Read through the queue of updates, so that the list is as the job's own earlier updates
    // left it, and the job waits while the UI thread runs them in its event loop (a quit,
    // a message box) rather than inside a blocked call.
    ListRows rows;
    // The semaphore starts with no permit, so acquire blocks until the posted lambda has copied
    // the rows; the captured locals stay alive until then.
    QSemaphore read;
    app.uiQueue.post(
        this,
        [this, id, &rows, &read] {
            rows = list(id).rows();
            read.release();
        },
        true);
    read.acquire();
    return rows;
}

void WindowModel::postClear(ListId id) {
    onUi([this, id] { list(id).clear(); });
}

void WindowModel::postSetRows(ListId id, ListRows rows) {
    // Mutable, so the captured rows are moved into the list instead of copied.
    onUi([this, id, rows = std::move(rows)]() mutable { list(id).setRows(std::move(rows)); });
}

void WindowModel::postAppendRows(ListId id, ListRows rows) {
    onUi([this, id, rows = std::move(rows)] { list(id).appendRows(rows); });
}

void WindowModel::postSetCell(ListId id, int row, int column, const QString& text) {
    onUi([this, id, row, column, text] { list(id).setCell(row, column, text); });
}

void WindowModel::postSetAllChecked(ListId id, bool on) {
    onUi([this, id, on] { list(id).setAllChecked(on); });
}

void WindowModel::requestEnableControls(bool on) {
    // Signals are also sent through the queue, so they stay in order with the list updates posted
    // before them.
    onUi([this, on] { Q_EMIT enableControlsRequested(on); });
}

void WindowModel::requestControlEnabled(const QString& controlName, bool on) {
    onUi([this, controlName, on] { Q_EMIT controlEnabledRequested(controlName, on); });
}

void WindowModel::requestLabel(const QString& labelName, const QString& text) {
    onUi([this, labelName, text] { Q_EMIT labelRequested(labelName, text); });
}

void WindowModel::requestButtonTimer(bool running) {
    onUi([this, running] { Q_EMIT buttonTimerRequested(running); });
}

void WindowModel::requestUpdateTotals() {
    onUi([this] { Q_EMIT updateTotalsRequested(); });
}

void WindowModel::requestOnlineTotals() {
    onUi([this] { Q_EMIT onlineTotalsRequested(); });
}

void WindowModel::requestPage(int page) {
    onUi([this, page] { Q_EMIT pageRequested(page); });
}

void WindowModel::requestMessage(const QString& text) {
    onUi([this, text] { Q_EMIT messageRequested(text); });
}

void WindowModel::requestQuit() {
    onUi([this] { Q_EMIT quitRequested(); });
}

} // namespace kv
