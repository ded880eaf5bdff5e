/*
 * Implements the program's file operations directly on Linux system calls, converting each path
 * with toNative. Most calls return 0 on success or the errno value, and those that report sizes or
 * bytes give -1 or an empty result instead. statusAt serves both the path and the descriptor forms
 * of status through statx. systemFileOperations hands out one shared instance.
 */
#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kv::platform {

namespace {

qint64 nanoseconds(const statx_timestamp& t) {
    // Whole nanoseconds since the epoch: 1 s and 500 ns become 1000000500.
    return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_nsec);
}

int result(int r) {
    // Only a non-zero return reads errno, which the wrapped call has just set, so the argument
    // must be that call's own return value.
    return r == 0 ? 0 : errno;
}

FileStatus statusAt(int dirfd, const char* path, int flags) {
    FileStatus st;
    struct statx sx {};
    if (::statx(dirfd, path, flags, STATX_BASIC_STATS, &sx) != 0) {
        st.error = errno;
        return st;
    }
    st.found = true;
    st.type = entryTypeOfMode(sx.stx_mode);
    st.size = sx.stx_size;
    // stx_blocks counts 512-byte units whatever the file system's block size, so 8 blocks are 4096
    // bytes.
    st.allocatedBytes = quint64(sx.stx_blocks) * 512u;
    st.modifiedNs = nanoseconds(sx.stx_mtime);
    st.changedNs = nanoseconds(sx.stx_ctime);
    // Major in the high 32 bits and minor in the low 32 gives one number that tells devices apart.
    st.device = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    st.inode = sx.stx_ino;
    constexpr auto bits = quint64(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    // The lock state is set only when the file system reports both the immutable and append-only
    // attributes as known; otherwise st.lock keeps its default.
    if ((sx.stx_attributes_mask & bits) == bits)
        st.lock =
            (sx.stx_attributes & bits) != 0 ? FileStatus::Lock::Locked : FileStatus::Lock::Unlocked;
    return st;
}

class LinuxFileOperations final : public FileOperations {
public:
    FileStatus status(const QString& path) override {
        // AT_SYMLINK_NOFOLLOW describes a symbolic link itself rather than its target.
        return statusAt(AT_FDCWD, toNative(path).constData(), AT_SYMLINK_NOFOLLOW);
    }

    // AT_EMPTY_PATH with an empty path makes statx describe the descriptor's own file.
    FileStatus statusOf(int fd) override { return statusAt(fd, "", AT_EMPTY_PATH); }

    int accessError(const QString& path) override {
        // AT_EACCESS checks with the effective IDs rather than the real ones; the result is 0 only
        // when both reading and writing are allowed.
        return result(::faccessat(AT_FDCWD, toNative(path).constData(), R_OK | W_OK, AT_EACCESS));
    }

    FileStatus::Lock lockFlags(const QString& path) override {
        // O_NONBLOCK: a named pipe put in the file's place meanwhile never stalls the open.
        const int fd = ::open(toNative(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return FileStatus::Lock::Unknown;
        FileStatus::Lock lock = FileStatus::Lock::Unknown;
        struct stat st {};
        int flags = 0; // the kernel reads and writes an int, whatever the header says
        // Only regular files are asked, and either the immutable or the append-only flag counts as
        // locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
            lock = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0 ? FileStatus::Lock::Locked
                                                                   : FileStatus::Lock::Unlocked;
        ::close(fd);
        return lock;
    }

    int renameNoReplace(const QString& from, const QString& to) override {
        return result(::renameat2(AT_FDCWD, toNative(from).constData(), AT_FDCWD,
                                  toNative(to).constData(), RENAME_NOREPLACE));
    }

    int link(const QString& from, const QString& to) override {
        return result(::link(toNative(from).constData(), toNative(to).constData()));
    }

    int renameReplacing(const QString& from, const QString& to) override {
        return result(::rename(toNative(from).constData(), toNative(to).constData()));
    }

    int remove(const QString& path) override {
        return result(::unlink(toNative(path).constData()));
    }

    int createExclusive(const QString& path, const QByteArray& content) override {
        const QByteArray native = toNative(path);
        // O_CREAT with O_EXCL fails with EEXIST when anything already has the name, so an existing
        // file is never overwritten.
        const int fd =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno;
        const bool written =
            ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        // A short write counts as a failure, reported as EIO when errno holds nothing.
        const int error = written ? 0 : (errno ? errno : EIO);
        // A failed close can mean the data never reached the disk, so it too removes the
        // half-written file.
        if (::close(fd) != 0 || error) {
            ::unlink(native.constData());
            return error ? error : EIO;
        }
        return 0;
    }

    QByteArray readSmallFile(const QString& path, qsizetype limit) override {
        const int fd = ::open(toNative(path).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return QByteArray();
        // The buffer holds at most limit bytes: a larger file is cut at limit, and a failure or an
        // empty file gives an empty array.
        QByteArray bytes(limit, '\0');
        struct stat st {};
        ssize_t n = -1;
        // Only regular files are read, and with a single read call, so a pipe or device opened
        // without blocking yields nothing.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            n = ::read(fd, bytes.data(), size_t(limit));
        ::close(fd);
        bytes.truncate(n > 0 ? qsizetype(n) : 0);
        return bytes;
    }

    int removeFolder(const QString& folder) override {
        return result(::rmdir(toNative(folder).constData()));
    }

    int flushFolder(const QString& folder) override {
        const int fd = ::open(toNative(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int error = ::fsync(fd) == 0 ? 0 : errno;
        // Some file systems cannot flush a folder; their renames are as safe as they get.
        if (error == EINVAL || error == EROFS || error == ENOTSUP)
            error = 0;
        ::close(fd);
        return error;
    }

    qint64 copyChunk(int in, int out, qint64 length) override {
        // Null offsets make copy_file_range use and advance both descriptors' file positions; it
        // returns the bytes copied, 0 at the end of input, or -1 with errno.
        return qint64(::copy_file_range(in, nullptr, out, nullptr, size_t(length), 0));
    }

    qint64 readSome(int fd, char* data, qint64 length) override {
        return qint64(::read(fd, data, size_t(length)));
    }

    qint64 writeSome(int fd, const char* data, qint64 length) override {
        return qint64(::write(fd, data, size_t(length)));
    }

    int reserve(int fd, qint64 length) override {
        if (length <= 0)
            return 0;
        // FALLOC_FL_KEEP_SIZE reserves blocks without changing the file's size, so the reserved
        // range never shows up as data.
        return result(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(length)));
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

    qint64 freeBytes(const QString& folder) override {
        struct statvfs vfs {};
        if (::statvfs(toNative(folder).constData(), &vfs) != 0)
            return -1;
        // f_bavail counts the blocks free to unprivileged users in f_frsize units, so 1000 blocks
        // of 4096 bytes give 4096000.
        return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    }

    int setModifiedTime(int fd, qint64 modifiedNs) override {
        struct timespec times[2]{};
        // UTIME_OMIT leaves the access time as it is; only the modification time changes.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(modifiedNs / 1000000000);
        times[1].tv_nsec = long(modifiedNs % 1000000000);
        // Division truncates toward zero, so a negative time leaves a negative remainder:
        // -1500000000 ns gives -1 s and -500000000 ns, which this turns into -2 s and 500000000
        // ns.
        if (times[1].tv_nsec < 0) {
            times[1].tv_sec -= 1;
            times[1].tv_nsec += 1000000000;
        }
        return result(::futimens(fd, times));
    }

    int openReadBack(int fd, bool direct) override {
        // The same open file's inode, by its descriptor: never another file that took its name.
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
        if (direct)
            flags |= O_DIRECT;
        const int again = ::open(path, flags);
        // A failed direct open is returned as a failure, because a duplicated descriptor would not
        // read past the cache.
        if (again >= 0 || direct)
            return again;
        // Without /proc: the descriptor itself serves, read at positions.
        return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }

    qint64 readAt(int fd, char* data, qint64 length, qint64 offset) override {
        return qint64(::pread(fd, data, size_t(length), off_t(offset)));
    }

    void dropCached(int fd, qint64 offset, qint64 length) override {
        // POSIX_FADV_DONTNEED asks the kernel to drop the range's cached pages; a length of 0
        // would mean to the end of the file, hence the guard.
        if (length > 0)
            ::posix_fadvise(fd, off_t(offset), off_t(length), POSIX_FADV_DONTNEED);
    }
};

} // namespace

FileOperations& systemFileOperations() {
    // A function-local static, created on first use, is the one instance every caller shares.
    static LinuxFileOperations operations;
    return operations;
}

} // namespace kv::platform
