#pragma once

// A job that runs until it is cancelled (or the application quits), for tests of what happens
// while a job runs. Given a title, it starts and ends its progress as a job does. Header-only.

#include "core/control/WindowModel.h"
#include "core/jobs/WorkerThread.h"
#include "core/model/ProgressSupport.h"

#include <QThread>

namespace kv::test {

class UntilCancelledWorker : public WorkerThread {
public:
    explicit UntilCancelledWorker(WindowModel& window, QString title = QString())
        : WorkerThread(window, QStringLiteral("until cancelled")), title(std::move(title)) {}

protected:
    void Run() override {
        if (!title.isEmpty())
            progress().progressStart(title, true);
        while (!progressCancelled())
            QThread::msleep(2);
        if (!title.isEmpty())
            progress().progressEnd(true);
    }

private:
    QString title;
};

} // namespace kv::test
