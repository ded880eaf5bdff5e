#pragma once

#include "core/platform/FileStatus.h"

#include <QByteArray>
#include <QString>

namespace kv::platform {

// The file system calls of a move or copy job, behind one interface tests can replace (a
// file appearing just before a rename, a full disk, a locked file, a file system without a
// no-replace rename or links, calls that take their time). Paths are the program's
// (absolute, native bytes through toNative). Results are 0 or the system's error number.
// Every call may be made from several threads at once.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // One status call of a path, not following a symbolic link.
    virtual FileStatus status(const QString& path) = 0;
    // The status of an open file.
    virtual FileStatus statusOf(int fd) = 0;
    // Whether the effective identity may read and write the file: 0 or the system's error.
    virtual int accessError(const QString& path) = 0;
    // The file's immutable or append-only attribute, asked of the file itself (for file
    // systems whose status does not report it): Unknown when the file system cannot tell.
    // Opens only a regular file, never in a way that can block.
    virtual FileStatus::Lock lockFlags(const QString& path) = 0;
    // The status's answer where it has one, the file's flags otherwise.
    bool isLocked(const QString& path);

    // Renames a file only if `to` does not exist, atomically (renameat2 RENAME_NOREPLACE):
    // EEXIST when it does, and nothing is changed; EXDEV across file systems; EINVAL, ENOSYS
    // or EOPNOTSUPP when the file system cannot rename that way.
    virtual int renameNoReplace(const QString& from, const QString& to) = 0;
    // A second name for a file (link(2)): EEXIST when `to` exists; EPERM, EOPNOTSUPP or
    // ENOSYS when the file system has no links.
    virtual int link(const QString& from, const QString& to) = 0;
    // rename(2), which replaces `to`: only for a rename that has made sure otherwise.
    virtual int renameReplacing(const QString& from, const QString& to) = 0;
    // Removes a name (unlink(2)).
    virtual int remove(const QString& path) = 0;
    // Creates a new file holding `content`, failing with EEXIST when the name is taken.
    virtual int createExclusive(const QString& path, const QByteArray& content) = 0;
    // The first bytes of a small file (at most `limit`); empty when it cannot be read.
    virtual QByteArray readSmallFile(const QString& path, qsizetype limit) = 0;
    // Removes an empty folder (rmdir(2)).
    virtual int removeFolder(const QString& folder) = 0;
    // Flushes a folder's entries to the disk (fsync of the folder).
    virtual int flushFolder(const QString& folder) = 0;

    // One step of a copy between two open files, from and to their current offsets: copies up
    // to `length` bytes inside the kernel where the system can. The count copied (0 at the
    // end of `in`), or -1 with errno set. ENOSYS, EXDEV, EOPNOTSUPP and EINVAL say that the
    // system cannot copy these two files this way: the caller reads and writes instead.
    virtual qint64 copyChunk(int in, int out, qint64 length) = 0;
    // read(2) and write(2): the count, or -1 with errno set.
    virtual qint64 readSome(int fd, char* data, qint64 length) = 0;
    virtual qint64 writeSome(int fd, const char* data, qint64 length) = 0;
    // Reserves the disk space for `length` bytes of a file being written, without changing
    // its length (fallocate): 0; ENOSPC when the volume has not that much; EOPNOTSUPP, ENOSYS
    // or EINVAL when the file system cannot reserve.
    virtual int reserve(int fd, qint64 length) = 0;
    // Flushes a written file to the disk: 0 or the system's error.
    virtual int flush(int fd) = 0;
    // Starts writing `length` bytes of a file from `offset` to the disk, and with `wait`
    // waits until they are written. Only a hint that keeps the cache of unwritten bytes small
    // (flush still says whether the file reached the disk): it may do nothing.
    virtual void writeBack(int fd, qint64 offset, qint64 length, bool wait) {}
    // The bytes the user may still write on the folder's volume; -1 when it cannot be told.
    virtual qint64 freeBytes(const QString& folder) = 0;
    // Sets an open file's modification time (nanoseconds since the epoch), leaving its
    // access time: 0 or the system's error.
    virtual int setModifiedTime(int fd, qint64 modifiedNs) = 0;

    // Opens a file being written once more, to read back what reached the disk: without the
    // page cache (O_DIRECT) where the file system allows it (*direct true: reads then take
    // buffers, offsets and lengths aligned to kReadBackAlignment), otherwise an ordinary
    // descriptor whose written pages the reader drops (dropCached) before it reads them. The
    // descriptor, or -1 with errno set.
    virtual int openReadBack(int fd, bool direct) = 0;
    // pread(2): the count read, 0 at the end, or -1 with errno set.
    virtual qint64 readAt(int fd, char* data, qint64 length, qint64 offset) = 0;
    // Drops a range of a file's cached pages once they are written to the disk, so that the
    // next read of the range reads the disk (posix_fadvise DONTNEED). Only a hint.
    virtual void dropCached(int fd, qint64 offset, qint64 length) = 0;
};

// The alignment of reads from a descriptor that openReadBack opened without the page cache.
inline constexpr qint64 kReadBackAlignment = 4096;

// The operations in use: the system's own unless a test replaced them.
FileOperations& fileOperations();
// Replaces them (not owned); nullptr restores the system's own.
void setFileOperations(FileOperations* replacement);
FileOperations& systemFileOperations();

} // namespace kv::platform
