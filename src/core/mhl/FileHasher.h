#pragma once

#include "core/mhl/HashFormat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace kv::mhl {

// What to hash and how the caller watches it. Safe to run on a worker thread: the callbacks
// run on the calling thread.
struct FileHashRequest {
    QString path; // absolute native path
    QList<HashFormat> formats{HashFormat::Xxh64};
    qint64 chunkSize = 4 << 20; // bytes read at a time: the memory used, whatever the file
    // Either stops the hashing at the next chunk when it says so.
    const std::atomic_bool* cancelFlag = nullptr;
    std::function<bool()> cancelled;
    // Told the bytes hashed so far, after every chunk.
    std::function<void(qint64 bytesHashed)> progress;
};

struct FileHashResult {
    enum class Status { Hashed, Missing, Unreadable, Cancelled };
    Status status = Status::Unreadable;
    int error = 0;           // the system's error when Missing or Unreadable
    qint64 size = 0;         // bytes hashed (Hashed): the file's length as read
    QDateTime lastModified;  // the file's modification time, in local time
    QList<HashValue> hashes; // Hashed: one per requested format, in their order
};

// Reads a regular file from its start to its end in chunks of one fixed buffer, with
// positioned reads, and hashes it in every requested format at once. A name that is missing
// (or whose folder is) gives Missing; a folder, a device or a read error gives Unreadable.
FileHashResult hashFile(const FileHashRequest& request);

} // namespace kv::mhl
