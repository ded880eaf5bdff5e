/*
 * Tests OrderedWork<int>, which runs submitted tasks and hands their results back in the order
 * they were submitted. runAll drives it as a job does: whenever the work is full it takes the
 * oldest result before submitting more, and it drains the rest at the end. The tests check
 * ordering under random delays. They also check that quick tasks stay on the caller's thread while
 * slow ones move to a pool, and that a task's exception comes out only of the takeNext for that
 * task.
 */
#include "core/base/OrderedWork.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

using kv::OrderedWork;

namespace {

// Submits n tasks the way a job does (taking the oldest result while full) and returns the
// results in the order they were taken.
template <typename Task> std::vector<int> runAll(OrderedWork<int>& work, int n, Task task) {
    std::vector<int> taken;
    for (int i = 0; i < n; ++i) {
        while (work.full())
            taken.push_back(work.takeNext());
        work.submit([i, &task] { return task(i); });
    }
    while (!work.empty())
        taken.push_back(work.takeNext());
    return taken;
}

} // namespace

TEST(OrderedWork, HandsBackResultsInSubmissionOrderWhateverOrderTheTasksFinishIn) {
    OrderedWork<int> work(8);
    // A fixed seed gives the same delays, up to 2999 µs, on every run.
    std::mt19937 random(7);
    std::vector<int> delays(200);
    for (int& d : delays)
        d = int(random() % 3000);
    // The mutex guards finished, which tasks may push to from several threads at once.
    std::mutex mutex;
    std::vector<int> finished;
    const std::vector<int> taken = runAll(work, 200, [&](int i) {
        QThread::usleep(delays[size_t(i)]);
        std::lock_guard lock(mutex);
        finished.push_back(i);
        return i * 10;
    });
    ASSERT_EQ(taken.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(taken[size_t(i)], i * 10);
    EXPECT_FALSE(std::is_sorted(finished.begin(), finished.end()))
        << "the tasks really ran side by side, finishing out of order";
    EXPECT_FALSE(work.runsInline());
}

TEST(OrderedWork, QuickTasksRunOnTheJobsThreadAndSlowOnesOnThePool) {
    OrderedWork<int> work(4);
    const QThread* job = QThread::currentThread();
    std::set<const QThread*> quickThreads, slowThreads;
    // One work object serves both batches: it runs inline after tasks that return at once, and the
    // 2 ms tasks then move it to the pool.
    runAll(work, 50, [&](int) {
        quickThreads.insert(QThread::currentThread());
        return 0;
    });
    EXPECT_EQ(quickThreads, std::set<const QThread*>{job});
    EXPECT_TRUE(work.runsInline());

    std::mutex mutex;
    runAll(work, 40, [&](int) {
        QThread::msleep(2);
        std::lock_guard lock(mutex);
        slowThreads.insert(QThread::currentThread());
        return 0;
    });
    EXPECT_FALSE(work.runsInline());
    EXPECT_GT(slowThreads.size(), 1u) << "slow tasks overlap on the pool";
}

TEST(OrderedWork, ATasksExceptionReachesTheJobWhenItsResultIsTakenAndTheOthersStillFinish) {
    OrderedWork<int> work(4);
    // Atomic because tasks may run on pool threads.
    std::atomic<int> ran{0};
    for (int i = 0; i < 6; ++i)
        work.submit([i, &ran] {
            QThread::msleep(1);
            ++ran;
            if (i == 2)
                throw std::runtime_error("failed");
            return i;
        });
    EXPECT_EQ(work.takeNext(), 0);
    EXPECT_EQ(work.takeNext(), 1);
    // The third result, task 2's, rethrows its exception; the results after it are unaffected, and
    // ran shows that all six tasks ran.
    EXPECT_THROW(work.takeNext(), std::runtime_error);
    EXPECT_EQ(work.takeNext(), 3);
    EXPECT_EQ(work.takeNext(), 4);
    EXPECT_EQ(work.takeNext(), 5);
    EXPECT_EQ(ran.load(), 6);
}
