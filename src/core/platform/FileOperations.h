#pragma once

#include <QString>

namespace kv::platform {

// The file system calls of a move or copy job that must never replace a file, behind one
// interface tests can replace (a file appearing just before a rename, a full disk, a locked
// file, another file system). Paths are the program's (absolute, native bytes through
// toNative). Results are 0 or the system's error number.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // Renames a file without ever replacing another: 0 on success; EEXIST when `to` exists
    // (also when it appeared a moment ago), and nothing is changed; EXDEV when the two lie on
    // different file systems, and nothing is copied; otherwise the system's error.
    virtual int renameNoReplace(const QString& from, const QString& to) = 0;

    // The file's immutable or append-only attribute is set: it may be neither renamed nor
    // removed.
    virtual bool isLocked(const QString& path) = 0;

    // One step of a copy between two open files, from and to their current offsets: copies up
    // to `length` bytes inside the kernel where the system can. The count copied (0 at the
    // end of `in`), or -1 with errno set. ENOSYS, EXDEV, EOPNOTSUPP and EINVAL say that the
    // system cannot copy these two files this way: the caller reads and writes instead.
    virtual qint64 copyChunk(int in, int out, qint64 length) = 0;
    // write(2): the count written, or -1 with errno set.
    virtual qint64 writeSome(int fd, const char* data, qint64 length) = 0;
    // Flushes a written file to the disk: 0 or the system's error.
    virtual int flush(int fd) = 0;
    // Starts writing `length` bytes of a file from `offset` to the disk, and with `wait`
    // waits until they are written. Only a hint that keeps the cache of unwritten bytes small
    // (flush still says whether the file reached the disk): it may do nothing.
    virtual void writeBack(int fd, qint64 offset, qint64 length, bool wait) {}
};

// The operations in use: the system's own unless a test replaced them.
FileOperations& fileOperations();
// Replaces them (not owned); nullptr restores the system's own.
void setFileOperations(FileOperations* replacement);
FileOperations& systemFileOperations();

} // namespace kv::platform
