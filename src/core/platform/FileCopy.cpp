#include "core/platform/FileCopy.h"

#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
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

// Creates the hidden file a copy is written under; its descriptor, or -1 with errno set. The
// file is locked while this process has it open, so that no other run takes it for a
// left-over (where the file system keeps locks at all).
int createTemporary(const QByteArray& folder, QByteArray* path) {
    const QByteArray prefix = toNative(copyTemporaryPrefix());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = folder + prefix + QByteArray::number(temporaryCounter++) + ".part";
        const int fd =
            ::open(path->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ::fcntl(fd, F_OFD_SETLK, &lock);
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

class Copier {
public:
    explicit Copier(const CopyControl& control) : control(control), ops(fileOperations()) {}

    CopyResult run(const QString& source, const QString& folder, const FileStatus* expected) {
        const FileStatus before = expected ? *expected : ops.status(source);
        if (!before.exists())
            return fail(before.error);
        if (before.type != EntryType::Regular)
            return fail(EINVAL);
        length = before.size;
        // O_NONBLOCK: should a named pipe or a device take the file's place after its status
        // was read, the open returns at once; the comparison at the end rejects the copy.
        in = ::open(toNative(source).constData(),
                    O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
        if (in < 0)
            return fail(errno);
        ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

        QByteArray folderBytes = toNative(folder);
        if (!folderBytes.endsWith('/'))
            folderBytes += '/';
        out = createTemporary(folderBytes, &temporary);
        if (out < 0)
            return fail(errno);
        if (control.waitTurn)
            control.waitTurn();
        const int reserved = ops.reserve(out, qint64(length));
        if (control.passTurn)
            control.passTurn();
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != ENOSYS && reserved != EINVAL)
            return fail(reserved);

        lastProgress = Clock::now();
        const Step step = copyAll();
        if (step == Step::Cancelled)
            return cancel();
        // The whole source, and it is still the file it was, unchanged: a copy of a file
        // being written would be a mix of old and new bytes.
        if (step == Step::Grew || !ops.statusOf(in).unchangedSince(before))
            return changed();
        if (step == Step::Failed)
            return fail(failure);
        if (copied != length)
            return changed();
        ::close(in);
        in = -1;

        ops.writeBack(out, qint64(writeStarted), qint64(copied - writeStarted), false);
        if (const int error = ops.flush(out))
            return fail(error);
        if (control.afterFlush)
            if (const int error = control.afterFlush(out, fromNative(temporary)))
                return fail(error);
        const int fd = out;
        out = -1;
        if (::close(fd) != 0)
            return fail(errno);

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
    enum class Step { Done, Cancelled, Failed, Grew };

    Step copyAll() {
        qint64 chunk = kFirstChunk;
        bool kernel = !control.chunk;
        for (;;) {
            const auto started = Clock::now();
            qint64 n = 0;
            // The whole length copied: the status at the end tells whether the file grew.
            if (copied == length)
                return Step::Done;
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
            if (copied > length)
                return Step::Grew;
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
            n = ops.readSome(in, buffer.get(), kBufferSize);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            failStep(errno);
            return -1;
        }
        if (control.chunk && n > 0)
            control.chunk(buffer.get(), n);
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

    CopyResult changed() {
        CopyResult r;
        r.status = CopyResult::SourceChanged;
        r.bytes = copied;
        return r; // the destructor removes the copy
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

QString copyTemporaryPrefix() {
    static const QString prefix =
        QStringLiteral(".kelvara-copy-") + QString::number(qint64(::getpid())) + u'-';
    return prefix;
}

CopyResult copyToTemporary(const QString& source, const QString& folder, const CopyControl& control,
                           const FileStatus* expected) {
    Copier copier(control);
    return copier.run(source, folder, expected);
}

} // namespace kv::platform
