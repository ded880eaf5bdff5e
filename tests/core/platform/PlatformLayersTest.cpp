/*
 * Tests the Linux platform layers: entry types and errors from the directory lister, how a path
 * maps to its volume root, which file systems count as volumes, the live volume list, byte-exact
 * conversion between native names and QString, the user identity, and how PkexecToolRunner passes
 * arguments and maps exit statuses. Most tests run against the real system or a TempTree. The
 * pkexec test writes a shell script in pkexec's place and reads back the arguments it recorded.
 */
#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "core/platform/UserIdentity.h"
#include "core/platform/VolumeSource.h"
#include "core/platform/linux/PkexecToolRunner.h"
#include "support/TempTree.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::platform;

namespace {

TEST(DirectoryLister, TellsRegularFilesFromEverythingElse) {
    test::TempTree t;
    t.file("regular", "bytes");
    t.folder("folder");
    t.symlink("link", t.path("regular"));
    ASSERT_EQ(::mkfifo(toNative(t.path("pipe")).constData(), 0644), 0);
    const QHash<QString, EntryType> expected = {{"regular", EntryType::Regular},
                                                {"folder", EntryType::Directory},
                                                {"link", EntryType::Symlink},
                                                {"pipe", EntryType::Fifo}};
    // Listing with and without sizes must give the same types.
    for (const bool sizes : {false, true}) {
        std::vector<DirEntry> entries;
        int error = 0;
        ASSERT_TRUE(systemDirectoryLister().list(t.root(), sizes, entries, &error)) << error;
        QHash<QString, EntryType> types;
        for (const DirEntry& e : entries) {
            types.insert(e.name, e.type);
            EXPECT_EQ(e.isDirectory, e.type == EntryType::Directory);
            EXPECT_EQ(e.isSymlink, e.type == EntryType::Symlink);
            EXPECT_EQ(e.isRegular(), e.type == EntryType::Regular);
        }
        EXPECT_EQ(types, expected);
    }
    std::vector<DirEntry> entries;
    int error = 0;
    // Listing a regular file gives ENOTDIR; a missing folder gives ENOENT.
    EXPECT_FALSE(systemDirectoryLister().list(t.path("regular"), false, entries, &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_FALSE(systemDirectoryLister().list(t.path("gone/"), false, entries, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(VolumeSource, TheVolumeRootOfAPathIsTheDeepestMountPointHoldingIt) {
    // "/media/Vx/" shares the prefix "/media/V", but with the trailing slashes "/media/Vx/a/" must
    // not match "/media/V/".
    const QStringList mounts = {"/", "/media/V/", "/media/V/Avid MediaFiles/MXF/", "/media/Vx/"};
    const QStringList cases[] = {
        {"/media/V/Avid MediaFiles/MXF/1/", "/media/V/Avid MediaFiles/MXF/"},
        {"/media/V/Avid MediaFiles/", "/media/V/"},
        {"/media/V/", "/media/V/"},
        {"/media/Vx/a/", "/media/Vx/"},
        {"/home/user/", "/"},
    };
    for (const QStringList& c : cases)
        EXPECT_EQ(volumeRootOf(c[0], mounts), c[1]) << c[0].toStdString();
    // A mount point given without its trailing slash matches nothing, and the result is "".
    EXPECT_EQ(volumeRootOf("/media/V/x/", {"/media/V"}), "") << "mount points end with /";
}

TEST(VolumeSource, KernelAndMemoryFileSystemsAreNoVolumes) {
    const struct {
        const char* type;
        const char* mountPoint;
        bool pseudo;
    } cases[] = {
        {"ext4", "/", false},
        {"xfs", "/media/editor/RAID/", false},
        {"fuseblk", "/mnt/ntfs/", false},
        {"nfs4", "/net/server/", false},
        {"proc", "/proc/", true},
        {"sysfs", "/sys/", true},
        {"cgroup2", "/sys/fs/cgroup/", true},
        {"autofs", "/net/", true},
        {"tmpfs", "/run/", true},
        {"devtmpfs", "/dev/", true},
        {"ext4", "/dev/shm/x/", true},
        {"squashfs", "/snap/core/1/", true},
    };
    // The mount point alone can decide: ext4 under /dev/shm/ counts as pseudo, and so does
    // squashfs under /snap/.
    for (const auto& c : cases)
        EXPECT_EQ(isPseudoFileSystem(c.type, QString::fromLatin1(c.mountPoint)), c.pseudo)
            << c.type << " " << c.mountPoint;
}

TEST(VolumeSource, TheSystemListsItsVolumesAsFolderPaths) {
    // What is listed depends on the machine and may be empty; only "/" is required among the mount
    // points.
    for (const VolumeInfo& v : systemVolumeSource().mountedVolumes()) {
        EXPECT_TRUE(v.path.startsWith('/') && v.path.endsWith('/')) << v.path.toStdString();
        EXPECT_FALSE(v.name.isEmpty());
        EXPECT_LE(v.freeBytes, v.totalBytes);
    }
    EXPECT_TRUE(systemVolumeSource().mountPoints().contains("/"));
}

// File names are bytes: each converts to a path and back unchanged, plain ASCII, UTF-8 and
// bytes that are no UTF-8 alike.
TEST(NativePath, NamesComeBackAsTheBytesTheyWere) {
    const QByteArray names[] = {
        "",
        "/Volumes/Media/Avid MediaFiles/MXF/1/A001C002_V01.mxf",
        "/Volumes/M\xc3\xa9"
        "dia/\xe5\xbd\xb1\xe5\x83\x8f/\xf0\x9f\x8e\xac.mxf",
        "/V/\xff\xfe raw \x80 bytes/\xed\xa0\x80 no surrogate.mxf",
        "/V/mixed \xc3\xa9\xff/tail",
    };
    // Each name must come back from toNative(fromNative(name)) unchanged.
    for (const QByteArray& name : names) {
        const QString path = fromNative(name);
        EXPECT_EQ(toNative(path), name) << name.toHex().constData();
    }
    // Valid UTF-8 decodes to the same QString that fromUtf8 gives, so ordinary names read as text.
    EXPECT_EQ(fromNative(QByteArray("/V/\xc3\xa9.mxf")), QString::fromUtf8("/V/\xc3\xa9.mxf"));
}

TEST(UserIdentity, IsTheLoggedInUsersNameAndGroup) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    // name(false) must equal the passwd login name; name(true) is only checked to be non-empty.
    EXPECT_EQ(systemUserIdentity().name(false), QString::fromLocal8Bit(pw->pw_name));
    EXPECT_FALSE(systemUserIdentity().name(true).isEmpty());
}

// A stand-in for pkexec: writes the arguments it got, each ended by a NUL byte, next to
// itself, and ends with the status it is told.
class PkexecRunner : public ::testing::Test {
protected:
    QByteArray script(int exitStatus) {
        // The exit status is part of the name, so each case has its own script and its own ".args"
        // file.
        const QString p = tree.path(QString("pkexec%1").arg(exitStatus));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // printf '%s\0' writes each argument followed by a NUL into "$0.args", and the script then
        // exits with the given status.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\nexit " +
                QByteArray::number(exitStatus) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return toNative(p);
    }
    QList<QByteArray> argsOf(const QByteArray& scriptPath) {
        QFile f(fromNative(scriptPath + ".args"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The last NUL terminator leaves an empty element after the split, which is removed.
        QList<QByteArray> out = f.readAll().split('\0');
        out.removeLast();
        return out;
    }
    test::TempTree tree;
};

TEST_F(PkexecRunner, RunsTheToolAsAnArgumentVectorAndMapsPkexecsStatuses) {
    // A leading option-like part, a newline, a non-UTF-8 byte, a command substitution and a
    // semicolon must all arrive as one unchanged argument, which no shell would leave intact.
    const QString odd = "/V/-p two\nlines " + fromNative(QByteArray("\xff")) + " $(x) ;/";
    const struct {
        int exit;
        int status;
    } cases[] = {{0, 0}, {1, 0}, {126, kAuthorizationCanceled}, {127, kAuthorizationDenied}};
    for (const auto& c : cases) {
        const QByteArray pkexec = script(c.exit);
        PkexecToolRunner runner(pkexec);
        EXPECT_TRUE(runner.available());
        EXPECT_EQ(runner.run("/bin/mkdir", {"-p", "-m", "755", odd}), c.status) << c.exit;
        EXPECT_EQ(argsOf(pkexec),
                  (QList<QByteArray>{"/bin/mkdir", "-p", "-m", "755", toNative(odd)}));
    }
    // With no executable at the path, the runner is unavailable and run returns
    // kAuthorizationToolExecuteFailure.
    PkexecToolRunner missing(toNative(tree.path("no-pkexec")));
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.run("/bin/mkdir", {"/x/"}), kAuthorizationToolExecuteFailure);
}

} // namespace
