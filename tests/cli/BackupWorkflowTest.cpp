// The workflows around kelvara-cli's moves and backups, as a script runs them: previews that
// change nothing and show what the run then does, undoing a move from its job log, verified
// backups that a second run re-verifies, and kelvara-cli verify on a damaged backup.

#include "core/mhl/HistoryReader.h"
#include "core/platform/NativePath.h"
#include "core/rules/JobLogLine.h"
#include "support/CliPreferences.h"
#include "support/CliRun.h"
#include "support/CliVolumeFixture.h"
#include "support/FileBytes.h"
#include "support/JobLogs.h"
#include "support/TempTree.h"
#include "support/TreeWalk.h"
#include "testmedia/MediaFixtures.h"

#include "core/mhl/MhlTestTools.h"

#include <QSet>

#include <map>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kv;
using test::TempTree;

namespace {

// Every entry under a folder with its kind, size and modification time, sorted.
QStringList listing(const QString& root) {
    QStringList list;
    test::walkTree(root, [&](const QString& rel, const struct stat& st, int) {
        list << rel + QStringLiteral(" %1 %2 %3.%4")
                          .arg(st.st_mode & S_IFMT)
                          .arg(qint64(st.st_size))
                          .arg(qint64(st.st_mtim.tv_sec))
                          .arg(qint64(st.st_mtim.tv_nsec));
    });
    list.sort();
    return list;
}

class BackupWorkflow : public test::CliVolumeFixture {
protected:
    void SetUp() override {
        prefs.write("");
        add("Avid MediaFiles/MXF/1/A01.mxf", "Promo", 200000);
        add("Avid MediaFiles/MXF/1/B01.mxf", "Promo", 1000);
        add("Avid MediaFiles/MXF/2/A01.mxf", "Promo", 300000); // the same name elsewhere
        add("Avid MediaFiles/MXF/2/C01.mxf", "Other", 0);
        vol.file("Avid MediaFiles/MXF/1/msmMMOB.mdb", "db");
        vol.file("Avid MediaFiles/MXF/2/msmMMOB.mdb", "db");
    }
    void add(const QString& relative, const QByteArray& project, qsizetype extra) {
        CliVolumeFixture::add(relative, project, extra, 7);
    }
    // Runs the command with --dry-run, then without; checks that the preview changed
    // nothing and wrote no log, and that its lines are what the run then did, by its log.
    void previewThenRun(const QList<QByteArray>& args, const char* action) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const QStringList before = listing(vol.root());
        const QStringList logsBefore = logs.paths();
        const test::CliResult preview = cli(args + QList<QByteArray>{"--dry-run"});
        EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
        EXPECT_EQ(listing(vol.root()), before) << "the preview touched the tree";
        EXPECT_EQ(logs.paths(), logsBefore) << "the preview wrote a log";
        QList<QByteArray> planned = preview.out.split('\n');
        ASSERT_EQ(planned.takeLast(), QByteArray());
        const QByteArray totals = planned.takeLast();
        EXPECT_TRUE(totals.startsWith("would ")) << totals.toStdString();

        const test::CliResult run = cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString log = logs.namedAfter(run.err, "Finished",
                                            run.err.split('\n').value(run.err.count('\n') - 1));
        ASSERT_FALSE(log.isEmpty()) << run.err.toStdString();
        QList<QByteArray> done;
        for (const JobLogLine& line : test::JobLogs::lines(log))
            done << escaped(line.source) + '\t' + escaped(line.destination) + '\t' +
                        (line.action == "verify" ? "already backed up" : action);
        EXPECT_EQ(planned, done);
        EXPECT_FALSE(planned.isEmpty());
    }
    static QByteArray escaped(const QString& path) {
        return platform::toNative(path).replace('\\', "\\\\").replace('\t', "\\t");
    }
};

TEST_F(BackupWorkflow, APreviewPrintsWhatTheRunThenDoesAndTouchesNothing) {
    // On a volume never searched: not even the offline folders are made by the preview.
    previewThenRun({"move-offline", "--project", "Promo"}, "move");
    expectAt("Avid MediaFiles/MXF/2/A01.mxf", offline + "2/Promo/A01.mxf");

    // Two offline files of one name go into one project folder of the backup, where a third
    // file of that name lies already: the "N_" names of the run itself.
    const QString backup = vol.folder("Backup");
    vol.file("Backup/Promo/B01.mxf", "another");
    previewThenRun({"copy", "--project", "Promo", "--to", platform::toNative(backup)}, "copy");
    EXPECT_EQ(QSet<QByteArray>({test::checksum(vol.path("Backup/Promo/A01.mxf")),
                                test::checksum(vol.path("Backup/Promo/1_A01.mxf"))}),
              QSet<QByteArray>(
                  {sums["Avid MediaFiles/MXF/1/A01.mxf"], sums["Avid MediaFiles/MXF/2/A01.mxf"]}));
    expectAt("Avid MediaFiles/MXF/1/B01.mxf", "Backup/Promo/1_B01.mxf");
    // Run again, the copies are found there.
    previewThenRun({"copy", "--project", "Promo", "--to", platform::toNative(backup)}, "copy");

    previewThenRun({"move-online", "--project", "Promo"}, "move");
    for (const auto& [relative, sum] : sums)
        expectAt(relative, relative);

    // The totals line of a preview.
    const test::CliResult preview = cli({"move-offline", "--project", "Promo", "--dry-run"});
    EXPECT_TRUE(preview.out.endsWith(
        "\nwould move 3 files (" +
        QByteArray::number(test::contents(vol.path("Avid MediaFiles/MXF/1/A01.mxf")).size() +
                           test::contents(vol.path("Avid MediaFiles/MXF/1/B01.mxf")).size() +
                           test::contents(vol.path("Avid MediaFiles/MXF/2/A01.mxf")).size()) +
        " bytes), 0 refused\n"))
        << preview.out.toStdString();
}

TEST_F(BackupWorkflow, UndoMovesEveryFileBackByteForByteAndNeverReplacesOne) {
    ASSERT_EQ(cli({"move-offline", "--project", "Promo"}).exitCode, 0);
    ASSERT_EQ(logs.paths().size(), 1);
    const QString moveLog = logs.paths().first();
    expectAt("Avid MediaFiles/MXF/1/B01.mxf", offline + "1/Promo/B01.mxf");

    // A file now where B01.mxf came from: it keeps its name, B01.mxf takes the next.
    vol.file("Avid MediaFiles/MXF/1/B01.mxf", "new");
    const QStringList before = listing(vol.root());
    const test::CliResult preview =
        test::runCli({"undo", platform::toNative(moveLog), "--dry-run"});
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_EQ(listing(vol.root()), before);
    EXPECT_TRUE(preview.out.contains(escaped(vol.path(offline + "1/Promo/B01.mxf")) + '\t' +
                                     escaped(vol.path("Avid MediaFiles/MXF/1/1_B01.mxf")) +
                                     "\tmove\n"))
        << preview.out.toStdString();
    EXPECT_TRUE(preview.out.contains("\nwould move back 3 files (")) << preview.out.toStdString();

    const test::CliResult undo = test::runCli({"undo", platform::toNative(moveLog)});
    EXPECT_EQ(undo.exitCode, 0) << undo.err.toStdString();
    EXPECT_TRUE(undo.err.contains("] Moved back: 1_B01.mxf (the name B01.mxf was taken)\n"))
        << undo.err.toStdString();
    EXPECT_TRUE(undo.err.contains("] Moved back: A01.mxf\n")) << undo.err.toStdString();
    const QString undoLog = logs.namedAfter(undo.err, "Finished");
    ASSERT_FALSE(undoLog.isEmpty()) << undo.err.toStdString();
    expectAt("Avid MediaFiles/MXF/1/A01.mxf", "Avid MediaFiles/MXF/1/A01.mxf");
    expectAt("Avid MediaFiles/MXF/2/A01.mxf", "Avid MediaFiles/MXF/2/A01.mxf");
    expectAt("Avid MediaFiles/MXF/1/B01.mxf", "Avid MediaFiles/MXF/1/1_B01.mxf");
    EXPECT_EQ(test::contents(vol.path("Avid MediaFiles/MXF/1/B01.mxf")), "new");
    EXPECT_EQ(test::entries(vol.path(offline + "1/Promo/")), QStringList{});

    // The undo's own log undoes the undo; undoing the first log again finds nothing where it
    // says, and says so for each file.
    const test::CliResult again = test::runCli({"undo", platform::toNative(undoLog)});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    expectAt("Avid MediaFiles/MXF/1/A01.mxf", offline + "1/Promo/A01.mxf");
    ASSERT_EQ(test::runCli({"undo", platform::toNative(logs.paths().last())}).exitCode, 0);
    expectAt("Avid MediaFiles/MXF/1/A01.mxf", "Avid MediaFiles/MXF/1/A01.mxf");
    const test::CliResult stale = test::runCli({"undo", platform::toNative(moveLog)});
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(stale.err.count("] Missing File: "), 3) << stale.err.toStdString();

    // A copy job's log: nothing to undo. Something else: no job log.
    const QString backup = vol.folder("Backup");
    ASSERT_EQ(
        cli({"copy", "--project", "Other", "--online", "--all", "--to", platform::toNative(backup)})
            .exitCode,
        0);
    const test::CliResult copyLog = test::runCli({"undo", platform::toNative(logs.paths().last())});
    EXPECT_EQ(copyLog.exitCode, 2);
    EXPECT_TRUE(copyLog.err.contains("is the log of a copy job: a copy moved nothing"))
        << copyLog.err.toStdString();
    EXPECT_EQ(test::runCli({"undo", platform::toNative(vol.path("Avid MediaFiles/MXF/1/A01.mxf"))})
                  .exitCode,
              2);
}

TEST_F(BackupWorkflow, ABackupIsVerifiedRecordedAndCheckedByVerify) {
    ASSERT_EQ(cli({"move-offline", "--project", "Promo"}).exitCode, 0);
    const QString backup = vol.folder("Backup");
    const QByteArray to = platform::toNative(backup);
    // --online takes the online files too; --hash the format of new copies.
    test::CliResult r = cli({"copy", "--project", "Promo", "--project", "Other", "--online",
                             "--all", "--hash", "xxh128", "--to", to});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("] Copied: C01.mxf\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("] Backup: 4 files copied and verified, 0 failed, 0 already "
                               "backed up.\n"))
        << r.err.toStdString();
    const mhl::History history = mhl::readHistory(backup);
    ASSERT_EQ(history.files.size(), 4);
    EXPECT_EQ(history.files[0].formats(), QList<mhl::HashFormat>{mhl::HashFormat::Xxh128});
    test::expectValidHistory(backup);

    // Run again: nothing new is copied, every file is verified.
    r = cli({"copy", "--project", "Promo", "--project", "Other", "--online", "--all", "--to", to});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("] Copied: ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count("] Already backed up: "), 4) << r.err.toStdString();
    EXPECT_FALSE(
        logs.namedAfter(r.err, "Finished", "Copied 0 of 4 files; 4 already backed up.").isEmpty())
        << r.err.toStdString();
    test::expectValidHistory(backup);

    EXPECT_EQ(test::runCli({"verify", to}).exitCode, 0);
    // A byte flipped in a copy: verify names it and fails.
    ASSERT_TRUE(test::flipByte(backup + "Promo/1_A01.mxf", 100000));
    const test::CliResult verify = test::runCli({"verify", to});
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_EQ(verify.out, "hash failed\t" + to +
                              "Promo/1_A01.mxf\nverified 4 files of 2 "
                              "generations: 3 ok, 0 missing, 0 size changed, "
                              "1 hash failed, 0 unreadable, 0 history "
                              "problems\n");

    EXPECT_EQ(cli({"copy", "--project", "Promo", "--hash", "md5", "--to", to}).exitCode, 2);
}

} // namespace
