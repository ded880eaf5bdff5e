#pragma once

#include "core/jobs/WorkerThread.h"

#include <QString>

#include <chrono>

namespace kv {

// The job that checks a backup folder against its ASC MHL history: it reads every file the
// history records and compares it with the size and hashes recorded for it. Each file that
// does not match, and each fault of the history itself, is a console line; the job ends with
// a count and leaves what it found in the window state (lastVerification). Only reads.
class VerifyBackupThread : public WorkerThread {
    Q_OBJECT
public:
    // folder: the backup folder, the root of the history (ending with "/").
    VerifyBackupThread(WindowState& window, QString folder);

protected:
    void Run() override;

private:
    using Clock = std::chrono::steady_clock;

    QString folder;
    Clock::time_point lastShown;
};

} // namespace kv
