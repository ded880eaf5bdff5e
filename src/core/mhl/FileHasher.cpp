/*
 * Hashes one file in every requested format in a single pass. It opens the file without blocking
 * or taking a controlling terminal, checks with fstat on the same descriptor that it is a regular
 * file, then reads fixed-size chunks with pread into one buffer that feeds a MultiHasher.
 * Cancellation is checked before each chunk and progress is reported after it; FileDescriptor
 * closes the descriptor on every return path.
 */
#include "core/mhl/FileHasher.h"

#include "core/mhl/MultiHasher.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::mhl {

namespace {

// Owns one descriptor and closes it once when it goes out of scope; it cannot be copied, so the
// descriptor cannot be closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor() {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

bool isCancelled(const FileHashRequest& request) {
    // Either the atomic flag or the callback can cancel; a relaxed load is enough because only the
    // flag's value is read.
    return (request.cancelFlag && request.cancelFlag->load(std::memory_order_relaxed)) ||
           (request.cancelled && request.cancelled());
}

FileHashResult failure(FileHashResult::Status status, int error) {
    FileHashResult result;
    result.status = status;
    result.error = error;
    return result;
}

} // namespace

FileHashResult hashFile(const FileHashRequest& request) {
    const QByteArray path = platform::toNative(request.path);
    int fd = -1;
    do {
        // The open is retried while a signal interrupts it.
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failure(errno == ENOENT || errno == ENOTDIR ? FileHashResult::Status::Missing
                                                           : FileHashResult::Status::Unreadable,
                       errno);
    const FileDescriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(FileHashResult::Status::Unreadable, errno);
    // The type is checked on the opened descriptor, so it is the file that is read below. A folder
    // reports EISDIR and any other non-regular file reports EINVAL.
    if (!S_ISREG(st.st_mode))
        return failure(FileHashResult::Status::Unreadable, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    MultiHasher hasher(request.formats);
    // A chunk size of zero or less falls back to 4 MiB.
    const qint64 chunk = request.chunkSize > 0 ? request.chunkSize : 4 << 20;
    const std::unique_ptr<char[]> buffer(new char[size_t(chunk)]);
    qint64 offset = 0;
    for (;;) {
        if (isCancelled(request))
            return failure(FileHashResult::Status::Cancelled, 0);
        const ssize_t n = ::pread(fd, buffer.get(), size_t(chunk), off_t(offset));
        if (n < 0) {
            // An interrupted read is retried, but the loop checks for cancellation again first.
            if (errno == EINTR)
                continue;
            return failure(FileHashResult::Status::Unreadable, errno);
        }
        if (n == 0)
            break;
        hasher.update(buffer.get(), n);
        offset += n;
        if (request.progress)
            request.progress(offset);
    }

    FileHashResult result;
    result.status = FileHashResult::Status::Hashed;
    // The size is the number of bytes actually read, not the size fstat reported, so it follows
    // the file if it changes during the read.
    result.size = offset;
    // The modification time comes from the fstat taken before reading, truncated to milliseconds;
    // for example, 10 seconds and 999999999 nanoseconds give 10999 ms.
    result.lastModified = QDateTime::fromMSecsSinceEpoch(
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::LocalTime);
    result.hashes = hasher.results();
    return result;
}

} // namespace kv::mhl
