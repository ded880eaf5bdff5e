/*
 * Supplies the POSIX set of media-file calls, and the switch that lets a replacement stand in for
 * it. mediaFileCalls() reads an atomic pointer on each call, so a replacement set through
 * setMediaFileCalls takes effect on the next call from any thread. Setting nullptr falls back to
 * the static system instance. The system calls retry on EINTR, and both status calls turn a stat
 * record into a FileStatus through one shared fill step.
 */
#include "core/platform/MediaFileCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

namespace {

std::atomic<MediaFileCalls*> replaced{nullptr};

void fill(const struct stat& st, FileStatus& status) {
    status.found = true;
    status.type = entryTypeOfMode(st.st_mode);
    // A negative st_size is stored as 0, so the unsigned size never wraps.
    status.size = st.st_size > 0 ? quint64(st.st_size) : 0;
    // st_blocks counts 512-byte units, whatever the file system's block size: 8 blocks give 4096
    // bytes.
    status.allocatedBytes = quint64(st.st_blocks) * 512u;
    // Seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2000000005.
    status.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    status.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec);
    status.device = quint64(st.st_dev);
    status.inode = quint64(st.st_ino);
}

class PosixMediaFileCalls final : public MediaFileCalls {
public:
    int openNonBlocking(const QByteArray& path, bool followLinks, int& error) override {
        const int flags =
            O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
        int fd;
        do {
            // The open is repeated while a signal interrupts it, so EINTR never reaches the
            // caller.
            fd = ::open(path.constData(), flags);
        } while (fd < 0 && errno == EINTR);
        error = fd < 0 ? errno : 0;
        return fd;
    }

    bool status(int fd, FileStatus& status, int& error) override {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            error = errno;
            return false;
        }
        fill(st, status);
        return true;
    }

    bool pathStatus(const QByteArray& path, bool followLinks, FileStatus& status,
                    int& error) override {
        struct stat st {};
        if ((followLinks ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0) {
            error = errno;
            return false;
        }
        fill(st, status);
        return true;
    }

    qint64 readAt(int fd, quint64 offset, char* buffer, qint64 count, int& error) override {
        // An empty request, or an offset at or beyond INT64_MAX, reads nothing and sets no error.
        if (count <= 0 || offset >= quint64(INT64_MAX))
            return 0;
        qint64 done = 0;
        while (done < count) {
            const ssize_t got =
                ::pread(fd, buffer + done, size_t(count - done), off_t(offset + quint64(done)));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return -1;
            }
            // Zero bytes means the end of the file: the loop stops and the short count is
            // returned.
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    void close(int fd) override { ::close(fd); }
};

} // namespace

MediaFileCalls& systemMediaFileCalls() {
    // Built on first use, thread-safely under the language's rules for local statics, and kept
    // until the program exits.
    static PosixMediaFileCalls calls;
    return calls;
}

MediaFileCalls& mediaFileCalls() {
    MediaFileCalls* r = replaced.load();
    return r ? *r : systemMediaFileCalls();
}

void setMediaFileCalls(MediaFileCalls* replacement) {
    replaced = replacement;
}

} // namespace kv::platform
