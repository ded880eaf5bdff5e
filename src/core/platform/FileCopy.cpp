#include "core/platform/FileCopy.h"

#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Kernel copies start at this size and then aim at a quarter of a second per chunk, so that
// a cancel is seen quickly on a slow disk and the calls are few on a fast one. The largest
// chunk still takes a third of a second at 100 MB/s, when the disk cache fills and writing
// slows down at once.
constexpr qint64 kFirstChunk = qint64(8) << 20;
constexpr qint64 kSmallestChunk = qint64(1) << 20;
constexpr qint64 kLargestChunk = qint64(32) << 20;
constexpr qint64 kChunkMicroseconds = 250000;
// The buffer of the read/write loop: the copy's only memory.
constexpr qint64 kBufferSize = qint64(1) << 20;
// Written bytes are sent to the disk in steps of at least this size, and each step waits for
// the one before: the cache never holds much more than two steps of a copy, so the bar
// follows the disk, a cancel is seen within a chunk and the final flush is short, instead of
// gigabytes waiting in the cache for it with no progress and no cancel.
constexpr qint64 kWriteBackStep = qint64(8) << 20;

bool kernelCannotCopy(int error) {
    return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF;
}

std::atomic<unsigned> temporaryCounter{0};

// Creates the hidden file a copy is written under; its descriptor, or -1 with errno set.
int createTemporary(const QByteArray& folder, QByteArray* path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = folder + ".kelvara-copy-" + QByteArray::number(qint64(::getpid())) + '-' +
                QByteArray::number(temporaryCounter++) + ".part";
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

class Copier {
public:
    explicit Copier(const CopyControl& control) : control(control), ops(fileOperations()) {}

    CopyResult run(const QString& source, const QString& folder) {
        in = ::open(toNative(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (in < 0)
            return fail(errno);
        struct stat st {};
        if (::fstat(in, &st) != 0)
            return fail(errno);
        if (!S_ISREG(st.st_mode))
            return fail(EINVAL);
        length = quint64(st.st_size);
        ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

        QByteArray folderBytes = toNative(folder);
        if (!folderBytes.endsWith('/'))
            folderBytes += '/';
        out = createTemporary(folderBytes, &temporary);
        if (out < 0)
            return fail(errno);

        lastProgress = Clock::now();
        const Step step = copyAll();
        if (step == Step::Cancelled)
            return cancel();
        if (step == Step::Failed)
            return fail(failure);

        // The whole source, no more and no less, and it did not change meanwhile.
        struct stat after {};
        if (::fstat(in, &after) != 0)
            return fail(errno);
        if (copied != length || quint64(after.st_size) != length)
            return fail(EIO);
        if (const int error = ops.flush(out))
            return fail(error);
        struct stat written {};
        if (::fstat(out, &written) != 0)
            return fail(errno);
        if (quint64(written.st_size) != length)
            return fail(EIO);
        const int fd = out;
        out = -1;
        if (::close(fd) != 0)
            return fail(errno);
        ::close(in);
        in = -1;

        CopyResult r;
        r.status = CopyResult::Copied;
        r.bytes = copied;
        r.temporary = fromNative(temporary);
        temporary.clear();
        return r;
    }

    ~Copier() {
        if (out >= 0)
            ::close(out);
        if (in >= 0)
            ::close(in);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }

private:
    enum class Step { Done, Cancelled, Failed };

    Step copyAll() {
        qint64 chunk = kFirstChunk;
        bool kernel = true;
        for (;;) {
            const auto started = Clock::now();
            qint64 n = 0;
            if (kernel) {
                n = ops.copyChunk(in, out, chunk);
                if (n < 0) {
                    const int error = errno;
                    if (error == EINTR)
                        continue;
                    if (kernelCannotCopy(error)) {
                        kernel = false; // the file offsets stand where the kernel left them
                        continue;
                    }
                    return failStep(error);
                }
            } else {
                n = readAndWrite();
                if (n < 0)
                    return Step::Failed;
            }
            if (n == 0) {
                // Some file systems stop a kernel copy short of the end: read the rest.
                if (kernel && copied < length) {
                    kernel = false;
                    continue;
                }
                return Step::Done;
            }
            copied += quint64(n);
            writeBackSteps();

            if (control.cancelled && control.cancelled())
                return Step::Cancelled;
            const auto now = Clock::now();
            if (control.progress &&
                now - lastProgress >= std::chrono::milliseconds(control.progressIntervalMs)) {
                control.progress(copied);
                lastProgress = now;
            }
            if (kernel) {
                const auto took =
                    std::chrono::duration_cast<std::chrono::microseconds>(now - started).count();
                const double scale =
                    std::min(2.0, double(kChunkMicroseconds) / double(std::max<qint64>(took, 1)));
                chunk = std::clamp(qint64(double(chunk) * scale), kSmallestChunk, kLargestChunk);
            }
        }
    }

    void writeBackSteps() {
        if (copied - writeStarted < quint64(kWriteBackStep))
            return;
        ops.writeBack(out, qint64(writeStarted), qint64(copied - writeStarted), false);
        if (writeStarted > writeWaited)
            ops.writeBack(out, qint64(writeWaited), qint64(writeStarted - writeWaited), true);
        writeWaited = writeStarted;
        writeStarted = copied;
    }

    // One buffer's worth: the bytes read and all written, 0 at the end, -1 on failure.
    qint64 readAndWrite() {
        if (!buffer)
            buffer = std::make_unique<char[]>(size_t(kBufferSize));
        qint64 n = 0;
        do {
            n = qint64(::read(in, buffer.get(), size_t(kBufferSize)));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            failStep(errno);
            return -1;
        }
        for (qint64 done = 0; done < n;) {
            const qint64 w = ops.writeSome(out, buffer.get() + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                failStep(w < 0 ? errno : EIO);
                return -1;
            }
            done += w;
        }
        return n;
    }

    Step failStep(int error) {
        failure = error;
        return Step::Failed;
    }

    CopyResult fail(int error) {
        CopyResult r;
        r.status = CopyResult::Failed;
        r.error = error ? error : EIO;
        r.bytes = copied;
        return r; // the destructor removes the partial copy
    }

    CopyResult cancel() {
        CopyResult r;
        r.status = CopyResult::Cancelled;
        r.bytes = copied;
        return r;
    }

    const CopyControl& control;
    FileOperations& ops;
    int in = -1;
    int out = -1;
    QByteArray temporary; // while it may still have to be removed
    quint64 length = 0;   // the source's, when the copy started
    quint64 copied = 0;
    quint64 writeStarted = 0; // the bytes below have been sent to the disk
    quint64 writeWaited = 0;  // and those below this have reached it
    int failure = 0;
    Clock::time_point lastProgress;
    std::unique_ptr<char[]> buffer;
};

} // namespace

CopyResult copyToTemporary(const QString& source, const QString& folder,
                           const CopyControl& control) {
    Copier copier(control);
    return copier.run(source, folder);
}

} // namespace kv::platform
