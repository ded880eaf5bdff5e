// SIGINT, SIGTERM and SIGHUP cancel kelvara-cli's running job as the window's Cancel button
// does: the job stops at its next check, a copy's hidden file goes, "Cancelled." is printed
// and the status tells the signal.

#include "core/platform/NativePath.h"
#include "support/CliPreferences.h"
#include "support/CliProcess.h"
#include "support/CliRun.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

constexpr off_t kBigSize = off_t(256) << 20;

qint64 sizeOf(const QString& path) {
    struct stat st {};
    return ::stat(platform::toNative(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

QStringList partials(const QString& folder) {
    return test::entries(folder).filter(QStringLiteral(".kelvara-copy-"));
}

// One offline media file large enough that its copy is still running when the test has seen
// its hidden file appear (sparse: it costs no disk, its copy does).
class CancelBySignal : public ::testing::Test {
protected:
    void SetUp() override {
        prefs.write("");
        source = vol.file("Avid MediaFiles/MXF/1/Big.mxf", MediaFixtures::mxfWithName("Big"));
        ASSERT_EQ(::truncate(platform::toNative(source).constData(), kBigSize), 0);
        vol.file("Avid MediaFiles/MXF/1/msmMMOB.mdb", "db");
        ASSERT_EQ(cli({"move-offline", "--project", "Big"}).exitCode, 0);
        source = vol.path("Kelvara Offline/Avid MediaFiles/MXF/1/Big/Big.mxf");
        ASSERT_EQ(sizeOf(source), qint64(kBigSize));
        backup = vol.folder("Backup");
    }
    test::CliResult cli(const QList<QByteArray>& args) { return test::runCli(withRoot(args)); }
    QList<QByteArray> withRoot(const QList<QByteArray>& args) const {
        QList<QByteArray> all{args.first(), platform::toNative(vol.root())};
        return all + args.mid(1);
    }
    QList<QByteArray> copyArgs() const {
        return withRoot({"copy", "--project", "Big", "--to", platform::toNative(backup)});
    }
    // Waits until the copy's hidden file is there; false when the copy ended first.
    bool copyRunning(const test::CliProcess& process) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (!partials(backup + "Big/").isEmpty())
                return true;
            QThread::usleep(200);
        }
        return false;
    }

    test::CliPreferences prefs;
    test::JobLogs logs;
    TempTree vol;
    QString source;
    QString backup;
};

TEST_F(CancelBySignal, ACopyStopsLeavingNoHiddenFileAndTheStatusTellsTheSignal) {
    const struct {
        QList<int> signals; // sent one after the other
        int exitCode;
    } cases[] = {
        {{SIGINT}, 130},
        {{SIGTERM}, 143},
        {{SIGHUP}, 129},
        {{SIGINT, SIGTERM, SIGINT}, 130}, // more while cancelling change nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        test::CliProcess copy(copyArgs());
        ASSERT_TRUE(copy.running());
        ASSERT_TRUE(copyRunning(copy));
        for (const int s : c.signals)
            copy.signal(s);
        const test::CliResult r = copy.wait();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        // The job's log is named after "Cancelled.", in the last line.
        EXPECT_FALSE(logs.namedAfter(r.err, "Cancelled.").isEmpty()) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Finished")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(partials(backup + "Big/"), QStringList{});
        // Nothing half done: the copy is not there, or it is whole (when the signal came
        // while it took its name).
        const qint64 copied = sizeOf(backup + "Big/Big.mxf");
        EXPECT_TRUE(copied == -1 || copied == qint64(kBigSize)) << copied;
        ::unlink(platform::toNative(backup + "Big/Big.mxf").constData());
        EXPECT_EQ(sizeOf(source), qint64(kBigSize));
    }
}

TEST_F(CancelBySignal, ASignalIgnoredWhenTheProgramStartedStaysIgnored) {
    // As under nohup: SIGHUP was ignored when kelvara-cli started, so the copy goes on.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);
    test::CliProcess copy(copyArgs());
    ::sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(copyRunning(copy));
    copy.signal(SIGHUP);
    const test::CliResult r = copy.wait();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(logs.namedAfter(r.err, "Finished", "Copied 1 of 1 file.").isEmpty())
        << r.err.toStdString();
    EXPECT_EQ(sizeOf(backup + "Big/Big.mxf"), qint64(kBigSize));
}

} // namespace
