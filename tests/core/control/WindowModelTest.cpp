/*
 * Tests how the window model runs background jobs: workers passed to startWorker run one at a
 * time, holding ThreadLock and shown in ThreadActive, and stopWorkers cancels the running worker
 * so that a queued one never starts. Workers reach list data only through a snapshot and rows
 * posted back to the model. SleepyWorker sleeps in short steps, checking for a cancel, and logs
 * its start and end in a Journal that the test thread polls.
 */
#include "core/control/WindowModel.h"
#include "core/jobs/WorkerThread.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Worker threads add entries while the test thread calls has, so both go through the mutex.
struct Journal {
    QMutex mutex;
    QStringList entries;
    void add(const QString& e) {
        QMutexLocker lock(&mutex);
        entries << e;
    }
    bool has(const QString& e) {
        QMutexLocker lock(&mutex);
        return entries.contains(e);
    }
};

class SleepyWorker : public WorkerThread {
public:
    SleepyWorker(WindowModel& w, QString name, Journal& journal, int ms)
        : WorkerThread(w, std::move(name)), journal(journal), ms(ms) {}

protected:
    // Polling every 5 ms lets a cancel end the sleep within a few milliseconds, and the last entry
    // tells whether it was cancelled or ran out its time.
    void Run() override {
        journal.add(jobName() + ":start");
        EXPECT_EQ(theWindow.ThreadActive.load(), this);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !progressCancelled())
            QThread::msleep(5);
        journal.add(jobName() + (progressCancelled() ? ":cancelled" : ":end"));
    }

private:
    Journal& journal;
    int ms;
};

class WindowModelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The preferences file lives inside the temporary folder, so nothing outside it is touched.
    AppCore app{dir.filePath("Kelvara3.ini")};
    WindowModel model{app};
};

// "second" starts only after "first" has logged its start, so it must wait for the permit, and the
// journal must show first's end before second's start.
TEST_F(WindowModelTest, ASecondJobWaitsForTheFirstAndNeverInterleaves) {
    Journal journal;
    model.startWorker(new SleepyWorker(model, "first", journal, 150));
    ASSERT_TRUE(test::waitFor([&] { return journal.has("first:start"); }));
    model.startWorker(new SleepyWorker(model, "second", journal, 10));
    EXPECT_EQ(model.runningWorkers(), 2);
    model.waitUntilIdle();
    EXPECT_EQ(journal.entries,
              (QStringList{"first:start", "first:end", "second:start", "second:end"}));
    EXPECT_EQ(model.ThreadActive.load(), nullptr) << "the weak reference empties with the worker";
    // tryAcquire succeeds only if the permit came back; the release returns what the check took.
    EXPECT_TRUE(model.ThreadLock.tryAcquire()) << "the permit is back";
    model.ThreadLock.release();
}

// The 60 s job stays within the 5 s bound only if the cancel reaches its polling loop.
TEST_F(WindowModelTest, QuittingStopsTheRunningJobAtItsNextCheckAndTheWaitingOneNeverRuns) {
    Journal journal;
    model.startWorker(new SleepyWorker(model, "long", journal, 60000));
    ASSERT_TRUE(test::waitFor([&] { return journal.has("long:start"); }));
    model.startWorker(new SleepyWorker(model, "queued", journal, 10));
    QElapsedTimer t;
    t.start();
    model.stopWorkers();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(model.runningWorkers(), 0);
    EXPECT_EQ(journal.entries, (QStringList{"long:start", "long:cancelled"}));
}

// The finished handler copies rows as the worker ends; the checked row it posted must be in the
// list at index 1 once waitUntilIdle returns.
TEST_F(WindowModelTest, AWorkerReadsAListThroughASnapshotTakenOnTheUiThread) {
    struct Reader : WorkerThread {
        Reader(WindowModel& w) : WorkerThread(w, "reader") {}
        void Run() override {
            rows = theWindow.snapshot(ListId::MediaFolders);
            theWindow.postAppendRows(ListId::MediaFolders, {ListRow{{"/V/B/"}, {}, true}});
        }
        ListRows rows;
    };
    model.list(ListId::MediaFolders).appendRow(ListRow{{"/V/A/"}, {}, false});
    auto* reader = new Reader(model);
    ListRows seen;
    QObject::connect(reader, &QThread::finished, [&] { seen = reader->rows; });
    model.startWorker(reader);
    model.waitUntilIdle();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].cell(0), "/V/A/");
    ASSERT_EQ(model.list(ListId::MediaFolders).count(), 2);
    EXPECT_TRUE(model.list(ListId::MediaFolders).isChecked(1));
}

// Side 0 starts QuickScanOnline and marks the offline side dirty, and side 1 starts
// QuickScanOffline and marks the online side dirty.
TEST_F(WindowModelTest, RefreshFoldersRegroupsOneSideAndMarksTheOtherDirty) {
    QStringList jobs;
    QObject::connect(&model, &WindowModel::jobStarted, [&](const QString& j) { jobs << j; });
    model.RefreshFolders(0, true);
    EXPECT_TRUE(model.dirtyOffline.load());
    EXPECT_FALSE(model.dirtyOnline.load());
    model.RefreshFolders(1, true);
    EXPECT_TRUE(model.dirtyOnline.load());
    EXPECT_EQ(jobs, (QStringList{"QuickScanOnline", "QuickScanOffline"}));
}

} // namespace
