#pragma once

#include "core/rules/JobLogLine.h"

#include <QMutex>
#include <QString>

namespace kv {

// The log file of one job that moves or copies files: the header line, then a line for each
// file as the job is done with it, each written to the file at once (a job that is killed
// leaves a true log of what it did). Logs lie in folder(), one file per job, named after the
// time the job started so that they sort by it: "2025-03-01_094207.123Z_copy.tsv" (UTC).
class JobLog {
public:
    // Creates a new log for a job of this kind ("move-offline", "move-online", "copy",
    // "undo"), making its folder when it is missing. See isOpen() and error().
    explicit JobLog(const QString& kind);
    ~JobLog();
    JobLog(const JobLog&) = delete;
    JobLog& operator=(const JobLog&) = delete;

    bool isOpen() const { return fd >= 0; }
    // Why the log could not be made or written: the system's error, or 0.
    int error() const { return failure; }
    const QString& path() const { return filePath; }

    // Adds the line, its time set to now when empty. Callable from any thread.
    void add(JobLogLine line);

    // $XDG_STATE_HOME/Kelvara/, or ~/.local/state/Kelvara/ when it is not set (or not an
    // absolute path).
    static QString folder();

private:
    void write(const QByteArray& bytes);

    QMutex mutex;
    int fd = -1;
    int failure = 0;
    QString filePath;
};

} // namespace kv
