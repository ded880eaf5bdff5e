/*
 * Starts the window's jobs as worker threads and tracks each one in live until it is deleted. Each
 * job starter emits jobStarted, then passes a new worker to startWorker. startWorker queues reap
 * for the worker's finished signal. reap takes the worker out of live, flushes the UI queue,
 * deletes the worker and emits workersIdle once none is left. waitUntilIdle waits for that signal.
 * stopWorkers sets the quit flag and processes events until reap has emptied live.
 */
#include "core/control/WindowModel.h"

#include "core/base/NumberText.h"
#include "core/jobs/FindMediaFoldersThread.h"
#include "core/jobs/ListProjectsThread.h"
#include "core/jobs/MoveMediaThread.h"
#include "core/jobs/ScanFoldersThread.h"
#include "core/jobs/UndoMovesThread.h"
#include "core/jobs/VerifyBackupThread.h"
#include "core/jobs/WorkerThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

namespace kv {

WindowModel::WindowModel(AppCore& app, QObject* parent) : WindowState(app, parent) {
    // A refresh request from WindowState starts a rescan of the side it names.
    connect(this, &WindowState::refreshFoldersRequested, this, &WindowModel::RefreshFolders);
}

WindowModel::~WindowModel() {
    // Each worker was built with *this, so the ones still running are stopped here before the
    // model goes away.
    if (!live.isEmpty())
        stopWorkers();
}

// --- Jobs -----------------------------------------------------------------------------

void WindowModel::FindMediaFolders(bool makeOfflineFolders) {
    Q_EMIT jobStarted(QStringLiteral("FindMediaFolders"));
    startWorker(new FindMediaFoldersThread(*this, makeOfflineFolders));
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

void WindowModel::MoveMedia(int mode, ListId theList, bool copyMode, const QString& destFolder,
                            const TransferOptions& options) {
    MoveMedia(mode, QVector<ListId>{theList}, copyMode, destFolder, options);
}

void WindowModel::MoveMedia(int mode, const QVector<ListId>& lists, bool copyMode,
                            const QString& destFolder, const TransferOptions& options) {
    Q_EMIT jobStarted(QStringLiteral("MoveMedia"));
    // The selection as it is now: the lists are disabled while the job runs.
    QVector<MoveMediaThread::SelectedRow> selected;
    quint64 total = 0;
    // Each checked row adds its tag 1, its cell 0 and the number read from its cell 1. total adds
    // each list's sumColumn(1, true).
    for (const ListId theList : lists) {
        const CheckListModel& rows = list(theList);
        for (const ListRow& r : rows.rows())
            if (r.checked)
                selected.append({r.tag(1), r.cell(0), leadingUInt64(r.cell(1))});
        total += rows.sumColumn(1, true);
    }
    startWorker(new MoveMediaThread(*this, mode, copyMode, destFolder, std::move(selected), total,
                                    options));
}

void WindowModel::UndoMoves(const QString& logPath, const TransferOptions& options) {
    Q_EMIT jobStarted(QStringLiteral("UndoMoves"));
    // Both sides are marked dirty before the worker starts, since undone moves may change either
    // side.
    dirtyOnline = true;
    dirtyOffline = true;
    startWorker(new UndoMovesThread(*this, logPath, options));
}

void WindowModel::RefreshFolders(int side, bool quick) {
    if (side == 0) {
        ScanOnlineFolders(quick);
        // Only the scanned side is regrouped now; the other side is marked dirty for later.
        dirtyOffline = true;
    } else {
        ScanOfflineFolders(quick);
        dirtyOnline = true;
    }
}

void WindowModel::VerifyBackup(const QString& folder) {
    Q_EMIT jobStarted(QStringLiteral("VerifyBackup"));
    startWorker(new VerifyBackupThread(*this, folder));
}

// --- Workers --------------------------------------------------------------------------

void WindowModel::startWorker(WorkerThread* worker) {
    live.append(worker);
    connect(
        worker, &QThread::finished, this, [this, worker] { reap(worker); }, Qt::QueuedConnection);
    worker->start();
}

void WindowModel::reap(WorkerThread* worker) {
    // A worker that is no longer in live has already been reaped, so a repeated call does nothing.
    if (!live.contains(worker))
        return;
    // The thread is waited for before the worker is deleted, even though finished has already been
    // emitted.
    worker->wait();
    live.removeOne(worker);
    // What the job reported is shown before it counts as ended, and before its permit is
    // given back; it is out of `live` first, so that an update that quits finds it gone.
    app.uiQueue.flush();
    // Deleting the worker releases ThreadLock, so the next job can take it.
    delete worker;
    if (live.isEmpty())
        Q_EMIT workersIdle();
}

void WindowModel::stopWorkers() {
    app.mQuitting = true;
    while (!live.isEmpty()) {
        // Only reap shrinks live. Processing events lets the queued reap calls run; without that
        // the loop would never end.
        live.first()->wait(10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WindowModel::waitUntilIdle() {
    if (live.isEmpty())
        return;
    QEventLoop loop;
    connect(this, &WindowModel::workersIdle, &loop, &QEventLoop::quit);
    // Returns once workersIdle is emitted; user input is held back meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kv
