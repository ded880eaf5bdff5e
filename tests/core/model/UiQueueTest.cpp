#include "core/model/UiQueue.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using kv::UiQueue;

namespace {

// Counts the queued calls the queue receives: one for many updates is the point of it.
struct QueuedCalls : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

TEST(UiQueue, RunsAJobsUpdatesInTheirOrderOnTheUiThreadWithFewEvents) {
    UiQueue queue;
    QueuedCalls calls;
    queue.installEventFilter(&calls);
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
    job->wait();
    delete job;
    EXPECT_TRUE(seen.isEmpty()) << "nothing runs on the job's thread";
    ASSERT_TRUE(kv::test::waitFor([&] { return seen.size() == 1000; }));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(seen[i], QString::number(i));
    EXPECT_TRUE(allOnUiThread);
    EXPECT_EQ(calls.count, 1) << "one event for the thousand updates";
}

TEST(UiQueue, AReadMadeNowFromAJobRunsAfterTheJobsEarlierUpdatesWithoutGathering) {
    UiQueue queue;
    QObject context;
    QStringList seen;
    QThread* job = QThread::create([&] {
        queue.post(&context, [&] { seen << "earlier"; });
        queue.post(
            &context, [&] { seen << "read"; }, true);
    });
    job->start();
    job->wait();
    delete job;
    QCoreApplication::processEvents(); // one pass: no waiting for the gathering
    EXPECT_EQ(seen, (QStringList{"earlier", "read"}));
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
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (seen.contains("from the job"))
                box.quit();
        });
        closer.start(5);
        QTimer::singleShot(10000, &box, &QEventLoop::quit); // in case it never comes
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
