#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

namespace {

// Without a no-replace rename: a hard link fails when the name is taken, atomically, and
// then the old name goes.
int linkThenUnlink(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData()); // the file keeps its old name only
        return error;
    }
    return 0;
}

bool flagsSayLocked(const QByteArray& path) {
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0; // the kernel reads and writes an int, whatever the header says
    const bool locked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return locked;
}

class LinuxFileOperations final : public FileOperations {
public:
    int renameNoReplace(const QString& from, const QString& to) override {
        const QByteArray f = toNative(from);
        const QByteArray t = toNative(to);
        if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        const int error = errno;
        // The kernel or this file system has no no-replace rename.
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
            return linkThenUnlink(f, t);
        return error;
    }

    bool isLocked(const QString& path) override {
        const QByteArray p = toNative(path);
        // One call where the file system reports the two attributes; their flags otherwise.
        struct statx sx {};
        constexpr auto bits = quint64(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
        if (::statx(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) == 0 &&
            (sx.stx_attributes_mask & bits) == bits)
            return (sx.stx_attributes & bits) != 0;
        return flagsSayLocked(p);
    }

    qint64 copyChunk(int in, int out, qint64 length) override {
        return qint64(::copy_file_range(in, nullptr, out, nullptr, size_t(length), 0));
    }

    qint64 writeSome(int fd, const char* data, qint64 length) override {
        return qint64(::write(fd, data, size_t(length)));
    }

    int flush(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

    void writeBack(int fd, qint64 offset, qint64 length, bool wait) override {
        if (length <= 0)
            return; // a length of 0 would mean "to the end of the file"
        unsigned flags = SYNC_FILE_RANGE_WRITE;
        if (wait)
            flags |= SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WAIT_AFTER;
        ::sync_file_range(fd, offset, length, flags);
    }
};

} // namespace

FileOperations& systemFileOperations() {
    static LinuxFileOperations operations;
    return operations;
}

} // namespace kv::platform
