// The move and copy job against the faults of real volumes: file systems that cannot refuse
// to replace a file, things in media folders that are no files, sources written to while
// they are copied, what a stopped run leaves behind, a full or read-only volume. Each case
// checks that every file is there exactly once, byte for byte.

#include "core/jobs/MoveMediaThread.h"

#include "core/platform/CopyLeftovers.h"
#include "core/platform/NoReplaceRename.h"
#include "support/FakeFileOperations.h"
#include "support/MoveFixture.h"
#include "support/ScratchMount.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

using MoveFaults = MoveFixture;

QByteArray hostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QByteArray(name);
}

// Gives a record what the scan saw of its file.
void scanned(MoveWorld& w, int side, const QString& path, const QString& projectFolder) {
    const FileRecord r = w.model.filesOf(side)->value(path);
    struct stat st {};
    ASSERT_EQ(::stat(platform::toNative(path).constData(), &st), 0);
    r->length = quint64(st.st_blocks) * 512u;
    r->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    r->projectFolder = projectFolder;
}

TEST_F(MoveFaults, AMoveTakesTheScansProjectFolderAndOneStatusPerFile) {
    // The files name "Spring" inside; the scan saw "Stored" for those unchanged since.
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        files << store.add(0, media, QStringLiteral("F%1.mxf").arg(i), "Spring");
        scanned(*this, 0, files.last(), "Stored");
    }
    // Written to since the scan: read again.
    model.files->value(files[3])->modifiedNs -= 1;
    // Never read by the scan.
    model.files->value(files[4])->projectFolder.clear();
    FakeFileOperations ops;
    run(JobMoveOffline, 0);
    EXPECT_EQ(entries(offline + "Spring/"), (QStringList{"F3.mxf", "F4.mxf"}));
    EXPECT_EQ(entries(offline + "Stored/").size(), 18);
    // One status call per file and two per destination folder; one access test per file;
    // each folder flushed once.
    EXPECT_LE(ops.calls("status"), 20 + 2 * 2);
    EXPECT_EQ(ops.calls("accessError"), 20);
    EXPECT_LE(ops.calls("lockFlags"), 1) << "at most once per volume";
    EXPECT_EQ(ops.calls("renameNoReplace"), 20);
    EXPECT_EQ(ops.calls("flushFolder"), 2);
}

// exFAT, NTFS and FAT through FUSE refuse both the no-replace rename and links; NFS has
// links only. A move and a copy there still never replace a file.
TEST_F(MoveFaults, VolumesWithoutANoReplaceRenameNeverLoseAFile) {
    struct Case {
        const char* what;
        bool noLinks;
        bool notice;
    } cases[] = {{"exFAT through FUSE", true, true}, {"NFS", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveWorld w;
        FakeFileOperations ops;
        ops.noRenameNoReplace = true;
        ops.noLinks = c.noLinks;
        w.vol->file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/A.mxf", "taken");
        const QString a = w.store.add(0, w.media, "A.mxf", "Spring", 5000);
        const QString b = w.store.add(0, w.media, "B.mxf", "Spring", 6000);
        const QByteArray sumA = checksum(a), sumB = checksum(b);
        w.run(JobMoveOffline, 0);
        QStringList expected{"Moved: 1_A.mxf", "Moved: B.mxf", "Finished"};
        if (c.notice)
            expected.prepend(MoveMediaThread::checkedVolumeNotice());
        EXPECT_EQ(w.console, expected);
        const QString spring = w.offline + "Spring/";
        EXPECT_EQ(contents(spring + "A.mxf"), "taken");
        EXPECT_EQ(checksum(spring + "1_A.mxf"), sumA);
        EXPECT_EQ(checksum(spring + "B.mxf"), sumB);
        EXPECT_EQ(entries(spring), (QStringList{"1_A.mxf", "A.mxf", "B.mxf"}))
            << "the marker is gone with the job";
        EXPECT_EQ(entries(w.media), QStringList{});
        EXPECT_EQ(ops.calls("renameNoReplace"), 1) << "the volume's way is learnt once";

        // A backup of both into a folder holding B.mxf.
        w.store.listDictionary(1);
        w.console.clear();
        const QString chosen = w.vol->folder("Backup");
        w.vol->file("Backup/Spring/B.mxf", "taken");
        w.run(JobCopy, 2, true, chosen);
        expected = QStringList{"Copied: 1_A.mxf", "Copied: 1_B.mxf"} + backupEnd(1, 2, 0);
        if (c.notice)
            expected.prepend(MoveMediaThread::checkedVolumeNotice());
        EXPECT_EQ(w.console, expected);
        EXPECT_EQ(contents(chosen + "Spring/B.mxf"), "taken");
        EXPECT_EQ(checksum(chosen + "Spring/1_A.mxf"), sumA);
        EXPECT_EQ(checksum(chosen + "Spring/1_B.mxf"), sumB);
        EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"1_A.mxf", "1_B.mxf", "B.mxf"}));
    }
}

TEST_F(MoveFaults, AMarkerOfARunThatIsGoneIsTakenOver) {
    FakeFileOperations ops;
    ops.noRenameNoReplace = true;
    ops.noLinks = true;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    vol.file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/" +
                 platform::NoReplaceRename::markerName(),
             hostName() + ' ' + QByteArray::number(child) + '\n');
    const QString a = store.add(0, media, "A.mxf", "Spring");
    const QByteArray sum = checksum(a);
    run(JobMoveOffline, 0);
    EXPECT_EQ(console,
              (QStringList{MoveMediaThread::checkedVolumeNotice(), "Moved: A.mxf", "Finished"}));
    EXPECT_EQ(entries(offline + "Spring/"), QStringList{"A.mxf"});
    EXPECT_EQ(checksum(offline + "Spring/A.mxf"), sum);
}

// A run stopped between the link and the unlink of its fall-back left the file under both
// names: the move is finished, not made again under a new number.
TEST_F(MoveFaults, AFileLeftUnderBothNamesIsFinishedNotMovedAgain) {
    const QString a = store.add(0, media, "A.mxf", "Spring", 3000);
    const QByteArray sum = checksum(a);
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    ASSERT_EQ(
        ::link(platform::toNative(a).constData(), platform::toNative(spring + "A.mxf").constData()),
        0);
    for (const bool noRenameNoReplace : {false, true}) {
        SCOPED_TRACE(noRenameNoReplace);
        FakeFileOperations ops;
        ops.noRenameNoReplace = noRenameNoReplace;
        console.clear();
        run(JobMoveOffline, 0);
        EXPECT_EQ(console, (QStringList{"Moved: A.mxf", "Finished"}));
        EXPECT_FALSE(TempTree::exists(a));
        EXPECT_EQ(entries(spring), QStringList{"A.mxf"});
        EXPECT_EQ(checksum(spring + "A.mxf"), sum);
        EXPECT_EQ(model.offlineFiles->value(spring + "A.mxf")->name, "A.mxf");
        // Again, with the link made anew, on a volume without the no-replace rename.
        ASSERT_EQ(::link(platform::toNative(spring + "A.mxf").constData(),
                         platform::toNative(a).constData()),
                  0);
        model.offlineFiles->remove(spring + "A.mxf");
        store.file(0, a, "Spring", 3000);
        store.listDictionary(0);
    }
}

// The hidden copies of a stopped run are removed at the next backup into their folder,
// unless a live process still writes them.
TEST_F(MoveFaults, CopiesLeftByAStoppedRunAreRemovedButNeverOneBeingWritten) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store.add(1, spring, "A.mxf", "Spring", 4000);
    const QString chosen = vol.folder("Backup");
    const QString target = vol.folder("Backup/Spring");
    // A run that is gone.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = QStringLiteral(".kelvara-copy-%1-0.part").arg(gone);
    vol.file("Backup/Spring/" + stale, "half a copy");
    // A copy still being written (its writer holds its lock), under the name of a process
    // that is gone from this machine, as one written from another machine may be.
    const QString lockedStale = QStringLiteral(".kelvara-copy-%1-1.part").arg(gone);
    const QString livePath = vol.file("Backup/Spring/" + lockedStale, "being written");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(platform::toNative(livePath).constData(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ::fcntl(fd, F_OFD_SETLK, &lock);
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char x;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);

    run(JobCopy, 2, true, chosen);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(console, (QStringList{"Removed an unfinished copy: " + stale, "Copied: A.mxf"} +
                        backupEnd(1, 1, 0)));
    EXPECT_EQ(entries(target), (QStringList{lockedStale, "A.mxf"}));
    EXPECT_EQ(checksum(target + "A.mxf"), checksum(a));
}

TEST_F(MoveFaults, ACopyWhoseSourceChangesWhileItIsReadIsNotKept) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store.add(1, spring, "A.mxf", "Spring", 3 << 20);
    const QString b = store.add(1, spring, "B.mxf", "Spring", 1000);
    FakeFileOperations ops;
    ops.kernelCopies = false; // 1 MiB a chunk
    bool changed = false;
    ops.afterChunk = [&](qint64) {
        if (changed)
            return;
        changed = true;
        // Eight bytes in the middle, the length unchanged.
        const int fd = ::open(platform::toNative(a).constData(), O_WRONLY);
        ::pwrite(fd, "CHANGED!", 8, 2 << 20);
        ::close(fd);
    };
    const QString chosen = vol.folder("Backup");
    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(console, (QStringList{"Changed while being copied: A.mxf", "Copied: B.mxf"} +
                        backupEnd(1, 1, 1)));
    EXPECT_EQ(failures.first(), true);
    EXPECT_EQ(entries(chosen + "Spring/"), QStringList{"B.mxf"}) << "no temporary is left";
    EXPECT_EQ(checksum(chosen + "Spring/B.mxf"), checksum(b));
    EXPECT_EQ(ending.last(), "cancel off");
}

// A named pipe, a socket or a device in a media folder is named and passed over; none is
// ever opened (a pipe would make the job wait for ever).
TEST_F(MoveFaults, ThingsThatAreNoFilesAreNamedAndPassedOver) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    const QString a = store.add(1, spring, "A.mxf", "Spring");
    const QByteArray sum = checksum(a);
    struct Odd {
        const char* name;
        const char* kind;
    };
    QList<Odd> odd{{"Pipe.mxf", "named pipe"}, {"Socket.mxf", "socket"}};
    ASSERT_EQ(::mkfifo(platform::toNative(spring + "Pipe.mxf").constData(), 0666), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = platform::toNative(spring + "Socket.mxf");
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (::mknod(platform::toNative(spring + "Device.mxf").constData(), S_IFCHR | 0666,
                makedev(1, 5)) == 0) // /dev/zero: never ends
        odd << Odd{"Device.mxf", "character device"};
    else
        std::printf("The device case is left out: mknod: %s (it needs root)\n",
                    std::strerror(errno));
    QStringList expected;
    for (const Odd& o : odd) {
        store.file(1, spring + o.name, "Spring", 10);
        store.list(1, spring + o.name, o.name, 10);
        expected << QStringLiteral("Not a regular file: %1 (%2)").arg(o.name, o.kind);
    }
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        console.clear();
        const QString chosen = vol.folder("Backup");
        run(copy ? JobCopy : JobMoveOnline, copy ? 2 : 1, copy, chosen);
        QStringList lines = console;
        EXPECT_EQ(lines.takeFirst(), copy ? "Copied: A.mxf" : "Moved: A.mxf");
        EXPECT_EQ(lines,
                  expected + (copy ? backupEnd(1, 1, int(odd.size())) : QStringList{"Finished"}));
        store.listDictionary(1);
    }
    ::close(sock);
    EXPECT_EQ(checksum(media + "A.mxf"), sum);
    EXPECT_EQ(checksum(vol.path("Backup/Spring/A.mxf")), sum);
}

// Files would land outside the offline folder, perhaps on another volume.
TEST_F(MoveFaults, AProjectFolderThatIsASymbolicLinkIsRefused) {
    const QString elsewhere = vol.folder("Elsewhere");
    vol.symlink("Kelvara Offline/Avid MediaFiles/MXF/1/Spring", elsewhere);
    const QString a = store.add(0, media, "A.mxf", "Spring");
    run(JobMoveOffline, 0);
    EXPECT_EQ(messages,
              QStringList{"Refused a symbolic link as a project folder: " + offline + "Spring/"});
    EXPECT_TRUE(TempTree::exists(a));
    EXPECT_EQ(entries(elsewhere), QStringList{});
}

// A real full volume (a tmpfs of 1 MiB). A backup that does not fit says so before it writes
// anything; one that runs out of space all the same (the volume filled meanwhile, here a
// report of more free space than there is) leaves nothing half-written of the file that did
// not fit.
TEST_F(MoveFaults, AFullVolumeLeavesNothingHalfWritten) {
    ScratchMount small(ScratchMount::Tmpfs, 1 << 20);
    if (!small.why.isEmpty())
        GTEST_SKIP() << small.why.toStdString();
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    QStringList files;
    for (const char* name : {"A.mxf", "B.mxf", "C.mxf"})
        files << store.add(1, spring, name, "Spring", 400000);
    const QString chosen = small.path() + "/";
    run(JobCopy, 2, true, chosen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Not enough free space for this backup: 1.19 MB to copy, "))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(" free in " + chosen)) << messages[0].toStdString();
    EXPECT_EQ(console, QStringList{"Finished"});
    EXPECT_EQ(ending.last(), "cancel off") << "ended as failed";
    EXPECT_EQ(entries(chosen), QStringList{}) << "neither a folder nor a history";
    EXPECT_EQ(jobLog, QString()) << "no log of a job that did nothing";

    FakeFileOperations ops;
    ops.freeSpace = qint64(1) << 30;
    console.clear();
    store.listDictionary(1);
    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(console, (QStringList{"Copied: A.mxf", "Copied: B.mxf",
                                    "Unkown error (28): No space left on device: C.mxf"} +
                        backupEnd(1, 2, 1)));
    ASSERT_EQ(entries(chosen + "Spring/"), (QStringList{"A.mxf", "B.mxf"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(checksum(chosen + "Spring/" + entries(chosen + "Spring/")[i]),
                  checksum(files[i]));
}

// Without root: the free space the destination reports decides, in whole blocks of each file,
// before anything is written.
TEST_F(MoveFaults, ABackupStartsOnlyWhenItsFilesFitInTheFreeSpace) {
    const QString spring = vol.folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    qint64 blocks = 0;
    for (const char* name : {"A.mxf", "B.mxf"}) {
        const QString path = store.add(1, spring, name, "Spring", 5000);
        struct stat st {};
        ASSERT_EQ(::stat(platform::toNative(path).constData(), &st), 0);
        blocks += (qint64(st.st_size) + 4095) / 4096 * 4096;
    }
    const QString chosen = vol.folder("Backup");
    FakeFileOperations ops;
    ops.freeSpace = blocks - 1;
    run(JobCopy, 2, true, chosen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Not enough free space for this backup: "))
        << messages[0].toStdString();
    EXPECT_EQ(console, QStringList{"Finished"});
    EXPECT_EQ(entries(chosen), QStringList{}) << "nothing written";

    ops.freeSpace = blocks;
    messages.clear();
    console.clear();
    store.listDictionary(1);
    run(JobCopy, 2, true, chosen);
    EXPECT_EQ(messages, QStringList{});
    EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"A.mxf", "B.mxf"}));
}

// A volume mounted read-only says so; its files may still be backed up.
TEST_F(MoveFaults, AReadOnlyVolumeSaysSo) {
    ScratchMount small(ScratchMount::Tmpfs, 4 << 20);
    if (!small.why.isEmpty())
        GTEST_SKIP() << small.why.toStdString();
    MoveWorld w(small.path());
    const QString a = w.store.add(0, w.media, "A.mxf", "Spring", 3000);
    w.vol->folder("Kelvara Offline/Avid MediaFiles/MXF/1/Spring");
    ASSERT_TRUE(small.remount(true));
    w.run(JobMoveOffline, 0);
    EXPECT_EQ(w.console, (QStringList{"Read-only file system: A.mxf", "Finished"}));
    EXPECT_TRUE(TempTree::exists(a));

    w.store.list(1, a, "A.mxf", 3000);
    w.model.filesOf(1) = w.model.filesOf(0);
    w.console.clear();
    const QString chosen = vol.folder("Backup");
    w.run(JobCopy, 2, true, chosen);
    EXPECT_EQ(w.console, (QStringList{"Copied: A.mxf"} + backupEnd(1, 1, 0)));
    EXPECT_EQ(checksum(chosen + "Spring/A.mxf"), checksum(a));
    small.remount(false);
}

// A real exFAT volume through FUSE: it refuses the no-replace rename (EINVAL) and links
// (EPERM).
TEST_F(MoveFaults, OnARealExfatVolumeMovesAndCopiesNeverReplaceAFile) {
    ScratchMount exfat(ScratchMount::ExfatFuse, 64 << 20);
    if (!exfat.why.isEmpty())
        GTEST_SKIP() << exfat.why.toStdString();
    MoveWorld w(exfat.path());
    w.vol->file("Kelvara Offline/Avid MediaFiles/MXF/1/Spring/A.mxf", "taken");
    QMap<QString, QByteArray> sums;
    for (const char* name : {"A.mxf", "B.mxf", "C.mxf"}) {
        const QString path = w.store.add(0, w.media, name, "Spring", 200000);
        sums[name] = checksum(path);
    }
    w.run(JobMoveOffline, 0);
    EXPECT_EQ(w.console, (QStringList{MoveMediaThread::checkedVolumeNotice(), "Moved: 1_A.mxf",
                                      "Moved: B.mxf", "Moved: C.mxf", "Finished"}));
    const QString spring = w.offline + "Spring/";
    EXPECT_EQ(contents(spring + "A.mxf"), "taken");
    EXPECT_EQ(checksum(spring + "1_A.mxf"), sums["A.mxf"]);
    EXPECT_EQ(checksum(spring + "B.mxf"), sums["B.mxf"]);
    EXPECT_EQ(entries(spring), (QStringList{"1_A.mxf", "A.mxf", "B.mxf", "C.mxf"}));
    EXPECT_EQ(entries(w.media), QStringList{});

    w.store.listDictionary(1);
    w.console.clear();
    const QString chosen = w.vol->folder("Backup");
    w.vol->file("Backup/Spring/B.mxf", "taken");
    w.run(JobCopy, 2, true, chosen);
    EXPECT_EQ(w.console, (QStringList{MoveMediaThread::checkedVolumeNotice(), "Copied: 1_A.mxf",
                                      "Copied: 1_B.mxf", "Copied: C.mxf"} +
                          backupEnd(1, 3, 0)));
    EXPECT_EQ(contents(chosen + "Spring/B.mxf"), "taken");
    EXPECT_EQ(checksum(chosen + "Spring/1_B.mxf"), sums["B.mxf"]);
    EXPECT_EQ(checksum(chosen + "Spring/C.mxf"), sums["C.mxf"]);
    EXPECT_EQ(entries(chosen + "Spring/"), (QStringList{"1_A.mxf", "1_B.mxf", "B.mxf", "C.mxf"}));
}

} // namespace
