/*
 * Runs inFlight worker threads. Each claims the next block under one mutex, reads it without the
 * lock into a buffer of its own, then waits until deliveredTo reaches the block's offset before
 * calling deliver. extendTo and finish move limit forward and wake the threads. The first failure,
 * short read or cancellation sets stopped and wakes every thread, so the blocks behind it are
 * dropped; wait() or the destructor joins the threads.
 */
#include "core/platform/OrderedFileReader.h"

#include <cerrno>
#include <cstdlib>

namespace kv::platform {

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

qint64 alignedUp(qint64 n) {
    // Rounds up to a multiple of the alignment A: A+1 becomes 2A, and A stays A.
    return (n + kReadBackAlignment - 1) / kReadBackAlignment * kReadBackAlignment;
}

} // namespace

OrderedFileReader::OrderedFileReader(Options o) : options(std::move(o)), ops(fileOperations()) {
    // The block is at least one alignment unit and a multiple of it, as aligned buffers and direct
    // reads require.
    options.block = alignedUp(std::max<qint64>(options.block, kReadBackAlignment));
    for (int i = 0; i < std::max(1, options.inFlight); ++i)
        threads.emplace_back([this] { work(); });
}

OrderedFileReader::~OrderedFileReader() {
    {
        std::lock_guard lock(mutex);
        // A reader that delivered up to its end stays Done; any other run is recorded as
        // cancelled, so waiting workers return.
        if (!stopped && !(ended && deliveredTo >= limit)) {
            stopped = true;
            status = Status::Cancelled;
        }
    }
    changed.notify_all();
    for (std::thread& t : threads)
        if (t.joinable())
            t.join();
}

void OrderedFileReader::extendTo(quint64 to) {
    {
        std::lock_guard lock(mutex);
        if (!ended && to > limit)
            limit = to;
    }
    changed.notify_all();
}

void OrderedFileReader::finish(quint64 length) {
    {
        std::lock_guard lock(mutex);
        limit = length;
        ended = true;
    }
    changed.notify_all();
}

OrderedFileReader::Status OrderedFileReader::wait(int* error) {
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stopped || (ended && deliveredTo >= limit); });
    }
    for (std::thread& t : threads)
        if (t.joinable())
            t.join();
    if (error)
        *error = failure;
    return status;
}

quint64 OrderedFileReader::delivered() const {
    std::lock_guard lock(mutex);
    return deliveredTo;
}

// Takes the next block that may be read (a whole one, or the last); false when none will be.
bool OrderedFileReader::claim(qint64* offset, qint64* length) {
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopped || (ended && nextOffset >= limit))
            return false;
        const quint64 room = limit > nextOffset ? limit - nextOffset : 0;
        // Only whole blocks are claimed before the end is known: with a 4 MiB block and a limit of
        // 6 MiB, the second block waits for extendTo to reach 8 MiB or for finish.
        if (room >= quint64(options.block) || (ended && room > 0)) {
            *offset = qint64(nextOffset);
            *length = qint64(std::min<quint64>(room, quint64(options.block)));
            nextOffset += quint64(*length);
            return true;
        }
        changed.wait(lock);
    }
}

void OrderedFileReader::work() {
    std::unique_ptr<char, FreeDeleter> buffer(
        static_cast<char*>(std::aligned_alloc(size_t(kReadBackAlignment), size_t(options.block))));
    qint64 offset = 0;
    qint64 length = 0;
    while (claim(&offset, &length)) {
        Status result = Status::Done;
        int error = 0;
        qint64 got = 0;
        if (!buffer) {
            result = Status::Failed;
            error = ENOMEM;
        } else if (options.cancelled && options.cancelled()) {
            result = Status::Cancelled;
        } else {
            if (options.dropCached)
                ops.dropCached(options.fd, offset, length);
            while (got < length) {
                // Direct reads ask for whole alignment units and may run past the end; this fits
                // the buffer because the block size is itself aligned.
                const qint64 want = options.direct ? alignedUp(length - got) : length - got;
                const qint64 n = ops.readAt(options.fd, buffer.get() + got, want, offset + got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    result = Status::Failed;
                    error = errno;
                    break;
                }
                if (n == 0) {
                    result = Status::Short;
                    break;
                }
                got += n;
                // An unaligned partial read before the end would misalign the next direct read, so
                // it stops as Short.
                if (options.direct && got < length && got % kReadBackAlignment != 0) {
                    result = Status::Short; // a short read within the file
                    break;
                }
            }
        }
        // The blocks are handed over in the order of the file.
        std::unique_lock lock(mutex);
        // Waits until every earlier block is delivered; stopped ends the wait, so no thread hangs
        // behind a failed block.
        changed.wait(lock, [&] { return stopped || deliveredTo == quint64(offset); });
        if (stopped)
            return;
        if (result != Status::Done) {
            stopped = true;
            status = result;
            failure = error;
            lock.unlock();
            changed.notify_all();
            return;
        }
        lock.unlock();
        // deliver runs outside the lock, yet only one thread at a time calls it, because
        // deliveredTo moves only after it returns.
        options.deliver(buffer.get(), length);
        lock.lock();
        deliveredTo += quint64(length);
        lock.unlock();
        changed.notify_all();
    }
}

} // namespace kv::platform
