#pragma once

#include <QtGlobal>

namespace kv::platform {

// What one status call (statx, without following a symbolic link) says of a path: whether
// it is there and what it is, its length, times and identity, and whether it is locked when
// the file system tells that in the same call.
struct FileStatus {
    enum class Kind { Missing, Regular, Folder, SymbolicLink, NamedPipe, Socket, Device, Other };
    enum class Lock { Unknown, Unlocked, Locked };

    Kind kind = Kind::Missing;
    int error = 0; // why it is Missing: ENOENT, ENOTDIR, EACCES, ...
    quint64 size = 0;
    quint64 allocatedBytes = 0; // the space it takes on disk
    qint64 modifiedNs = 0;      // nanoseconds since the epoch
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    Lock lock = Lock::Unknown; // the immutable or append-only attribute, where reported

    bool exists() const { return kind != Kind::Missing; }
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
