/*
 * Tests for the job that moves media files offline and back online, or copies them into a chosen
 * folder. Each test files records through MoveFixture's store, runs one job with run(job, mode,
 * ...), and then checks what the fixture recorded: console lines, per-row failure flags, labels,
 * percents, how the job ended, which widgets were enabled and which jobs were queued after it.
 * FakeFileOperations hooks into renames and copies to simulate races, locked files, system errors,
 * cancellation and a full disk. The last test checks how system error numbers map onto move result
 * codes and their console lines.
 */
#include "core/jobs/MoveMediaThread.h"

#include "core/rules/MoveResult.h"
#include "support/FakeFileOperations.h"
#include "support/MoveFixture.h"
#include "support/OtherUser.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

using MoveMediaTest = MoveFixture;

// Three records from one media folder go offline into per-project folders, and then only the two
// Spring files come back. The checksums taken before the first run show that the round trip leaves
// each file's bytes unchanged.
TEST_F(MoveMediaTest, MovesOfflineIntoProjectFoldersAndBackOnlineByteForByte) {
    const QString a = store.add(0, media, "A.mxf", "Spring", 5000);
    const QString b = store.add(0, media, "B.mxf", "Spring", 7000);
    const QString c = store.add(0, media, "C.mxf", "Other");
    const QByteArray sums[] = {checksum(a), checksum(b), checksum(c)};

    // Mode 0 takes the rows from the online side. The records are re-filed under side 1.
    run(JobMoveOffline, 0);
    const QString spring = offline + "Spring/";
    EXPECT_EQ(entries(spring), (QStringList{"A.mxf", "B.mxf"}));
    EXPECT_EQ(entries(offline + "Other/"), QStringList{"C.mxf"});
    EXPECT_TRUE(TempTree::isFolder(media)) << "an emptied media folder stays";
    EXPECT_EQ(entries(media), QStringList{});
    // The job prints one "Moved:" line per row, in row order, then a single "Finished".
    EXPECT_EQ(console, (QStringList{"Moved: A.mxf", "Moved: B.mxf", "Moved: C.mxf", "Finished"}));
    EXPECT_EQ(consolePaths[0], spring + "A.mxf");
    // The label and the bar follow the rows (at most about twenty times a second).
    ASSERT_GE(labels.size(), 3);
    // The first label names the job. The second shows the first row before any later label can
    // replace it.
    EXPECT_EQ(labels.mid(0, 2), (QStringList{"Moving Media Files", "Moving files offline 1 of 3"}));
    EXPECT_EQ(labels.last(), "Moving files offline 3 of 3");
    // With three rows, the bar reaches 33 after row 1 (100 * 1 / 3, truncated) and 100 after row
    // 3.
    EXPECT_TRUE(percents.contains(33) && percents.contains(100));
    EXPECT_EQ(ending.last(), "totals") << "ended with progressEnd(true)";
    EXPECT_TRUE(enabled.contains("ProjectList") && enabled.contains("FileList"));
    EXPECT_FALSE(enabled.contains("btnCancel"));
    // Each record is re-filed under its new path; the online side is regrouped, the offline
    // side will be scanned.
    EXPECT_EQ(store.keys(0), QStringList{});
    // No record stays on side 0, and each side-1 key is the file's new path inside its project
    // folder.
    EXPECT_EQ(store.keys(1),
              (QStringList{spring + "A.mxf", spring + "B.mxf", offline + "Other/C.mxf"}));
    EXPECT_EQ(model.offlineFiles->value(spring + "A.mxf")->path, spring + "A.mxf");
    // After an offline move the job queues an online quick scan and marks the offline side dirty,
    // so that side is rescanned later.
    EXPECT_EQ(jobs, (QStringList{"MoveMedia", "QuickScanOnline"}));
    EXPECT_TRUE(model.dirtyOffline.load());
    EXPECT_EQ(app.whatFunction.load(), JobNone);

    // Back online: only the Spring files. Their project folder, now empty, goes.
    store.listDictionary(1);
    // Unchecking the third row keeps C.mxf offline, as the checks on C below confirm.
    model.list(ListId::OfflineFiles).setChecked(2, false);
    console.clear();
    jobs.clear();
    run(JobMoveOnline, 1);
    EXPECT_EQ(console, (QStringList{"Moved: A.mxf", "Moved: B.mxf", "Finished"}));
    EXPECT_EQ(checksum(a), sums[0]);
    EXPECT_EQ(checksum(b), sums[1]);
    // Once both Spring files have left it, the now-empty Spring project folder is removed.
    EXPECT_FALSE(TempTree::exists(spring));
    EXPECT_EQ(checksum(offline + "Other/C.mxf"), sums[2]);
    EXPECT_EQ(store.keys(0), (QStringList{a, b}));
    EXPECT_EQ(store.keys(1), QStringList{offline + "Other/C.mxf"});
    // The move back is the mirror image: an offline quick scan is queued and the online side is
    // marked dirty.
    EXPECT_EQ(jobs, (QStringList{"MoveMedia", "QuickScanOffline"}));
    EXPECT_TRUE(model.dirtyOnline.load());
    EXPECT_TRUE(enabled.contains("OfflineProjectList") && enabled.contains("OfflineFileList"));
}

// A move never overwrites an existing file. A free name is found by prefixing a number to the
// record's own name, starting from 1_.
TEST_F(MoveMediaTest, NeverReplacesAFileAndNumbersFromTheRecordsName) {
    // The project folder already holds A.mxf and 1_A.mxf.
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    // A.mxf and 1_A.mxf are already taken, so the moved A must become 2_A.mxf.
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/A.mxf", "first");
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/1_A.mxf", "second");
    const QString a = store.add(0, media, "A.mxf", "Spring");
    // B.mxf: a file of its name appears between the test of the name and the rename.
    const QString b = store.add(0, media, "B.mxf", "Spring");
    FakeFileOperations ops;
    bool raced = false;
    // The hook runs before each rename and returns 0 so the rename goes ahead. On the first rename
    // to B.mxf it first creates a file at that destination, after the job has checked that the
    // name was free.
    ops.beforeRename = [&](const QString&, const QString& to) {
        if (to == spring + "B.mxf" && !raced) {
            raced = true;
            vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/B.mxf", "intruder");
        }
        return 0;
    };
    const QByteArray sumA = checksum(a), sumB = checksum(b);

    run(JobMoveOffline, 0);
    // The race makes B fall back to 1_B.mxf. A skips both taken names and becomes 2_A.mxf.
    EXPECT_EQ(console, (QStringList{"Moved: 2_A.mxf", "Moved: 1_B.mxf", "Finished"}));
    EXPECT_EQ(contents(spring + "A.mxf"), "first");
    EXPECT_EQ(contents(spring + "1_A.mxf"), "second");
    // The intruding file and both files that were already there keep their contents.
    EXPECT_EQ(contents(spring + "B.mxf"), "intruder");
    EXPECT_EQ(checksum(spring + "2_A.mxf"), sumA);
    EXPECT_EQ(checksum(spring + "1_B.mxf"), sumB);
    // The record takes the name the file was given, not the name it was listed under.
    EXPECT_EQ(model.offlineFiles->value(spring + "2_A.mxf")->name, "2_A.mxf");

    // Copies of two files named D.mxf from two offline folders into one chosen folder.
    model.list(ListId::OfflineFiles).clear();
    store.add(1, spring, "D.mxf", "Spring");
    store.add(1, vol.folder("Kelvara Offline/Avid MediaFiles/MXF/2/Spring"), "D.mxf", "Spring");
    const QString chosen = vol.folder("Backup");
    console.clear();
    // Mode 2 with a chosen folder copies the selected offline files into project folders under
    // that folder.
    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(console, (QStringList{"Copied: D.mxf", "Copied: 1_D.mxf"} + backupEnd(1, 2, 0)));
    // Both copies land in the same Spring folder, so the second one is numbered 1_D.mxf.
    EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"1_D.mxf", "D.mxf"}));
}

// Just before B is renamed, the hook moves the Spring folder (which already holds A) aside. The
// job must recreate Spring instead of failing on B.
TEST_F(MoveMediaTest, AProjectFolderThatGoesDuringTheJobIsMadeAgain) {
    store.add(0, media, "A.mxf", "Spring");
    store.add(0, media, "B.mxf", "Spring");
    const QString spring = offline + "Spring/";
    FakeFileOperations ops;
    ops.beforeRename = [&](const QString& from, const QString&) {
        // The hook fires only once A has arrived, so it runs exactly between the two rows.
        if (from.endsWith("B.mxf") && TempTree::exists(spring + "A.mxf"))
            ::rename(platform::toNative(spring).constData(),
                     platform::toNative(offline + "Aside").constData());
        return 0;
    };
    run(JobMoveOffline, 0);
    EXPECT_EQ(console, (QStringList{"Moved: A.mxf", "Moved: B.mxf", "Finished"}));
    // B lands in the recreated Spring folder, and A stays in the folder that was moved aside.
    EXPECT_EQ(entries(spring), QStringList{"B.mxf"});
    EXPECT_EQ(entries(offline + "Aside/"), QStringList{"A.mxf"});
}

// Eight rows, each failing differently or succeeding. Each failure prints exactly one line, and
// the rows after it still run.
TEST_F(MoveMediaTest, EachFailureIsOneLineAndTheJobGoesOn) {
    // Under another identity than root's, so that a read-only file is one.
    OtherUser otherUser;
    // Making a file writable (0666) lets it move. A4 is left at 0444 below, so it counts as
    // locked.
    auto writable = [](const QString& p) { ::chmod(platform::toNative(p).constData(), 0666); };
    writable(store.add(0, media, "A1.mxf", "P"));
    const QString gone = media + "A2.mxf"; // listed but no longer in the dictionary
    // A2 is in the list but has no dictionary record, which gives the "File list inconsistency"
    // line with the full path.
    store.list(0, gone, "A2.mxf", 10);
    const QString missing = media + "A3.mxf"; // in the dictionary, not on the disk
    // A3 has a record and a list row but no file on disk.
    store.file(0, missing, "P", 10);
    store.list(0, missing, "A3.mxf", 10);
    const QString readOnly = store.add(0, media, "A4.mxf", "P");
    ::chmod(platform::toNative(readOnly).constData(), 0444);
    const QString locked = store.add(0, media, "A5.mxf", "P");
    const QString pipe = media + "A6.mxf"; // a named pipe where the file was
    store.file(0, pipe, "P", 10);
    store.list(0, pipe, "A6.mxf", 10);
    // A6 becomes a named pipe, which the job reports by its kind and never moves.
    ASSERT_EQ(::mkfifo(platform::toNative(pipe).constData(), 0666), 0);
    const QString elsewhere = store.add(0, media, "A7.mxf", "P");
    writable(locked);
    writable(elsewhere);
    writable(store.add(0, media, "A8.mxf", "P"));

    FakeFileOperations ops;
    ops.locked << locked;
    // Renaming A7 fails with EXDEV (18, a move across devices), which maps to the catch-all error
    // line.
    ops.beforeRename = [&](const QString& from, const QString&) {
        return from == elsewhere ? EXDEV : 0;
    };

    run(JobMoveOffline, 0);
    EXPECT_EQ(console,
              (QStringList{"Moved: A1.mxf", "File list inconsistency. Failed to move: " + gone,
                           "Missing File: A3.mxf", "Locked File: A4.mxf", "Locked File: A5.mxf",
                           "Not a regular file: A6.mxf (named pipe)",
                           "Unkown error (18): Invalid cross-device link: A7.mxf", "Moved: A8.mxf",
                           "Finished"}));
    // There is one flag per console line, including "Finished". Only the two moved rows and
    // "Finished" are not failures.
    EXPECT_EQ(failures, (QList<bool>{false, true, true, true, true, true, true, false, false}));
    // The label counts failed rows too, so it reaches 8 of 8.
    EXPECT_EQ(labels.last(), "Moving files offline 8 of 8") << "failed rows count too";
    EXPECT_EQ(ending.last(), "cancel off") << "ended with progressEnd(false)";
    // Every failed file stays in place, and its record stays under its old path.
    for (const QString& stays : {readOnly, locked, pipe, elsewhere}) {
        EXPECT_TRUE(TempTree::exists(stays)) << stays.toStdString();
        EXPECT_TRUE(model.files->contains(stays)) << "its record stays where it was";
    }
    EXPECT_EQ(entries(offline + "P/"), (QStringList{"A1.mxf", "A8.mxf"}));
}

// A record in a folder that belongs to no registered media folder has no destination. This ends
// the whole job after one message and a quit request.
TEST_F(MoveMediaTest, NoDestinationEndsTheJobAfterItsMessage) {
    const QString stray = vol.folder("Elsewhere");
    const QString a = store.add(0, stray, "A.mxf", "P"); // in no registered media folder
    const QString b = store.add(0, media, "B.mxf", "P");
    bool quit = false;
    QObject::connect(&model, &WindowModel::quitRequested, [&] { quit = true; });
    run(JobMoveOffline, 0);
    // Only one message is shown, even though B would have had a valid destination.
    EXPECT_EQ(messages, QStringList{"Error: problem getting destination folder."});
    EXPECT_TRUE(quit);
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_TRUE(TempTree::exists(b)) << "rows after it are not attempted";
    EXPECT_EQ(console, QStringList{"Finished"});
    // The job still ends normally: "Finished" is printed and an online quick scan is queued to
    // reset the interface.
    EXPECT_EQ(jobs.last(), "QuickScanOnline") << "the interface is reset";
}

// There are 29 files that move and a 30th row, Z.mxf, whose file is missing.
TEST_F(MoveMediaTest, TheLabelEndsAtTheLastRowReachedWhenTheLastRowFails) {
    // Rows handled faster than the label is redrawn: the last one reached still shows.
    for (int i = 1; i < 30; ++i)
        store.add(0, media, QStringLiteral("A%1.mxf").arg(i), "P");
    const QString missing = media + "Z.mxf";
    store.file(0, missing, "P", 10);
    store.list(0, missing, "Z.mxf", 10);
    run(JobMoveOffline, 0);
    // Index 29 is the 30th console line, the Missing File line for Z.
    EXPECT_EQ(console.value(29), "Missing File: Z.mxf");
    // The label is expected to end at 29 of 30.
    EXPECT_EQ(labels.last(), "Moving files offline 29 of 30");
}

// When copying, a read-only source (run under a non-root user) and a source the fake marks as
// locked both count as locked. Neither is copied.
TEST_F(MoveMediaTest, ALockedOrReadOnlySourceIsNeverCopied) {
    OtherUser otherUser; // under another identity than root's a read-only file is one
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString readOnly = store.add(1, spring, "A.mxf", "Spring");
    ::chmod(platform::toNative(readOnly).constData(), 0444);
    const QString locked = store.add(1, spring, "B.mxf", "Spring");
    FakeFileOperations ops;
    ops.locked << locked;
    const QString chosen = vol.folder("Backup");
    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(console,
              (QStringList{"Locked File: A.mxf", "Locked File: B.mxf"} + backupEnd(0, 0, 2)));
    EXPECT_FALSE(TempTree::exists(chosen + "Spring/A.mxf"));
    EXPECT_FALSE(TempTree::exists(chosen + "Spring/B.mxf"));
    EXPECT_TRUE(TempTree::exists(readOnly) && TempTree::exists(locked));
}

// Copies go into project folders under the chosen folder. The offline records and their paths stay
// unchanged.
TEST_F(MoveMediaTest, CopiesIntoProjectFoldersOfTheChosenFolderAndLeavesTheListsAlone) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store.add(1, spring, "A.mxf", "Spring", 100000);
    const QString b = store.add(1, spring, "B.mxf", "Spring");
    const QString chosen = vol.folder("Backup");
    // A file where a project folder would go: that file is not copied.
    const QString other = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Other");
    const QString c = store.add(1, other, "C.mxf", "Other");
    // A plain file named Other blocks the Other project folder, so C fails with "Unable to write
    // to: Other" while A and B are copied.
    vol.file("Backup/Other", "not a folder");

    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(console, (QStringList{"Copied: A.mxf", "Copied: B.mxf", "Unable to write to: Other"} +
                        backupEnd(1, 2, 1)));
    EXPECT_EQ(consolePaths[0], chosen + "Spring/A.mxf");
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), checksum(a));
    EXPECT_EQ(checksum(chosen + "Spring/B.mxf"), checksum(b));
    EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"A.mxf", "B.mxf"}));
    EXPECT_EQ(labels.value(1), "Copying files 1 of 3");
    EXPECT_EQ(labels.last(), "Copying files 3 of 3");
    // The side-1 keys still hold the source paths, because a copy re-files nothing.
    EXPECT_EQ(store.keys(1), (QStringList{a, b, c}));
    EXPECT_EQ(model.offlineFiles->value(a)->path, a);
    EXPECT_EQ(jobs, (QStringList{"MoveMedia", "QuickScanOffline"}));
    // The bar follows the bytes: A is most of them.
    EXPECT_TRUE(percents.contains(0));
    // The bar follows bytes rather than rows. After A the expected value is 100 * 116384 / (116384
    // + 32768) = 100 * 116384 / 149152, about 78.03, which rounds to 78.
    EXPECT_TRUE(percents.contains(int(std::lround(100.0 * 116384 / (116384 + 2 * 16384)))));
}

// When the selected rows add up to 0 bytes, no progress can be computed from bytes. The bar stays
// at 0 and jumps to 100 only at the end.
TEST_F(MoveMediaTest, WithNoSelectedBytesTheBarStaysAtZeroUntilTheEnd) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    store.add(1, spring, "A.mxf", "Spring", 0, false);
    // The list row gives a size of 0 for A.mxf.
    store.list(1, spring + "A.mxf", "A.mxf", 0); // the list says 0 bytes
    run(JobCopy, 2, true, vol.folder("Backup"));
    EXPECT_EQ(console, (QStringList{"Copied: A.mxf"} + backupEnd(1, 1, 0)));
    ASSERT_TRUE(percents.contains(100));
    for (int p : percents.mid(0, percents.indexOf(100)))
        EXPECT_EQ(p, 0);
}

// Two runs: one cancelled in the middle of a file, one failing on a full disk. Neither may leave a
// partial copy or touch a source.
TEST_F(MoveMediaTest, ACancelledOrFailedCopyLeavesNoPartialFileAndTheSourceIntact) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store.add(1, spring, "A.mxf", "Spring", 3 << 20);
    const QString b = store.add(1, spring, "B.mxf", "Spring", 1 << 20);
    const QByteArray sumA = checksum(a), sumB = checksum(b);
    const QString chosen = vol.folder("Backup");
    {
        FakeFileOperations ops;
        // Without kernel copies the data moves in 1 MiB chunks, so the 3 MiB file A is cancelled
        // after its first chunk.
        ops.kernelCopies = false; // 1 MiB a chunk
        ops.afterChunk = [&](qint64) { model.progress.cancel(); };
        run(JobCopy, 2, true, chosen);
    }
    // A cancelled copy prints no line of its own, only the zero summary and "Cancelled.".
    EXPECT_EQ(console, (QStringList{"Backup: 0 files copied and verified, 0 failed, 0 already "
                                    "backed up.",
                                    "Cancelled."}))
        << "nothing is reported for the cancelled copy";
    EXPECT_EQ(entries(chosen + "Spring/"), QStringList{});
    EXPECT_EQ(checksum(a), sumA);
    EXPECT_EQ(jobs.last(), "QuickScanOffline");

    // The rescan after a job empties the file list; the project listing fills it again.
    store.listDictionary(1);
    console.clear();
    {
        FakeFileOperations ops;
        // Both A (3 MiB) and B (1 MiB) are bigger than the 100000 bytes left, so each fails with
        // ENOSPC (28) and is removed.
        ops.spaceLeft = 100000;
        run(JobCopy, 2, true, chosen);
    }
    EXPECT_EQ(console, (QStringList{"Unkown error (28): No space left on device: A.mxf",
                                    "Unkown error (28): No space left on device: B.mxf"} +
                        backupEnd(0, 0, 2)));
    EXPECT_EQ(entries(chosen + "Spring/"), QStringList{});
    EXPECT_EQ(checksum(a), sumA);
    EXPECT_EQ(checksum(b), sumB);
    // Failures end the job with progressEnd(false), as in the move failures above.
    EXPECT_EQ(ending.last(), "cancel off");
}

// moveResultCode turns an errno and whether the destination folder exists into a code.
// moveFailureText turns that code back into the console line for file A.mxf and folder P.
TEST(MoveResultCodes, SystemErrorsMapOntoTheCodesAndTheirLines) {
    const struct {
        int error;
        bool folderExists;
        int code;
        const char* line;
    } cases[] = {
        {0, true, MoveDone, ""},
        {ENOENT, false, MoveDestinationMissing, "Destination does not exist: P"},
        {ENOTDIR, false, MoveDestinationMissing, "Destination does not exist: P"},
        {ENOENT, true, MoveSourceMissing, "File not found: A.mxf"},
        {EACCES, true, MoveAccessDenied, "Access denied: A.mxf (Permission denied)"},
        {EPERM, true, MoveAccessDenied, "Access denied: A.mxf (Operation not permitted)"},
        {EROFS, true, MoveReadOnlyVolume, "Read-only file system: A.mxf"},
        {ENOMEM, true, MoveOutOfMemory, "Out of memory: A.mxf"},
        {EBUSY, true, MoveFileInUse, "File in use: A.mxf (Device or resource busy)"},
        {ETXTBSY, true, MoveFileInUse, "File in use: A.mxf (Text file busy)"},
        {EINVAL, true, MoveInvalidName, "Invalid name: A.mxf (Invalid argument)"},
        {ENAMETOOLONG, true, MoveInvalidName, "Invalid name: A.mxf (File name too long)"},
        {EILSEQ, true, MoveInvalidName,
         "Invalid name: A.mxf (Invalid or incomplete multibyte or wide character)"},
        {7, true, MoveOtherError, "Unkown error (7): Argument list too long: A.mxf"},
        {EXDEV, true, MoveOtherError, "Unkown error (18): Invalid cross-device link: A.mxf"},
        {ENOSPC, true, MoveOtherError, "Unkown error (28): No space left on device: A.mxf"},
        // A system number that happens to be one of the codes is still another error.
        {ECONNRESET, true, MoveOtherError, "Unkown error (104): Connection reset by peer: A.mxf"},
    };
    // Each case checks both functions, and SCOPED_TRACE names the errno of any case that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const int code = moveResultCode(c.error, c.folderExists);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(moveFailureText(code, c.error, "A.mxf", "P"), QString::fromLatin1(c.line));
    }
}

} // namespace
