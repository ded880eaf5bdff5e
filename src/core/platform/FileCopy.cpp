#include "core/platform/FileCopy.h"

#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"
#include "core/platform/OrderedFileReader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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
// The buffer the copy is read back through, at most.
constexpr qint64 kReadBackBuffer = qint64(4) << 20;
// From this size on, the source's second pass and the read-back run on threads of their own
// while the file is copied, each with this many blocks of this size at once; smaller files
// are read after their copy, and several of them are copied at once by the job.
constexpr quint64 kThreadedVerifyFrom = quint64(16) << 20;
constexpr qint64 kPassBlock = qint64(8) << 20;
constexpr int kBlocksInFlight = 2;

qint64 alignedUp(qint64 n) {
    return (n + kReadBackAlignment - 1) / kReadBackAlignment * kReadBackAlignment;
}

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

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
        threaded = length >= kThreadedVerifyFrom;
        if (control.chunk && threaded)
            sourcePass = startReader(in, false, false, control.chunk, length);
        const Step step = copyAll();
        if (step == Step::Cancelled)
            return cancel();
        // The source's pass over the file is part of reading it.
        Step read = Step::Done;
        if (control.chunk && step == Step::Done)
            read = sourcePass ? finishReader(*sourcePass) : readSourceInline();
        if (read == Step::Cancelled)
            return cancel();
        // The whole source, and it is still the file it was, unchanged: a copy of a file
        // being written would be a mix of old and new bytes.
        if (step == Step::Grew || read == Step::Short || !ops.statusOf(in).unchangedSince(before))
            return changed();
        if (step == Step::Failed || read == Step::Failed)
            return fail(failure);
        if (step == Step::Short)
            return mismatch();
        if (copied != length)
            return changed();
        sourcePass.reset();
        ::close(in);
        in = -1;

        ops.writeBack(out, qint64(writeStarted), qint64(copied - writeStarted), false);
        // Only a failure to say that much: the bytes are the copy's in any case.
        if (control.keepModifiedTime)
            ops.setModifiedTime(out, before.modifiedNs);
        if (const int error = ops.flush(out))
            return fail(error);
        if (control.readBack) {
            const Step back =
                readBackPass ? finishReader(*readBackPass, copied) : readBackTo(copied, true);
            switch (back) {
            case Step::Cancelled:
                return cancel();
            case Step::Failed:
                return fail(failure);
            case Step::Done:
                break;
            default:
                return mismatch();
            }
        }
        if (control.afterFlush) {
            const int error = control.afterFlush(out, fromNative(temporary));
            if (error == kReadBackMismatch)
                return mismatch();
            if (error)
                return fail(error);
        }
        const int fd = out;
        out = -1;
        if (::close(fd) != 0)
            return fail(errno);

        CopyResult r;
        r.status = CopyResult::Copied;
        r.bytes = copied;
        r.bytesReadBack = readBackBytes();
        r.temporary = fromNative(temporary);
        temporary.clear();
        return r;
    }

    ~Copier() {
        // The readers' threads end before the descriptors they read are closed.
        sourcePass.reset();
        readBackPass.reset();
        if (readBackPassFd >= 0)
            ::close(readBackPassFd);
        if (readBackFd >= 0)
            ::close(readBackFd);
        if (out >= 0)
            ::close(out);
        if (in >= 0)
            ::close(in);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }

private:
    enum class Step { Done, Cancelled, Failed, Grew, Short };

    Step copyAll() {
        qint64 chunk = kFirstChunk;
        bool kernel = true;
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
            // What the disk has of the copy is read back while the kernel writes the next step.
            if (control.readBack && threaded && writeWaited > 0) {
                if (!readBackPass && !startReadBackPass())
                    return Step::Failed;
                readBackPass->extendTo(writeWaited);
            }

            if (control.cancelled && control.cancelled())
                return Step::Cancelled;
            const auto now = Clock::now();
            reportProgress(now);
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
            buffer = std::make_unique_for_overwrite<char[]>(size_t(kBufferSize));
        qint64 n = 0;
        do {
            n = ops.readSome(in, buffer.get(), kBufferSize);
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

    void reportProgress(Clock::time_point now) {
        if (control.progress &&
            now - lastProgress >= std::chrono::milliseconds(control.progressIntervalMs)) {
            control.progress(copied, readBackBytes());
            lastProgress = now;
        }
    }

    quint64 readBackBytes() const {
        return readBackPass ? readBackPass->delivered() : readBackDone;
    }

    std::unique_ptr<OrderedFileReader>
    startReader(int fd, bool directReads, bool drop,
                const std::function<void(const char*, qint64)>& deliver, quint64 end = 0) {
        OrderedFileReader::Options o;
        o.fd = fd;
        o.direct = directReads;
        o.dropCached = drop;
        o.block = kPassBlock;
        o.inFlight = kBlocksInFlight;
        o.deliver = deliver;
        o.cancelled = control.cancelled;
        auto reader = std::make_unique<OrderedFileReader>(std::move(o));
        if (end > 0)
            reader->finish(end);
        return reader;
    }

    // Waits for a reader to deliver every byte (up to `end` when given); failure is set.
    Step finishReader(OrderedFileReader& reader, quint64 end = 0) {
        if (end > 0)
            reader.finish(end);
        int error = 0;
        switch (reader.wait(&error)) {
        case OrderedFileReader::Status::Done:
            return Step::Done;
        case OrderedFileReader::Status::Cancelled:
            return Step::Cancelled;
        case OrderedFileReader::Status::Short:
            return Step::Short;
        case OrderedFileReader::Status::Failed:
            break;
        }
        return failStep(error ? error : EIO);
    }

    // The read-back of a large copy, on threads, block by block as the disk confirms the
    // steps: each block's pages, written and waited for, are dropped from the cache and read
    // again from the disk. (Reads without the cache, interleaved with the writes, kept the disk
    // from writing: 2 GiB took half as long again as this way.)
    bool startReadBackPass() {
        readBackPassFd = ops.openReadBack(out, false);
        if (readBackPassFd < 0) {
            failStep(errno);
            return false;
        }
        readBackPass = startReader(readBackPassFd, false, true, control.readBack);
        return true;
    }

    // The source's second pass over a small file, after its copy: it is in the cache.
    Step readSourceInline() {
        if (!buffer)
            buffer = std::make_unique_for_overwrite<char[]>(size_t(kBufferSize));
        for (quint64 done = 0; done < length;) {
            if (control.cancelled && control.cancelled())
                return Step::Cancelled;
            const qint64 n =
                ops.readAt(in, buffer.get(), qint64(std::min<quint64>(kBufferSize, length - done)),
                           qint64(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failStep(errno);
            if (n == 0)
                return Step::Short;
            control.chunk(buffer.get(), n);
            done += quint64(n);
        }
        return Step::Done;
    }

    bool openReadBackFd() {
        readBackFd = ops.openReadBack(out, true);
        direct = readBackFd >= 0;
        if (!direct)
            readBackFd = ops.openReadBack(out, false);
        if (readBackFd < 0) {
            failStep(errno);
            return false;
        }
        return true;
    }

    // The file system took the open without the cache but refuses such reads: read it
    // cached, dropping its pages first.
    bool reopenCached() {
        ::close(readBackFd);
        readBackFd = ops.openReadBack(out, false);
        direct = false;
        if (readBackFd < 0) {
            failStep(errno);
            return false;
        }
        return true;
    }

    // Reads the copy back from the disk up to `end` (the end of the file when `last`, else
    // the aligned part of it) and passes it to control.readBack. Short: the copy is shorter
    // than what was written.
    Step readBackTo(quint64 end, bool last) {
        if (!last)
            end -= end % quint64(kReadBackAlignment);
        if (end <= readBackDone)
            return Step::Done;
        if (!readBackBuffer) {
            if (readBackFd < 0 && !openReadBackFd())
                return Step::Failed;
            const qint64 size =
                std::clamp(alignedUp(qint64(length)), kReadBackAlignment, kReadBackBuffer);
            readBackBuffer.reset(
                static_cast<char*>(std::aligned_alloc(size_t(kReadBackAlignment), size_t(size))));
            readBackSize = size;
            if (!readBackBuffer)
                return failStep(ENOMEM);
        }
        // Written pages the cache still holds would be read instead of the disk.
        if (!direct)
            ops.dropCached(readBackFd, qint64(readBackDone), qint64(end - readBackDone));
        while (readBackDone < end) {
            if (control.cancelled && control.cancelled())
                return Step::Cancelled;
            const qint64 wanted = std::min(readBackSize, qint64(end - readBackDone));
            const qint64 n = ops.readAt(readBackFd, readBackBuffer.get(),
                                        direct ? alignedUp(wanted) : wanted, qint64(readBackDone));
            if (n < 0) {
                const int error = errno;
                if (error == EINTR)
                    continue;
                if (direct && error == EINVAL) {
                    if (!reopenCached())
                        return Step::Failed;
                    ops.dropCached(readBackFd, qint64(readBackDone), qint64(end - readBackDone));
                    continue;
                }
                return failStep(error);
            }
            if (n == 0)
                return Step::Short;
            const qint64 used = std::min(n, wanted);
            control.readBack(readBackBuffer.get(), used);
            readBackDone += quint64(used);
            reportProgress(Clock::now());
        }
        return Step::Done;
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

    CopyResult mismatch() {
        CopyResult r;
        r.status = CopyResult::Mismatch;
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
    bool threaded = false; // the passes run on threads of their own, alongside the copy
    std::unique_ptr<OrderedFileReader> sourcePass;
    std::unique_ptr<OrderedFileReader> readBackPass;
    int readBackPassFd = -1;
    int readBackFd = -1;
    bool direct = false; // readBackFd reads without the page cache
    quint64 readBackDone = 0;
    std::unique_ptr<char, FreeDeleter> readBackBuffer;
    qint64 readBackSize = 0;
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
