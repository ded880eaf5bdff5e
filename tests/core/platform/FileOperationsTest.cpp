/*
 * Tests the Linux file layer: the rename that never replaces a target, lock detection from file
 * attributes, copyToTemporary, the per-volume rename ladder, and removal of copy leftovers. Each
 * test builds its files in a TempTree. Most also create a FakeFileOperations whose switches, as
 * the cases use them, steer the copy while it exists: a kernel copy or not, a short kernel copy,
 * limited space, no rename-no-replace, no links. It also records calls and write-backs for the
 * checks. For copyToTemporary the cases check the status and errno, that every byte arrives, and
 * that a failed, cancelled or mismatched copy leaves the target folder empty and the source
 * unchanged.
 */
#include "core/platform/FileOperations.h"
#include "core/platform/CopyLeftovers.h"
#include "core/platform/FileCopy.h"
#include "core/platform/NativePath.h"
#include "core/platform/NoReplaceRename.h"
#include "support/FakeFileOperations.h"
#include "support/FileBytes.h"
#include "support/TempTree.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::platform;
using test::contents;
using test::entries;
using test::FakeFileOperations;
using test::noise;
using test::TempTree;

namespace {

TEST(RenameNoReplace, MovesAFileButNeverOntoAnother) {
    TempTree tree;
    const QString a = tree.file("a", "A");
    const QString b = tree.file("b", "B");
    FileOperations& ops = systemFileOperations();
    // Errors come back as errno values and 0 means success; the existing target b gives EEXIST and
    // both files keep their contents.
    EXPECT_EQ(ops.renameNoReplace(a, b), EEXIST);
    EXPECT_EQ(contents(a), "A");
    EXPECT_EQ(contents(b), "B");
    EXPECT_EQ(ops.renameNoReplace(a, tree.path("c")), 0);
    EXPECT_FALSE(TempTree::exists(a));
    EXPECT_EQ(contents(tree.path("c")), "A");
    EXPECT_EQ(ops.renameNoReplace(tree.path("missing"), tree.path("d")), ENOENT);

    // A dangling link holds its name too.
    tree.symlink("link", tree.path("nowhere"));
    // The link points nowhere, yet its name exists, so the rename still refuses.
    EXPECT_EQ(ops.renameNoReplace(tree.path("c"), tree.path("link")), EEXIST);
}

TEST(RenameNoReplace, AcrossFileSystemsIsReportedAndNothingIsCopied) {
    struct stat tmp {
    }, shm{};
    QTemporaryDir other(QStringLiteral("/dev/shm/kelvara-XXXXXX"));
    TempTree tree;
    // Skips unless /dev/shm and the temporary tree report different st_dev values, that is, unless
    // they are on different file systems.
    if (!other.isValid() || ::stat("/dev/shm", &shm) != 0 ||
        ::stat(toNative(tree.root()).constData(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const QString a = tree.file("a.mxf", "media");
    const QString there = other.path() + QStringLiteral("/a.mxf");
    // EXDEV is returned without falling back to a copy: the source stays and nothing appears at
    // the target.
    EXPECT_EQ(systemFileOperations().renameNoReplace(a, there), EXDEV);
    EXPECT_EQ(contents(a), "media");
    EXPECT_FALSE(TempTree::exists(there));
}

// Sets or clears a file's attribute flags as chattr does; false when the system refuses.
bool setFlags(const QString& path, int flags) {
    // O_NONBLOCK keeps the open from blocking on a special file; read-only access is enough for
    // the flags ioctl.
    const int fd = ::open(toNative(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // FS_IOC_SETFLAGS sets the whole flag word, so passing 0 clears every flag set before.
    const bool ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(IsLocked, TheImmutableAndAppendOnlyAttributesLockAFile) {
    TempTree tree;
    const QString plain = tree.file("plain.mxf", "x");
    EXPECT_FALSE(systemFileOperations().isLocked(plain));
    // A missing file counts as not locked rather than as an error.
    EXPECT_FALSE(systemFileOperations().isLocked(tree.path("missing.mxf")));
    for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        const QString file = tree.file(QStringLiteral("locked%1.mxf").arg(flag), "x");
        if (!setFlags(file, flag))
            GTEST_SKIP() << "setting file attributes needs CAP_LINUX_IMMUTABLE and ext4 or alike";
        EXPECT_TRUE(systemFileOperations().isLocked(file)) << flag;
        // A locked file cannot be renamed away either.
        EXPECT_NE(systemFileOperations().renameNoReplace(file, tree.path("moved")), 0);
        // Cleared so the tree can be deleted afterwards; an immutable file cannot be removed.
        setFlags(file, 0);
        EXPECT_FALSE(systemFileOperations().isLocked(file));
    }
}

// One copy case: the size of the random source, whether the fake offers a kernel copy, and whether
// that kernel copy returns before the end, leaving the rest to be copied another way.
struct CopyCase {
    const char* what;
    qsizetype size;
    bool kernelCopies;
    bool kernelStopsShort = false;
};

TEST(CopyToTemporary, CopiesEveryByteUnderAHiddenNameInTheTargetFolder) {
    // The sizes cover an empty file, a small one, just over 8 MiB, a read-and-write copy of 3 MiB
    // + 7, and 16 MiB + 5 with a short kernel copy.
    const CopyCase cases[] = {
        {"empty", 0, true},
        {"small", 1000, true},
        {"two chunks", (qsizetype(8) << 20) + 12345, true},
        {"read and write", (qsizetype(1) << 20) * 3 + 7, false},
        {"a kernel copy that stops short", (qsizetype(8) << 20) * 2 + 5, true, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        const QByteArray bytes = noise(c.size);
        const QString source = tree.file("src/A.mxf", bytes);
        const QString folder = tree.folder("dst");
        FakeFileOperations ops;
        ops.kernelCopies = c.kernelCopies;
        ops.kernelStopsShort = c.kernelStopsShort;
        // An empty CopyControl: no cancel check, progress, chunk hook or read-back.
        const CopyResult r = copyToTemporary(source, folder, {});
        ASSERT_EQ(r.status, CopyResult::Copied) << r.error;
        EXPECT_EQ(r.bytes, quint64(c.size));
        // folder ends in "/", so the temporary's name starts with a dot inside the target folder.
        EXPECT_TRUE(r.temporary.startsWith(folder + u'.')) << r.temporary.toStdString();
        // Exactly one entry: the copy itself, with nothing else left behind.
        EXPECT_EQ(entries(folder).size(), 1);
        EXPECT_TRUE(contents(r.temporary) == bytes);
        EXPECT_TRUE(contents(source) == bytes);
    }
}

TEST(CopyToTemporary, ACancelledOrFailedCopyLeavesNothingAndTheSourceAsItWas) {
    const qsizetype size = (qsizetype(1) << 20) * 5;
    const QByteArray bytes = noise(size);
    struct Case {
        const char* what;
        qint64 spaceLeft;
        bool kernelCopies;
        bool cancelAfterFirstChunk;
        CopyResult::Status status;
        int error;
    } cases[] = {
        {"cancelled", -1, true, true, CopyResult::Cancelled, 0},
        {"disk full in the kernel copy", 300000, true, false, CopyResult::Failed, ENOSPC},
        {"disk full while writing", 300000, false, false, CopyResult::Failed, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        const QString source = tree.file("src/A.mxf", bytes);
        const QString folder = tree.folder("dst");
        FakeFileOperations ops;
        ops.spaceLeft = c.spaceLeft;
        ops.kernelCopies = c.kernelCopies;
        CopyControl control;
        int asked = 0;
        // With cancelAfterFirstChunk set, the check returns true on its very first call; asked
        // only counts the calls.
        control.cancelled = [&] { return c.cancelAfterFirstChunk && ++asked >= 1; };
        const CopyResult r = copyToTemporary(source, folder, control);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
        // Whether cancelled or failed, the partial copy is removed.
        EXPECT_EQ(entries(folder), QStringList{});
        EXPECT_TRUE(contents(source) == bytes);
    }

    TempTree tree;
    // A missing source and a missing target folder each report ENOENT, and no folder is created.
    EXPECT_EQ(copyToTemporary(tree.path("missing"), tree.folder("dst"), {}).error, ENOENT);
    EXPECT_EQ(copyToTemporary(tree.file("A", "a"), tree.path("nofolder/"), {}).error, ENOENT);
    EXPECT_EQ(entries(tree.path("dst")), QStringList{});
}

TEST(CopyToTemporary, ProgressComesAtMostOncePerIntervalWithGrowingCounts) {
    TempTree tree;
    const QByteArray bytes = noise((qsizetype(1) << 20) * 6);
    const QString source = tree.file("A.mxf", bytes);
    FakeFileOperations ops;
    ops.kernelCopies = false; // a chunk of 1 MiB at a time
    CopyControl control;
    // An interval of 0 lets every chunk report.
    control.progressIntervalMs = 0;
    QList<quint64> seen;
    control.progress = [&](quint64 n, quint64) { seen << n; };
    ASSERT_EQ(copyToTemporary(source, tree.folder("dst"), control).status, CopyResult::Copied);
    ASSERT_FALSE(seen.isEmpty());
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LE(seen.last(), quint64(bytes.size()));

    // With a 60-second interval the copy ends before a report is due, so the first report is never
    // sent at once.
    control.progressIntervalMs = 60000;
    seen.clear();
    ASSERT_EQ(copyToTemporary(source, tree.folder("dst2"), control).status, CopyResult::Copied);
    EXPECT_TRUE(seen.isEmpty()) << "not before the interval has passed";
}

// A large copy sends its bytes to the disk step by step, each step waiting for the one before,
// so that the cache never holds much of it unwritten.
TEST(CopyToTemporary, SendsTheCopyToTheDiskStepByStep) {
    TempTree tree;
    // 40 MiB + 3 bytes, so the tail step is not a whole step.
    const qint64 size = (qint64(1) << 20) * 40 + 3;
    const QString source = tree.file("A.mxf", noise(size));
    FakeFileOperations ops;
    ops.kernelCopies = false; // a chunk of 1 MiB at a time
    ASSERT_EQ(copyToTemporary(source, tree.folder("dst"), {}).status, CopyResult::Copied);

    using WriteBack = FakeFileOperations::WriteBack;
    QList<WriteBack> started, waited;
    // Each recorded write-back is either a start or a wait; copying with wait false lets the two
    // lists compare on offset and length alone.
    for (const WriteBack& w : ops.writeBacks)
        (w.wait ? waited : started) << WriteBack{w.offset, w.length, false};
    ASSERT_GE(started.size(), 5);
    // The last one starts the rest at the end, before the flush.
    const WriteBack tail = started.takeLast();
    qint64 next = 0;
    for (const WriteBack& w : started) {
        EXPECT_EQ(w.offset, next) << "one step after another, from the start";
        EXPECT_GE(w.length, qint64(8) << 20);
        EXPECT_LE(w.length, qint64(9) << 20) << "a step is not much more than its size";
        next += w.length;
    }
    EXPECT_EQ(tail.offset, next);
    // The steps and the tail together cover 0 to size with no gap or overlap.
    EXPECT_EQ(next + tail.length, size) << "every byte";
    // Each step but the first waits for the one started before it.
    ASSERT_EQ(waited.size(), started.size() - 1);
    for (qsizetype i = 0; i < waited.size(); ++i)
        EXPECT_EQ(waited[i], started[i]);
}

// A copy read back passes every byte of it once, in order; a large one is read back step by
// step while it is written, only what the disk was waited for, the rest after the flush.
TEST(CopyToTemporary, ReadsBackWhatTheDiskHasWhileTheRestIsWritten) {
    TempTree tree;
    const qint64 size = (qint64(1) << 20) * 40 + 3;
    const QByteArray bytes = noise(size);
    const QString source = tree.file("A.mxf", bytes);
    FakeFileOperations ops;
    ops.kernelCopies = false; // a chunk of 1 MiB at a time
    QByteArray readBack;
    // Atomic because onReadBack sets it while afterChunk polls it in a loop.
    std::atomic<bool> readWhileWriting{false};
    CopyControl control;
    control.chunk = [](const char*, qint64) {};
    control.readBack = [&](const char* data, qint64 n) { readBack.append(data, n); };
    ops.onReadBack = [&](char*, qint64 n, qint64 offset) {
        // Before the flush, each read-back must lie inside the bytes the copy already waited for
        // on the disk.
        if (ops.calls("flush") == 0) {
            readWhileWriting = true;
            EXPECT_LE(offset + n, ops.waitedUpTo()) << "only bytes the disk was waited for";
        }
    };
    // Three quarters through, the copy waits a moment for the read-back to begin.
    ops.afterChunk = [&](qint64 written) {
        QElapsedTimer waiting;
        waiting.start();
        // 30 << 20 is 30 MiB, three quarters of 40 MiB; from there each chunk waits up to 5 s for
        // the read-back to start.
        while (written >= 30 << 20 && !readWhileWriting && waiting.elapsed() < 5000)
            QThread::msleep(1);
    };
    const CopyResult r = copyToTemporary(source, tree.folder("dst"), control);
    ASSERT_EQ(r.status, CopyResult::Copied);
    EXPECT_EQ(r.bytesReadBack, quint64(size));
    EXPECT_TRUE(readBack == bytes);
    EXPECT_TRUE(readWhileWriting) << "begun while the copy was still written";
    EXPECT_GT(ops.calls("dropCached"), 0) << "the confirmed pages dropped, then read again";
    // Cleared so the later copies do not stall.
    ops.afterChunk = nullptr;

    // A read-back shorter than the copy is a mismatch; the copy goes.
    ops.onReadBack = [](char*, qint64, qint64) {};
    const QString small = tree.file("B.mxf", noise(5000));
    {
        // Only the read-back descriptor is cut short: 4096 bytes at offset 0 and end of file after
        // that, so the 5000-byte copy reads back only 4096 bytes.
        struct ShortReads : FakeFileOperations {
            qint64 readAt(int fd, char* data, qint64 length, qint64 offset) override {
                if (!isReadBack(fd))
                    return FakeFileOperations::readAt(fd, data, length, offset);
                return offset > 0 ? 0 : FakeFileOperations::readAt(fd, data, 4096, offset);
            }
        } shortReads;
        EXPECT_EQ(copyToTemporary(small, tree.folder("dst2"), control).status,
                  CopyResult::Mismatch);
    }
    EXPECT_EQ(entries(tree.path("dst2/")), QStringList{});
    // A read-back check that returns kReadBackMismatch also gives Mismatch and removes the copy.
    control.afterFlush = [](int, const QString&) { return kReadBackMismatch; };
    EXPECT_EQ(copyToTemporary(small, tree.folder("dst3"), control).status, CopyResult::Mismatch);
    EXPECT_EQ(entries(tree.path("dst3/")), QStringList{});
}

// Each way of the ladder gives a name without replacing one; the way a volume allows is
// learnt with its first file; the marker of the checked way lives as long as the job.
TEST(NoReplaceRenameLadder, NeverReplacesWhateverTheVolumeAllows) {
    // Each case says which way the fake volume lacks and whether the ladder should fall to the
    // checked way that uses a marker.
    struct Case {
        const char* what;
        bool noRenameNoReplace, noLinks, checked;
    } cases[] = {
        {"ext4", false, false, false},
        {"NFS: links only", true, false, false},
        {"exFAT through FUSE: neither", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        FakeFileOperations ops;
        ops.noRenameNoReplace = c.noRenameNoReplace;
        ops.noLinks = c.noLinks;
        const QString a = tree.file("a", "A"), b = tree.file("b", "B"), d = tree.file("d", "D");
        {
            NoReplaceRename ladder;
            bool checked = false;
            // The first place targets an existing name, so it gives EEXIST and neither file
            // changes.
            EXPECT_EQ(ladder.place(a, b, 7, &checked), EEXIST);
            EXPECT_EQ(contents(a), "A");
            EXPECT_EQ(contents(b), "B");
            EXPECT_EQ(ladder.place(a, tree.path("c"), 7, &checked), 0);
            EXPECT_FALSE(TempTree::exists(a));
            EXPECT_EQ(contents(tree.path("c")), "A");
            EXPECT_EQ(ladder.place(d, tree.path("e"), 7, &checked), 0);
            EXPECT_EQ(checked, c.checked);
            // With native rename-no-replace, each of the three places calls it; without it, one
            // refused call teaches the ladder to skip that way for this volume.
            EXPECT_EQ(ops.calls("renameNoReplace"), c.noRenameNoReplace ? 1 : 3)
                << "a volume's way is learnt once";
            // Only when the volume has neither rename-no-replace nor links is a marker made in the
            // folder, and it stays while the ladder exists.
            EXPECT_EQ(TempTree::exists(tree.path(NoReplaceRename::markerName())), c.checked);
        }
        // With the ladder gone the marker is removed; a and d were moved to c and e.
        EXPECT_EQ(entries(tree.root()), (QStringList{"b", "c", "e"})) << "the marker is gone";
    }
}

TEST(CopyToTemporary, ANamedPipeIsNeverOpenedAndOneSwappedInIsNotCopied) {
    TempTree tree;
    const QString pipe = tree.path("P.mxf");
    ASSERT_EQ(::mkfifo(toNative(pipe).constData(), 0666), 0);
    const QString folder = tree.folder("dst");
    // A FIFO source is refused with EINVAL and is never opened.
    EXPECT_EQ(copyToTemporary(pipe, folder, {}).error, EINVAL);
    // Its status read while it was a file: the open does not wait for a writer either.
    FileStatus wasAFile = systemFileOperations().status(tree.file("F.mxf", "file"));
    // Given a status read from a regular file, the pipe no longer matches it, so the copy stops
    // with SourceChanged.
    EXPECT_EQ(copyToTemporary(pipe, folder, {}, &wasAFile).status, CopyResult::SourceChanged);
    EXPECT_EQ(entries(folder), QStringList{});
}

// The bytes can pass through a hash as they are copied, and the copy can be read back once
// it is on the disk, before it takes its name.
TEST(CopyToTemporary, EveryChunkPassesThroughAndTheCopyCanBeReadBack) {
    TempTree tree;
    const QByteArray bytes = noise((qsizetype(1) << 20) * 3 + 5);
    const QString source = tree.file("A.mxf", bytes);
    CopyControl control;
    QByteArray seen;
    // Sees every byte in order, as a hash would.
    control.chunk = [&](const char* data, qint64 size) { seen.append(data, size); };
    QByteArray readBack;
    // Gets the temporary's descriptor after the flush; returning 0 accepts the copy, and any other
    // value is taken as its error.
    control.afterFlush = [&](int fd, const QString&) {
        readBack.resize(bytes.size());
        return ::pread(fd, readBack.data(), size_t(bytes.size()), 0) == bytes.size() ? 0 : EIO;
    };
    const CopyResult r = copyToTemporary(source, tree.folder("dst"), control);
    ASSERT_EQ(r.status, CopyResult::Copied);
    EXPECT_TRUE(seen == bytes);
    EXPECT_TRUE(readBack == bytes);

    control.afterFlush = [](int, const QString&) { return EIO; }; // the read-back disagrees
    // A nonzero result from afterFlush becomes the copy's error, and the temporary is removed.
    EXPECT_EQ(copyToTemporary(source, tree.folder("dst2"), control).error, EIO);
    EXPECT_EQ(entries(tree.path("dst2/")), QStringList{});
}

TEST(CopyLeftovers, OnlyCopiesOfProcessesThatAreGoneAreRemoved) {
    TempTree tree;
    // The child exits at once and waitpid reaps it, so its pid names a process that has ended.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = QStringLiteral(".kelvara-copy-%1-3.part").arg(gone);
    const QString mine = QStringLiteral(".kelvara-copy-%1-0.part").arg(::getpid());
    const QString parent = QStringLiteral(".kelvara-copy-%1-0.part").arg(::getppid());
    for (const QString& name :
         {stale, mine, parent, QStringLiteral(".kelvara-copy-x-1.part"), QStringLiteral("A.mxf")})
        tree.file(name, "x");
    // Only the file of the ended process is removed and returned; the test's own pid, its
    // parent's, the non-numeric name and A.mxf all stay.
    EXPECT_EQ(removeCopyLeftovers(tree.root()), QStringList{stale});
    EXPECT_EQ(entries(tree.root()).size(), 4);
}

// A real file size limit: the kernel refuses to write past it, as on a full disk. Run in a
// child process, since the limit applies to the whole process.
TEST(CopyToTemporary, AFileSizeLimitFailsTheCopyAndRemovesIt) {
    TempTree tree;
    const QByteArray bytes = noise(qsizetype(1) << 20);
    const QString source = tree.file("A.mxf", bytes);
    const QString folder = tree.folder("dst");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB, well below the 1 MiB source.
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result back, since test assertions made in the child would not
        // reach the parent.
        const CopyResult r = copyToTemporary(source, folder, {});
        ::_exit(r.status == CopyResult::Failed && r.error == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(entries(folder), QStringList{});
    EXPECT_TRUE(contents(source) == bytes);
}

} // namespace
