/*
 * Tests how ProgressSupport turns a job's reports into the signals a progress display receives:
 * their order, how console lines are batched, what happens at the end of a job, and how
 * cancellation works. Display records every signal as one string in a single log, so each test can
 * compare the exact sequence the UI thread saw. runOnThread runs the job on its own QThread and
 * keeps the event loop going while it waits. It then flushes the AppCore's uiQueue, so every
 * posted update has arrived before the assertions run. The fixture members are built in
 * declaration order: the temporary folder, then AppCore on a settings file inside it, then
 * ProgressSupport on that core, then Display on the progress object.
 */
#include "core/model/ProgressSupport.h"
#include "core/model/AppCore.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using kv::AppCore;
using kv::ProgressSupport;

namespace {

// Everything the progress display would show, in the order it arrived on the UI thread.
struct Display {
    explicit Display(ProgressSupport& p) {
        QObject::connect(&p, &ProgressSupport::jobTitleChanged,
                         [this](const QString& t) { log << "title:" + t; });
        QObject::connect(&p, &ProgressSupport::messageChanged,
                         [this](const QString& t) { log << "message:" + t; });
        QObject::connect(&p, &ProgressSupport::percentChanged,
                         [this](int v) { log << "percent:" + QString::number(v); });
        QObject::connect(&p, &ProgressSupport::cancelEnabledChanged,
                         [this](bool on) { log << (on ? "cancel:on" : "cancel:off"); });
        QObject::connect(&p, &ProgressSupport::consoleLineAdded,
                         [this](const QString& line, const QString& path, bool) {
                             // Keeps only the text after the "] " that closes the time stamp, so
                             // tests compare messages without the clock; "[time] Moved: A.mxf"
                             // becomes "Moved: A.mxf".
                             lines << line.mid(line.indexOf("] ") + 2);
                             // A non-empty path is appended after "@"; a line with no path logs as
                             // "line:text" alone.
                             log << "line:" + lines.last() + (path.isEmpty() ? "" : "@" + path);
                         });
        QObject::connect(&p, &ProgressSupport::onlineTotalsRequested,
                         [this] { log << "onlineTotals"; });
        QObject::connect(&p, &ProgressSupport::jobEnded, [this](bool cancelled) {
            log << (cancelled ? "ended:cancelled" : "ended:finished");
        });
    }
    QStringList log;
    QStringList lines;
};

class ProgressSupportTest : public ::testing::Test {
protected:
    // Runs f on a thread of its own, as a job; once it ended, what it reported is shown, as
    // the window model shows it when it reaps a job.
    void runOnThread(const std::function<void()>& f) {
        QThread* t = QThread::create(f);
        t->start();
        // wait(5) returns false until the thread has finished; processing events between the waits
        // lets timers and queued calls on this thread run while the job is still going.
        while (!t->wait(5))
            QCoreApplication::processEvents();
        // Runs whatever the queue still holds after the thread ended, so the log is complete
        // without waiting for the queue's own gathering.
        app.uiQueue.flush();
        delete t;
    }

    QTemporaryDir dir;
    // dir is declared before app, so the folder for the settings file exists when AppCore is
    // built.
    AppCore app{dir.filePath("Kelvara3.ini")};
    ProgressSupport progress{app};
    Display display{progress};
};

TEST_F(ProgressSupportTest, ConsoleLinesCarryTheTimeAndThePath) {
    const QString line = ProgressSupport::consoleLine(QStringLiteral("Moved: A.mxf"));
    EXPECT_TRUE(line.startsWith(u'['));
    EXPECT_TRUE(line.endsWith(QStringLiteral("] Moved: A.mxf")));
    progress.progressEvent(QStringLiteral("Moved: A.mxf"), QStringLiteral("/V/A.mxf"));
    QCoreApplication::processEvents();
    EXPECT_EQ(display.log, QStringList{"line:Moved: A.mxf@/V/A.mxf"});
}

TEST_F(ProgressSupportTest, UpdatesFromAWorkerArriveInTheOrderTheyWereMade) {
    runOnThread([&] {
        progress.progressStart(QStringLiteral("Scanning Media Folders"), true);
        for (int i = 0; i < 200; ++i) {
            progress.progressPercent(i / 200.0, QString::number(i));
            progress.progressEvent(QString::number(i));
        }
    });
    // Two entries from the start (title and cancel:on), then three per step: percent, message,
    // line. The percent entry of step i sits at 2 + 3 * i.
    ASSERT_EQ(display.log.size(), 2 + 200 * 3);
    EXPECT_EQ(display.log[0], "title:Scanning Media Folders");
    EXPECT_EQ(display.log[1], "cancel:on");
    for (int i = 0; i < 200; ++i) {
        // For i = 1 the message is at index 6 and the line at index 7, both after that step's
        // percent at index 5.
        EXPECT_EQ(display.log[2 + 3 * i + 1], "message:" + QString::number(i));
        EXPECT_EQ(display.log[2 + 3 * i + 2], "line:" + QString::number(i));
    }
}

// A job's lines that follow each other reach the UI thread as one batch (one insertion into
// the console for thousands of lines); any other update between them starts a new batch, so
// the order holds.
TEST_F(ProgressSupportTest, LinesThatFollowEachOtherArriveAsOneBatchInTheirPlace) {
    // consoleLinesAdded is connected only here, so batches are counted separately from the
    // per-line consoleLineAdded that Display logs.
    QList<int> batchSizes;
    QStringList batchLines;
    QObject::connect(&progress, &ProgressSupport::consoleLinesAdded,
                     [&](const kv::ConsoleLines& lines) {
                         batchSizes << int(lines.size());
                         for (const kv::ConsoleLine& l : lines)
                             batchLines << l.text.mid(l.text.indexOf("] ") + 2) + "@" + l.filePath +
                                               (l.failure ? "!" : "");
                     });
    runOnThread([&] {
        for (int i = 0; i < 3000; ++i)
            progress.progressEvent("Moved: " + QString::number(i), "/V/" + QString::number(i));
        progress.progressPercent(0.5, "half");
        progress.progressEvent("Locked File: x", "/V/x", true);
    });
    // The 3000 lines in a row form one batch; the percent update in between closes it, so the
    // locked-file line arrives as a second batch of one.
    EXPECT_EQ(batchSizes, (QList<int>{3000, 1}));
    ASSERT_EQ(batchLines.size(), 3001);
    EXPECT_EQ(batchLines[0], "Moved: 0@/V/0");
    EXPECT_EQ(batchLines[2999], "Moved: 2999@/V/2999");
    EXPECT_EQ(batchLines[3000], "Locked File: x@/V/x!");
    // Each line is also given on its own, and the percent keeps its place between them.
    ASSERT_EQ(display.log.size(), 3003);
    EXPECT_EQ(display.log[3000], "percent:50");
    EXPECT_EQ(display.log[3002], "line:Locked File: x@/V/x");
}

TEST_F(ProgressSupportTest, ACancelledJobEndsWithCancelledAndKeepsItsJobCode) {
    // With a zero end pause, progressEnd does not hold the worker back.
    progress.setEndPauseMilliseconds(0);
    // whatFunction holds the job code; it is set before the job, so the test can check that a
    // cancelled end leaves it unchanged.
    app.whatFunction = kv::JobFindMediaFolders;
    runOnThread([&] {
        progress.progressStart(QStringLiteral("Finding Media Folders"), true);
        // The cancel request is made on the job's own thread, and progressCancelled sees it at
        // once.
        progress.cancel();
        EXPECT_TRUE(progress.progressCancelled());
        progress.progressEnd(true);
    });
    EXPECT_EQ(display.lines, QStringList{"Cancelled."});
    EXPECT_TRUE(display.log.contains("percent:0"));
    // For a cancelled job, progressEnd(true) logs the "Cancelled." line, then clears the message
    // and title, resets percent to 0, disables Cancel and emits jobEnded(true).
    EXPECT_EQ(display.log.mid(display.log.size() - 6),
              (QStringList{"line:Cancelled.", "message:", "title:", "percent:0", "cancel:off",
                           "ended:cancelled"}));
    EXPECT_EQ(app.whatFunction.load(), kv::JobFindMediaFolders);

    // Called here on the UI thread, after the cancelled job has ended.
    progress.progressStart(QStringLiteral("Next"), true);
    EXPECT_FALSE(progress.progressCancelled()) << "a new job clears the cancel request";
}

TEST_F(ProgressSupportTest, AJobWithACodeEndsWithFinishedAndTheCodeIsCleared) {
    // Each case gives a job code, whether a "Finished" line is expected, and whether online totals
    // are requested; only JobNone has no Finished line, and only JobAnalyseOnline asks for totals.
    struct Case {
        int job;
        bool finishedLine;
        bool onlineTotals;
    } cases[] = {{kv::JobNone, false, false},
                 {kv::JobFindMediaFolders, true, false},
                 {kv::JobAnalyseOnline, true, true},
                 {kv::JobCopy, true, false}};
    progress.setEndPauseMilliseconds(0);
    for (const Case& c : cases) {
        display.log.clear();
        display.lines.clear();
        app.whatFunction = c.job;
        runOnThread([&] { progress.progressEnd(true); });
        EXPECT_EQ(display.lines.contains("Finished"), c.finishedLine) << c.job;
        EXPECT_EQ(display.log.contains("onlineTotals"), c.onlineTotals) << c.job;
        // Percent reaches 100 before it is finally reset to 0.
        EXPECT_LT(display.log.indexOf("percent:100"), display.log.lastIndexOf("percent:0"));
        EXPECT_FALSE(display.log.contains("cancel:off")) << "flag true keeps Cancel as it is";
        EXPECT_EQ(display.log.last(), "ended:finished") << c.job;
        EXPECT_EQ(app.whatFunction.load(), kv::JobNone);
    }
    // Called with false, progressEnd disables Cancel just before ending; whatFunction is already
    // JobNone from the last case.
    runOnThread([&] { progress.progressEnd(false); });
    EXPECT_EQ(display.log.mid(display.log.size() - 2),
              (QStringList{"cancel:off", "ended:finished"}));
}

TEST_F(ProgressSupportTest, TheEndPauseSleepsTheWorkerNeverTheUiThread) {
    progress.setEndPauseMilliseconds(300);
    QElapsedTimer t;
    t.start();
    int ticksDuringPause = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticksDuringPause; });
    ticker.start(10);
    runOnThread([&] { progress.progressEnd(true); });
    // runOnThread returns only after the worker's 300 ms pause; the bound of 290 leaves room for
    // timer granularity.
    EXPECT_GE(t.elapsed(), 290);
    // A 10 ms ticker firing at least 10 times shows this thread kept handling events throughout
    // the pause.
    EXPECT_GE(ticksDuringPause, 10) << "the UI thread went on handling events";

    t.restart();
    progress.progressEnd(true);
    EXPECT_LT(t.elapsed(), 200) << "called on the UI thread, no pause";

    // Quitting cuts the pause short: the job is not kept from stopping.
    progress.setEndPauseMilliseconds(60000);
    QThread* job = QThread::create([&] { progress.progressEnd(true); });
    job->start();
    // The 50 ms sleep gives the job time to enter its 60-second pause before quitting is set.
    QThread::msleep(50);
    t.restart();
    app.mQuitting = true;
    EXPECT_TRUE(job->wait(5000));
    // The pause must end within a second of mQuitting being set, not after 60 seconds.
    EXPECT_LT(t.elapsed(), 1000);
    delete job;
}

TEST_F(ProgressSupportTest, QuittingCountsAsACancelRequest) {
    EXPECT_FALSE(progress.progressCancelled());
    // Without any job or cancel() call, setting mQuitting alone makes progressCancelled true.
    app.mQuitting = true;
    EXPECT_TRUE(progress.progressCancelled());
}

} // namespace
