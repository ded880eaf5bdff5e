#include "app/UiQueue.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using kv::UiQueue;

namespace {

// Counts the events the queue receives: one for many updates is the point of it.
struct EventCounter : QObject {
    int events = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MetaCall || e->type() == QEvent::Timer)
            ++events;
        return false;
    }
};

TEST(UiQueue, RunsAJobsUpdatesInTheirOrderOnTheUiThreadWithFewEvents) {
    UiQueue queue;
    EventCounter counter;
    queue.installEventFilter(&counter);
    QObject first, second; // updates for two objects keep one order
    QStringList seen;
    bool allOnUiThread = true;
    QThread* job = QThread::create([&] {
        for (int i = 0; i < 1000; ++i)
            queue.post(i % 2 ? &first : &second, [&, i] {
                allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
                seen << QString::number(i);
            });
    });
    job->start();
    while (!job->wait(1))
        QCoreApplication::processEvents();
    queue.flush(); // as the window model does once a job ended
    delete job;
    ASSERT_EQ(seen.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(seen[i], QString::number(i));
    EXPECT_TRUE(allOnUiThread);
    EXPECT_LT(counter.events, 200) << "not an event for each update";
}

TEST(UiQueue, AnUpdateMadeOnTheUiThreadRunsOnTheNextPassOfTheEventLoop) {
    UiQueue queue;
    QObject context;
    int runs = 0;
    queue.post(&context, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(UiQueue, DropsTheUpdatesOfAnObjectThatIsGone) {
    UiQueue queue;
    auto gone = std::make_unique<QObject>();
    QObject kept;
    QStringList seen;
    queue.post(gone.get(), [&] { seen << "gone"; });
    queue.post(&kept, [&] { seen << "kept"; });
    gone.reset();
    queue.flush();
    EXPECT_EQ(seen, QStringList{"kept"});
}

// An update that runs an event loop of its own (a message box) while the job goes on: the
// updates after it may run inside that loop, but only in their order, never before it.
TEST(UiQueue, UpdatesRunInsideAnUpdatesOwnEventLoopKeepTheirOrder) {
    UiQueue queue;
    QObject context;
    QStringList seen;
    QThread* job = QThread::create([&] { queue.post(&context, [&] { seen << "from the job"; }); });
    queue.post(&context, [&] {
        seen << "box opens";
        job->start(); // the job reports while the box is open
        QEventLoop box;
        QTimer::singleShot(200, &box, &QEventLoop::quit);
        box.exec();
        seen << "box closed";
    });
    queue.post(&context, [&] { seen << "after"; });
    ASSERT_TRUE(kv::test::waitFor([&] { return seen.size() == 4; }));
    job->wait();
    delete job;
    EXPECT_EQ(seen, (QStringList{"box opens", "after", "from the job", "box closed"}));
}

} // namespace
