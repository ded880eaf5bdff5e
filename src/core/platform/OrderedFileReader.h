#pragma once

#include "core/platform/FileOperations.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::platform {

// Reads a file from its start in blocks, several blocks at once on threads of its own, and
// hands every block to `deliver` in the order of the file, on one thread at a time: a
// network volume's round trips overlap, a local disk keeps reading while the blocks are
// hashed. What may be read grows (extendTo) until the end is known (finish); without the page
// cache (`direct`: a descriptor opened with O_DIRECT, aligned buffers, offsets and lengths),
// or dropping each block's cached pages before it is read. Memory: `inFlight` blocks.
class OrderedFileReader {
public:
    struct Options {
        int fd = -1;
        bool direct = false;
        bool dropCached = false; // drop each block's cached pages before reading it
        qint64 block = qint64(4) << 20;
        int inFlight = 4;
        std::function<void(const char* data, qint64 size)> deliver;
        std::function<bool()> cancelled;
    };
    enum class Status { Done, Cancelled, Failed, Short };

    explicit OrderedFileReader(Options options);
    // Stops the threads (as cancelled) if wait() was not called.
    ~OrderedFileReader();
    OrderedFileReader(const OrderedFileReader&) = delete;
    OrderedFileReader& operator=(const OrderedFileReader&) = delete;

    // Bytes below `limit` may be read: whole blocks of them until finish() tells the end.
    void extendTo(quint64 limit);
    // The file ends at `length`: read up to it.
    void finish(quint64 length);
    // Waits until every block up to the end is delivered, or the reading stopped; the error
    // (Failed) is the system's.
    Status wait(int* error = nullptr);
    // Bytes delivered so far; callable from any thread.
    quint64 delivered() const;

private:
    void work();
    bool claim(qint64* offset, qint64* length);

    Options options;
    FileOperations& ops;
    mutable std::mutex mutex;
    std::condition_variable changed;
    quint64 limit = 0;
    bool ended = false;      // `limit` is the file's end
    quint64 nextOffset = 0;  // of the next block to claim
    quint64 deliveredTo = 0; // every byte below it was delivered
    bool stopped = false;
    Status status = Status::Done;
    int failure = 0;
    std::vector<std::thread> threads;
};

} // namespace kv::platform
