// Verified backups: every copy hashed as it is read and again as it is read back from the
// disk, recorded in the ASC MHL history of the chosen folder; a backup run again re-verifies
// what is there instead of copying it again; each job's log.

#include "core/jobs/MoveMediaThread.h"

#include "core/mhl/HistoryReader.h"
#include "core/mhl/ManifestReader.h"
#include "core/mhl/WholeFile.h"
#include "core/mhl/Xxh64Hasher.h"
#include "core/model/TransferOptions.h"
#include "support/FakeFileOperations.h"
#include "support/MoveFixture.h"

#include "core/mhl/MhlTestTools.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

class VerifiedBackup : public MoveFixture {
protected:
    VerifiedBackup() {
        spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
        a = store.add(1, spring, "A.mxf", "Spring", 3 << 20); // a few write-back steps
        b = store.add(1, spring, "B.mxf", "Spring", 5000);
        chosen = vol.folder("Backup");
    }

    // The backup of the offline file list, as the window starts it (the rescan after each
    // job empties the list: it is filled again first).
    void backUp(const TransferOptions& options = {}) {
        store.listDictionary(1);
        console.clear();
        failures.clear();
        recording = true;
        app.whatFunction = JobCopy;
        model.MoveMedia(2, ListId::OfflineFiles, true, chosen, options);
        model.waitUntilIdle();
        QCoreApplication::processEvents();
    }

    // The manifest of a generation, as read back.
    mhl::Manifest manifest(int sequence) {
        const mhl::History history = mhl::readHistory(chosen);
        for (const mhl::Generation& g : history.generations)
            if (g.sequence == sequence)
                return g.manifest;
        ADD_FAILURE() << "no generation " << sequence;
        return {};
    }

    static QByteArray xxh64Of(const QString& path) {
        mhl::Xxh64Hasher hasher;
        hasher.update(contents(path));
        return hasher.result();
    }

    QString spring, a, b, chosen;
};

// What a manifest records of a file: its path, size and its hashes with their actions.
QString recordOf(const mhl::ManifestEntry& e) {
    QString text = e.path + u' ' + QString::number(e.size.value_or(-1));
    for (const mhl::RecordedHash& h : e.hashes)
        text += u' ' + QLatin1String(mhl::formatName(h.value.format)) + u'=' +
                QLatin1String(mhl::actionName(h.action));
    return text;
}

TEST_F(VerifiedBackup, EachCopyIsReadBackAndRecordedInTheFoldersHistory) {
    const qsizetype sizeA = contents(a).size(), sizeB = contents(b).size();
    FakeFileOperations ops;
    std::atomic<qint64> bytesReadBack{0};
    ops.onReadBack = [&](char*, qint64 size, qint64) { bytesReadBack += size; };
    backUp();
    EXPECT_EQ(console, (QStringList{"Copied: A.mxf", "Copied: B.mxf"} + backupEnd(1, 2, 0)));
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), checksum(a));
    EXPECT_EQ(checksum(chosen + "Spring/B.mxf"), checksum(b));
    EXPECT_EQ(bytesReadBack, sizeA + sizeB) << "every byte of every copy is read back";
    EXPECT_GT(ops.calls("openReadBackDirect"), 0) << "without the page cache where it can";
    // A copy keeps the media's date.
    struct stat from {
    }, to{};
    ::stat(platform::toNative(a).constData(), &from);
    ::stat(platform::toNative(chosen + "Spring/A.mxf").constData(), &to);
    EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec);
    EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec);

    const QStringList names = entries(chosen + "ascmhl/");
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^0001_Backup_\\d{4}-\\d\\d-\\d\\d_\\d{6}Z\\.mhl$"))
            .match(names[0])
            .hasMatch())
        << names[0].toStdString();
    EXPECT_EQ(names[1], "ascmhl_chain.xml");
    expectValidHistory(chosen);
    const mhl::Manifest first = manifest(1);
    EXPECT_EQ(first.creator.tool, "Kelvara");
    EXPECT_EQ(first.creator.toolVersion, "3.3");
    EXPECT_EQ(first.process, "transfer");
    ASSERT_EQ(first.entries.size(), 2);
    EXPECT_EQ(recordOf(first.entries[0]),
              QStringLiteral("Spring/A.mxf %1 xxh64=original").arg(sizeA));
    EXPECT_EQ(recordOf(first.entries[1]),
              QStringLiteral("Spring/B.mxf %1 xxh64=original").arg(sizeB));
    EXPECT_EQ(first.entries[0].hashes[0].value.text, xxh64Of(a));
    EXPECT_EQ(first.entries[0].lastModified.toSecsSinceEpoch(), qint64(from.st_mtim.tv_sec));

    // The job's log: a line for each file, as it was done.
    const QList<JobLogLine> lines = JobLogs::lines(jobLog);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].action, "copy");
    EXPECT_EQ(lines[0].source, a);
    EXPECT_EQ(lines[0].destination, chosen + "Spring/A.mxf");
    EXPECT_EQ(lines[0].bytes, sizeA);
    EXPECT_EQ(lines[0].result, "ok");
    EXPECT_TRUE(jobLog.startsWith(JobLog::folder())) << jobLog.toStdString();
    EXPECT_TRUE(jobLog.endsWith("Z_copy.tsv")) << jobLog.toStdString();
}

// A disk that gives back other bytes than it was given: the copy is not kept, the job goes
// on, and the history records only what verified. Read without the page cache or, where the
// file system refuses that, cached pages dropped first: either way every byte is compared.
TEST_F(VerifiedBackup, ACopyThatReadsBackOtherwiseIsNotKept) {
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "O_DIRECT" : "pages dropped");
        QDir(chosen).removeRecursively();
        vol.folder("Backup");
        FakeFileOperations ops;
        ops.directReads = direct;
        ops.onReadBack = [&](char* data, qint64 size, qint64 offset) {
            // One byte of A, in its second MiB.
            const qint64 at = (qint64(1) << 20) + 77;
            if (size > 100000 && offset <= at && at < offset + size)
                data[at - offset] ^= 0x20;
        };
        backUp();
        EXPECT_EQ(console,
                  (QStringList{"Verify failed: A.mxf", "Copied: B.mxf"} + backupEnd(1, 1, 1)));
        EXPECT_EQ(failures.first(), true);
        EXPECT_EQ(ending.last(), "cancel off") << "ended with progressEnd(false)";
        EXPECT_EQ(entries(chosen + "Spring/"), QStringList{"B.mxf"}) << "no temporary is left";
        ASSERT_EQ(manifest(1).entries.size(), 1);
        EXPECT_EQ(manifest(1).entries[0].path, "Spring/B.mxf");
        EXPECT_EQ(ops.calls("dropCached") > 0, !direct);
        const QList<JobLogLine> lines = JobLogs::lines(jobLog);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].result, "Verify failed: A.mxf");
        EXPECT_EQ(lines[0].destination, QString());
    }
}

// A second backup into the folder finds the copies there, reads them again instead of
// copying them, and records them as verified in a second generation; a new file is copied.
TEST_F(VerifiedBackup, ABackupRunAgainCopiesNothingNewAndVerifiesWhatIsThere) {
    backUp();
    const QByteArray before = checksum(chosen + "Spring/A.mxf");
    const QString c = store.add(1, spring, "C.mxf", "Spring", 100);
    backUp();
    EXPECT_EQ(console, (QStringList{"Already backed up: A.mxf", "Already backed up: B.mxf",
                                    "Copied: C.mxf"} +
                        backupEnd(2, 1, 0, 2)));
    EXPECT_EQ(consolePaths[0], chosen + "Spring/A.mxf");
    EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"A.mxf", "B.mxf", "C.mxf"}));
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), before);
    expectValidHistory(chosen);
    QStringList recorded;
    for (const mhl::ManifestEntry& e : manifest(2).entries)
        recorded << recordOf(e);
    EXPECT_EQ(
        recorded,
        (QStringList{QStringLiteral("Spring/A.mxf %1 xxh64=verified").arg(contents(a).size()),
                     QStringLiteral("Spring/B.mxf %1 xxh64=verified").arg(contents(b).size()),
                     QStringLiteral("Spring/C.mxf %1 xxh64=original").arg(contents(c).size())}));
    const QList<JobLogLine> lines = JobLogs::lines(jobLog);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].action, "verify");
    EXPECT_EQ(lines[0].destination, chosen + "Spring/A.mxf");

    // Again: everything is there.
    backUp();
    EXPECT_EQ(console, (QStringList{"Already backed up: A.mxf", "Already backed up: B.mxf",
                                    "Already backed up: C.mxf"} +
                        backupEnd(3, 0, 0, 3)));
    EXPECT_EQ(ending.last(), "totals") << "ended with progressEnd(true)";
}

// What is safest when a copy in the backup no longer has its recorded bytes: it is left as it
// is (and recorded as failed), and the file is copied again under the next free name. A file
// changed since its copy was recorded (another date) is no copy of it any more: copied again.
TEST_F(VerifiedBackup, ACopyThatNoLongerVerifiesIsKeptAndTheFileCopiedAgain) {
    backUp();
    ASSERT_TRUE(flipByte(chosen + "Spring/A.mxf", 12345));
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, platform::toNative(b).constData(), times, 0), 0);
    backUp();
    EXPECT_EQ(console,
              (QStringList{"Verify failed: Spring/A.mxf", "Copied: 1_A.mxf", "Copied: 1_B.mxf"} +
               backupEnd(2, 2, 0)));
    EXPECT_EQ(failures.first(), true);
    EXPECT_EQ(checksum(chosen + "Spring/1_A.mxf"), checksum(a));
    QStringList recorded;
    for (const mhl::ManifestEntry& e : manifest(2).entries)
        recorded << recordOf(e);
    EXPECT_EQ(
        recorded,
        (QStringList{QStringLiteral("Spring/A.mxf %1 xxh64=failed").arg(contents(a).size()),
                     QStringLiteral("Spring/1_A.mxf %1 xxh64=original").arg(contents(a).size()),
                     QStringLiteral("Spring/1_B.mxf %1 xxh64=original").arg(contents(b).size())}));
    expectValidHistory(chosen);
}

// The hash of new copies is a preference; kelvara-cli's --hash sets it for one job.
TEST_F(VerifiedBackup, TheHashIsXxh128WhenThePreferenceSaysSo) {
    app.setPref(QStringLiteral("Backup"), QStringLiteral("HashFormat"), QStringLiteral("xxh128"));
    backUp();
    EXPECT_EQ(manifest(1).entries[0].hashes[0].value.format, mhl::HashFormat::Xxh128);
    expectValidHistory(chosen);
    TransferOptions options;
    options.hashFormat = mhl::HashFormat::Xxh64;
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/C.mxf", "more");
    store.file(1, spring + "C.mxf", "Spring", 4);
    backUp(options);
    // A.mxf and B.mxf keep their format when they are verified; C.mxf takes the job's.
    const mhl::Manifest second = manifest(2);
    ASSERT_EQ(second.entries.size(), 3);
    EXPECT_EQ(second.entries[0].hashes[0].value.format, mhl::HashFormat::Xxh128);
    EXPECT_EQ(second.entries[2].hashes[0].value.format, mhl::HashFormat::Xxh64);
}

// A dry run decides as the real run does and changes nothing; the real run's log then
// records the same destinations, a clash among the run's own files included.
TEST_F(VerifiedBackup, ADryRunPlansWhatTheRunDoesAndTouchesNothing) {
    store.add(1, vol.folder("Kelvara Offline/Avid MediaFiles/MXF/2/Spring"), "B.mxf", "Spring");
    vol.file("Backup/Spring/A.mxf", "someone else's");
    TransferOptions dry;
    dry.dryRun = true;
    dry.plan = std::make_shared<TransferPlan>();
    const QStringList logsBefore = logs.paths();
    backUp(dry);
    EXPECT_EQ(console, QStringList{"Finished"});
    EXPECT_EQ(jobLog, QString());
    EXPECT_EQ(logs.paths(), logsBefore) << "no log";
    EXPECT_EQ(entries(chosen), QStringList{"Spring"});
    EXPECT_EQ(entries(chosen + "Spring/"), QStringList{"A.mxf"});
    QStringList planned;
    for (const TransferPlan::File& f : dry.plan->files)
        planned << f.source + u'>' + f.destination;

    backUp();
    QStringList done;
    for (const JobLogLine& line : JobLogs::lines(jobLog))
        done << line.source + u'>' + line.destination;
    EXPECT_EQ(planned, done);
    EXPECT_EQ(done.value(0), a + u'>' + chosen + "Spring/1_A.mxf");
    EXPECT_EQ(done.value(2).section(u'>', 1), chosen + "Spring/1_B.mxf");
}

} // namespace
