/*
 * Reads a whole file with POSIX calls and reports failure as an errno value rather than by
 * throwing. On any failure the buffer is left empty.
 */
#include "core/mhl/WholeFile.h"

#include "core/platform/NativePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::mhl {

int readWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO or device before the type check rejects it;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(platform::toNative(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        // A directory gives EISDIR, and anything else that is not a regular file gives EINVAL.
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried instead of being counted as a failure.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, n);
        }
    }
    ::close(fd);
    // Bytes already read are thrown away when a later read fails.
    if (error)
        bytes.clear();
    return error;
}

} // namespace kv::mhl
