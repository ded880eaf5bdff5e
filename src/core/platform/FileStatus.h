#pragma once

#include "core/platform/EntryType.h"

#include <QtGlobal>

namespace kv::platform {

// What one status call (statx, without following a symbolic link) says of a path: whether
// it is there and what it is, its length, times and identity, and whether it is locked when
// the file system tells that in the same call.
struct FileStatus {
    enum class Lock { Unknown, Unlocked, Locked };

    bool found = false; // the call succeeded: the path names something
    EntryType type = EntryType::Unknown;
    int error = 0; // why it was not found: ENOENT, ENOTDIR, EACCES, ...
    quint64 size = 0;
    quint64 allocatedBytes = 0; // the space it takes on disk
    qint64 modifiedNs = 0;      // nanoseconds since the epoch
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    Lock lock = Lock::Unknown; // the immutable or append-only attribute, where reported

    bool exists() const { return found; }
    bool sameFile(const FileStatus& other) const {
        return exists() && other.exists() && device == other.device && inode == other.inode;
    }
    // The same file with the same length and times: nothing wrote to it or replaced it.
    bool unchangedSince(const FileStatus& before) const {
        return sameFile(before) && size == before.size && modifiedNs == before.modifiedNs &&
               changedNs == before.changedNs;
    }
};

} // namespace kv::platform
