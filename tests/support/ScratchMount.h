#pragma once

// A small file system of its own, mounted for one test and unmounted after it: a tmpfs of a
// given size (a real full disk, a read-only volume), or an exFAT image through FUSE (a
// volume that refuses both the no-replace rename and links). Mounting needs root (and, for
// exFAT, mkfs.exfat of exfatprogs and mount.exfat-fuse of exfat-fuse): where it cannot be
// done, `why` says so and the test skips.

#include "core/platform/NativePath.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace kv::test {

class ScratchMount {
public:
    enum Kind { Tmpfs, ExfatFuse };

    ScratchMount(Kind kind, qint64 bytes) {
        if (::geteuid() != 0) {
            why = QStringLiteral("mounting a file system needs root");
            return;
        }
        if (!dir.isValid() || ::mkdir(mountPoint().constData(), 0777) != 0) {
            why = QStringLiteral("no folder to mount on");
            return;
        }
        if (kind == Tmpfs) {
            const QByteArray options = "size=" + QByteArray::number(bytes);
            if (::mount("tmpfs", mountPoint().constData(), "tmpfs", 0, options.constData()) != 0)
                why = QStringLiteral("cannot mount a tmpfs");
            else
                mounted = true;
            return;
        }
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.exfat"),
                                                            {"/usr/sbin", "/sbin", "/usr/bin"});
        const QString fuse = QStandardPaths::findExecutable(QStringLiteral("mount.exfat-fuse"),
                                                            {"/usr/sbin", "/sbin", "/usr/bin"});
        if (mkfs.isEmpty() || fuse.isEmpty() || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            why = QStringLiteral("needs mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) "
                                 "and /dev/fuse");
            return;
        }
        const QString image = dir.filePath(QStringLiteral("exfat.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes)) {
            why = QStringLiteral("cannot make the image");
            return;
        }
        file.close();
        // exfat-fuse mounts a block device: the image's loop device.
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"), {"--find", "--show", image});
        if (!losetup.waitForFinished() || losetup.exitCode() != 0) {
            why = QStringLiteral("no loop device for the image");
            return;
        }
        loopDevice = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        if (!quietly(mkfs, {loopDevice}) ||
            !quietly(fuse, {loopDevice, platform::fromNative(mountPoint())})) {
            why = QStringLiteral("mkfs.exfat or mount.exfat-fuse failed");
            return;
        }
        mounted = true;
    }
    ~ScratchMount() {
        if (mounted)
            ::umount2(mountPoint().constData(), MNT_DETACH);
        if (!loopDevice.isEmpty())
            QProcess::execute(QStringLiteral("losetup"), {"-d", loopDevice});
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Empty when mounted; why not otherwise.
    QString why;
    // The mounted file system's top folder (no "/" at the end).
    QString path() const { return platform::fromNative(mountPoint()); }

    bool remount(bool readOnly) {
        return ::mount(nullptr, mountPoint().constData(), nullptr,
                       MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    static bool quietly(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.start(program, arguments);
        return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QByteArray mountPoint() const { return QFile::encodeName(dir.filePath(QStringLiteral("m"))); }

    QTemporaryDir dir;
    QString loopDevice;
    bool mounted = false;
};

} // namespace kv::test
