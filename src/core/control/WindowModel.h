#pragma once

#include "core/model/TransferOptions.h"
#include "core/model/WindowState.h"

#include <QObject>
#include <QString>
#include <QVector>

namespace kv {

class WorkerThread;

// The window's state with what starts its jobs: the GUI window and the command-line tool
// both drive one of these. Jobs are started on the UI thread, run one at a time (each takes
// ThreadLock first), and are deleted on the UI thread once finished.
class WindowModel : public WindowState {
    Q_OBJECT
public:
    explicit WindowModel(AppCore& app, QObject* parent = nullptr);
    ~WindowModel() override;

    // --- Jobs (called on the UI thread) -------------------------------------------------
    // Without makeOfflineFolders the search writes nothing: the offline folders' paths are
    // only computed (an inventory, or a dry run).
    void FindMediaFolders(bool makeOfflineFolders = true);
    void ScanOnlineFolders(bool quick);
    void ScanOfflineFolders(bool quick);
    // Rebuilds a side's file list from the checked rows of its project list.
    void ListProjects(int side);
    // mode 0 move offline, 1 move online, 2 copy into destFolder: the checked rows of the
    // file list, as they are now, are moved from one side's dictionary to the other's, or
    // copied (the dictionaries stay as they are).
    void MoveMedia(int mode, ListId theList, bool copyMode, const QString& destFolder,
                   const TransferOptions& options = {});
    // The same over the checked rows of several lists, in their order (a copy of both sides).
    void MoveMedia(int mode, const QVector<ListId>& lists, bool copyMode, const QString& destFolder,
                   const TransferOptions& options);
    // Moves the files a move job's log records as moved back where they came from (see
    // UndoMovesThread); both sides are marked dirty.
    void UndoMoves(const QString& logPath, const TransferOptions& options);
    // After a move from a side: regroup that side (quick) and mark the other side dirty.
    void RefreshFolders(int side, bool quick);
    // Checks a backup folder against its ASC MHL history (lastVerification holds the result).
    void VerifyBackup(const QString& folder);

    // Takes ownership of a worker, starts it, and deletes it on the UI thread once it has
    // finished (its destructor releases ThreadLock).
    void startWorker(WorkerThread* worker);
    int runningWorkers() const { return int(live.size()); }
    // Quitting: sets mQuitting and waits until every worker has stopped at its next check,
    // handling the UI thread's events meanwhile. Never kills a thread.
    void stopWorkers();
    // Runs the UI thread's events until no worker is left (command-line tool and tests).
    void waitUntilIdle();

Q_SIGNALS:
    // A job was asked for (emitted by the job starters; tests and the GUI may watch it).
    void jobStarted(const QString& jobName);
    void workersIdle();

private:
    void reap(WorkerThread* worker);

    QVector<WorkerThread*> live;
};

} // namespace kv
