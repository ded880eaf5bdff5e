#pragma once

#include "core/jobs/JobLog.h"
#include "core/jobs/WorkerThread.h"
#include "core/model/TransferOptions.h"
#include "core/platform/NoReplaceRename.h"
#include "core/rules/JobLogLine.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

namespace kv {

// The job that undoes a move job from its log: every file the log records as moved is moved
// back to the path it came from, the last one moved first, by the rules of a move: a rename
// that never replaces a file (a name taken there gives the file its next free "N_" name,
// which its line says) and never turns into a copy, its folder made again when it has gone.
// A file that is no longer where the log says, or no longer of the size it was moved with, is
// left where it is and reported. It writes a log of its own (whose undo moves the files
// again). A dry run decides every file the same way and only records it in the plan.
class UndoMovesThread : public WorkerThread {
    Q_OBJECT
public:
    UndoMovesThread(WindowState& window, QString logPath, TransferOptions options);

    // What a job log holds: the lines of the files it moved, and how many it copied or
    // re-verified. error: the system's error when it cannot be read; notALog: its first line
    // is no job log's header.
    struct LogContents {
        int error = 0;
        bool notALog = false;
        QVector<JobLogLine> moves;
        int copies = 0;
    };
    static LogContents readLog(const QString& path);

protected:
    void Run() override;

private:
    // Moves one file back; false when it was reported as failed.
    bool moveBack(const JobLogLine& line, int counter, int total);
    void fail(const JobLogLine& line, const QString& text, const QString& path);

    const QString logPath;
    const TransferOptions options;
    platform::NoReplaceRename rename;
    std::unique_ptr<JobLog> log;
    QSet<QString> planned;    // a dry run's destinations so far
    QSet<QString> placedInto; // folders that received files: flushed at the end
    TransferResult counts;
    bool errors = false;
};

} // namespace kv
