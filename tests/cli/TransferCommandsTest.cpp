// kelvara-cli move-offline, move-online and copy: the whole road through the core on a
// temporary volume (search, scan, listing, the job, and the scans that follow), with the
// checksum of every file at every step.

#include "core/platform/NativePath.h"
#include "core/rules/NiceSize.h"
#include "support/CliPreferences.h"
#include "support/CliProcess.h"
#include "support/CliRun.h"
#include "support/CliVolumeFixture.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "testmedia/MediaFixtures.h"

#include <csignal>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

class TransferCommands : public test::CliVolumeFixture {
protected:
    void SetUp() override {
        prefs.write("[Filters]\nskipAudio=true\n");
        add("Avid MediaFiles/MXF/1/A01.mxf", "Promo", 200000);
        add("Avid MediaFiles/MXF/1/A02.wav", "Promo", 0); // starts unticked: audio is skipped
        add("Avid MediaFiles/MXF/2/B01.mxf", "Trailer", 300000);
        add("Avid MediaFiles/MXF/2/C01.mxf", "Other", 0);
        // The editing system's database files keep a folder a media folder once its media
        // has gone offline, so that the search still finds it.
        vol.file("Avid MediaFiles/MXF/1/msmMMOB.mdb", "db");
        vol.file("Avid MediaFiles/MXF/2/msmMMOB.mdb", "db");
    }
    void add(const QString& relative, const QByteArray& project, qsizetype extra) {
        CliVolumeFixture::add(relative, project, extra, 3);
    }
};

TEST_F(TransferCommands, MoveOfflineMoveOnlineAndCopyEveryByteThroughTheCore) {
    test::CliResult r = cli({"move-offline", "--project", "promo"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("] Moved: A01.mxf\n")) << r.err.toStdString();
    // The summary counts the file the filters left unticked; the last console line names the
    // job's log.
    EXPECT_FALSE(
        logs.namedAfter(r.err, "Finished", "Moved 1 of 1 file; 1 file left by the file filters.")
            .isEmpty())
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    expectAt("Avid MediaFiles/MXF/1/A01.mxf", offline + "1/Promo/A01.mxf");
    expectAt("Avid MediaFiles/MXF/1/A02.wav", "Avid MediaFiles/MXF/1/A02.wav");

    // --all takes the file the filters leave unticked.
    r = cli({"move-offline", "--project", "Promo", "--project", "Trailer", "--all"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(logs.namedAfter(r.err, "Finished", "Moved 2 of 2 files.").isEmpty())
        << r.err.toStdString();
    expectAt("Avid MediaFiles/MXF/1/A02.wav", offline + "1/Promo/A02.wav");
    expectAt("Avid MediaFiles/MXF/2/B01.mxf", offline + "2/Trailer/B01.mxf");
    expectAt("Avid MediaFiles/MXF/2/C01.mxf", "Avid MediaFiles/MXF/2/C01.mxf");

    // A backup of the offline Trailer files, which stay where they are.
    const QString backup = vol.folder("Backup");
    r = cli({"copy", "--project", "Trailer", "--to", platform::toNative(backup)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("] Copied: B01.mxf\n")) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("] Backup: 1 file copied and verified, 0 failed, 0 already backed up.\n"))
        << r.err.toStdString();
    EXPECT_FALSE(logs.namedAfter(r.err, "Finished", "Copied 1 of 1 file.").isEmpty())
        << r.err.toStdString();
    expectAt("Avid MediaFiles/MXF/2/B01.mxf", "Backup/Trailer/B01.mxf");
    expectAt("Avid MediaFiles/MXF/2/B01.mxf", offline + "2/Trailer/B01.mxf");

    // Back online, every file: the offline project folders go with their last file.
    r = cli({"move-online", "--project", "Promo", "--project", "Trailer", "--all"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const auto& [relative, sum] : sums)
        expectAt(relative, relative);
    EXPECT_FALSE(TempTree::exists(vol.path(offline + "1/Promo/")));
    EXPECT_FALSE(TempTree::exists(vol.path(offline + "2/Trailer/")));
    EXPECT_EQ(test::entries(backup + "Trailer/"), QStringList{"B01.mxf"});
}

TEST_F(TransferCommands, FailuresEndInStatusOneAndLeaveNoPartialCopy) {
    ASSERT_EQ(cli({"move-offline", "--project", "Trailer"}).exitCode, 0);
    const QString source = offline + "2/Trailer/B01.mxf";

    // The project folder's name is taken by a file.
    const QString blocked = vol.folder("Blocked");
    vol.file("Blocked/Trailer", "a file");
    test::CliResult r = cli({"copy", "--project", "Trailer", "--to", platform::toNative(blocked)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("] Unable to write to: Trailer\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith("\nCopied 0 of 1 file.\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("] Backup: 0 files copied and verified, 1 failed, 0 already "
                               "backed up.\n"))
        << r.err.toStdString();

    // A file size limit stops the copy as a full disk would.
    if (::access("/usr/bin/prlimit", X_OK) == 0) {
        const QString backup = vol.folder("Backup");
        r = cli({"copy", "--project", "Trailer", "--to", platform::toNative(backup)},
                {"/usr/bin/prlimit", "--fsize=65536"});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("] Unkown error (27): File too large: B01.mxf\n"))
            << r.err.toStdString();
        EXPECT_EQ(test::entries(backup + "Trailer/"), QStringList{});
    }
    expectAt("Avid MediaFiles/MXF/2/B01.mxf", source);

    r = cli({"move-online", "--project", "Trailer", "--project", "Nowhere"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("kelvara-cli move-online: no such project: Nowhere"));
    // The projects found are still moved.
    expectAt("Avid MediaFiles/MXF/2/B01.mxf", "Avid MediaFiles/MXF/2/B01.mxf");
}

// On a terminal each job shows one line that is redrawn in place and taken away before any
// other line, so that what stays on the screen is what a file receives.
TEST_F(TransferCommands, OnATerminalTheProgressLineGivesWayToEveryOtherLine) {
    ASSERT_EQ(cli({"move-offline", "--project", "Trailer"}).exitCode, 0);
    const QString backup = vol.folder("Backup");
    const QList<QByteArray> copy = {"copy", platform::toNative(vol.root()), "--project", "Trailer",
                                    "--to", platform::toNative(backup)};
    test::CliProcess onTerminal(copy, {}, test::CliProcess::Errors::ToTerminal);
    const test::CliResult shown = onTerminal.wait();
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    ::unlink(platform::toNative(backup + "Trailer/B01.mxf").constData());
    const test::CliResult inFile = test::runCli(copy);
    ASSERT_EQ(inFile.exitCode, 0);
    EXPECT_FALSE(inFile.err.contains('\x1b')) << "off a terminal, only the lines";

    // What stays of each line on the screen is what follows its last "go to the start of the
    // line and clear it".
    const QByteArray clear = "\r\x1b[K";
    QList<QByteArray> screen;
    QList<QByteArray> progressLines;
    for (const QByteArray& line : shown.err.split('\n')) {
        const QList<QByteArray> drawn = line.split('\r');
        for (const QByteArray& d : drawn)
            if (d.startsWith("\x1b[K") && d.size() > 3)
                progressLines << d.mid(3);
        screen << line.mid(line.lastIndexOf(clear) < 0 ? 0 : line.lastIndexOf(clear) + 3);
    }
    EXPECT_EQ(screen.takeLast(), QByteArray()) << "the last progress line is taken away";
    // Times, and the names made of them (the manifest's, the log's), differ between the runs.
    const auto withoutTimes = [](QList<QByteArray> lines) {
        for (QByteArray& l : lines) {
            l = l.mid(l.indexOf("] ") + 1);
            for (const char* named : {" Recorded in the backup's history: ", " Job log: "})
                if (l.startsWith(named))
                    l = named;
        }
        return lines;
    };
    QList<QByteArray> expected = inFile.err.split('\n');
    expected.removeLast();
    EXPECT_EQ(withoutTimes(screen), withoutTimes(expected)) << shown.err.toStdString();

    QList<QByteArray> titles;
    for (const QByteArray& p : progressLines) {
        EXPECT_LT(p.size(), 80) << p.toStdString();
        titles << p.left(p.indexOf("  "));
    }
    EXPECT_TRUE(titles.contains("Finding media folders")) << shown.err.toStdString();
    const quint64 size = quint64(test::contents(vol.path(offline + "2/Trailer/B01.mxf")).size());
    EXPECT_TRUE(progressLines.contains("Copying files 0%  0/1 files  0 bytes of " +
                                       FileUtilities::niceSize(size).toLatin1()))
        << shown.err.toStdString();
}

// Killed in the middle of a move, kelvara-cli has printed a "Moved: " line for every file it
// moved, but for those a moment in flight.
TEST_F(TransferCommands, EveryMoveIsPrintedAsItIsMadeSoAKillLosesNoLine) {
    const QByteArray mxf = MediaFixtures::mxfWithName("Many");
    for (int i = 0; i < 3000; ++i)
        vol.file(QStringLiteral("Avid MediaFiles/MXF/3/M%1.mxf").arg(i), mxf);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    QList<QByteArray> argv{KELVARA_CLI_PATH, "move-offline", platform::toNative(vol.root()),
                           "--project", "Many"};
    std::vector<char*> pointers;
    for (QByteArray& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    QByteArray printed;
    char buffer[4096];
    bool killed = false;
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, n);
        if (!killed && printed.contains("] Moved: ")) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(err[0]);
    ::waitpid(pid, nullptr, 0);
    const qsizetype lines = printed.count("] Moved: ");
    const qsizetype moved = test::entries(vol.path(offline + "3/Many/")).size();
    EXPECT_GE(lines, 1);
    // At most the files in flight (16) and the one being printed.
    EXPECT_LE(moved - lines, 17) << moved << " moved, " << lines << " printed";
    EXPECT_EQ(moved + test::entries(vol.path("Avid MediaFiles/MXF/3/")).size(), 3000);

    // The job's log is as true: each line a file moved where it says, as many as were printed
    // (each is written before its console line).
    ASSERT_EQ(logs.paths().size(), 1);
    const QList<JobLogLine> logged = test::JobLogs::lines(logs.paths().first());
    EXPECT_GE(logged.size(), lines);
    EXPECT_LE(moved - logged.size(), 17);
    for (const JobLogLine& line : logged) {
        EXPECT_EQ(line.action, "move");
        EXPECT_TRUE(TempTree::exists(line.destination)) << line.destination.toStdString();
        EXPECT_FALSE(TempTree::exists(line.source)) << line.source.toStdString();
    }
}

TEST_F(TransferCommands, BadUsageMovesNothing) {
    const QList<QList<QByteArray>> bad = {
        {"move-offline"},
        {"move-online", "--project"},
        {"copy", "--project", "Promo"},
        {"copy", "--project", "Promo", "--to", platform::toNative(vol.path("missing"))},
        {"move-offline", "--project", "Promo", "--to", "/tmp"},
    };
    for (const QList<QByteArray>& args : bad) {
        const test::CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString() << r.err.toStdString();
    }
    for (const auto& [relative, sum] : sums)
        expectAt(relative, relative);
}

} // namespace
