#pragma once

// File operations for tests: the system's own, with the faults a test asks for: a file that
// appears just before a rename, a rename that fails with an error, locked files, a disk that
// is full after so many bytes, a kernel without in-kernel copies, a file system without a
// no-replace rename or without links, calls that take a random while (so that calls made
// several at a time end in shuffled order), and a hook after each chunk of a copy. It counts
// the calls. Installs itself while it lives. Hooks may be called from several threads.

#include "core/platform/FileOperations.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>

namespace kv::test {

class FakeFileOperations : public platform::FileOperations {
public:
    FakeFileOperations() : previous(&platform::fileOperations()) {
        platform::setFileOperations(this);
    }
    ~FakeFileOperations() override {
        platform::setFileOperations(previous == &platform::systemFileOperations() ? nullptr
                                                                                  : previous);
    }

    // Runs before every call that gives a file a name (no-replace rename, link, plain
    // rename), with its two paths; a result other than 0 is the call's error, and then
    // nothing is renamed.
    std::function<int(const QString& from, const QString& to)> beforeRename;
    // Paths reported locked; and a hook that decides for the rest (after `locked`).
    QSet<QString> locked;
    std::function<bool(const QString& path)> lockedWhen;
    // Bytes that may still be written by copies; negative: no limit. Past it ENOSPC.
    qint64 spaceLeft = -1;
    // False: the kernel copies nothing (ENOSYS), so copies read and write.
    bool kernelCopies = true;
    // True: the kernel copies one chunk and then reports the end of the file, as some file
    // systems do short of the real end.
    bool kernelStopsShort = false;
    // The file system refuses the no-replace rename (EINVAL), or links (EPERM), as exFAT
    // through FUSE does; NFS has links but no no-replace rename.
    bool noRenameNoReplace = false;
    bool noLinks = false;
    // Each call waits a random time up to this long first; and this long at least.
    int maxDelayMicroseconds = 0;
    int minDelayMicroseconds = 0;
    // Runs after every chunk a copy writes, with the bytes written so far.
    std::function<void(qint64 written)> afterChunk;
    // The write-backs asked for, in order.
    struct WriteBack {
        qint64 offset, length;
        bool wait;
        bool operator==(const WriteBack&) const = default;
    };
    QList<WriteBack> writeBacks;
    // The free space reported for every folder; negative: the system's.
    qint64 freeSpace = -1;
    // False: the file system refuses reads without the page cache (O_DIRECT), as tmpfs and
    // some FUSE file systems do.
    bool directReads = true;
    // Runs on every read-back of a copy, with the bytes read and their offset: a test changes
    // them to imitate a disk that gave back other bytes than it was given.
    std::function<void(char* data, qint64 size, qint64 offset)> onReadBack;

    // The end of the bytes the write-backs asked so far waited for (callable from any
    // thread while a copy runs).
    qint64 waitedUpTo() {
        QMutexLocker lock(&mutex);
        qint64 end = 0;
        for (const WriteBack& w : writeBacks)
            if (w.wait)
                end = std::max(end, w.offset + w.length);
        return end;
    }

    // How often a call was made, by its name ("status", "flushFolder", ...).
    int calls(const QString& name) {
        QMutexLocker lock(&mutex);
        return counts.value(name);
    }

    platform::FileStatus status(const QString& path) override {
        made("status");
        platform::FileStatus st = system().status(path);
        if (st.exists() && (locked.contains(path) || (lockedWhen && lockedWhen(path))))
            st.lock = platform::FileStatus::Lock::Locked;
        return st;
    }
    platform::FileStatus statusOf(int fd) override {
        made("statusOf");
        return system().statusOf(fd);
    }
    int accessError(const QString& path) override {
        made("accessError");
        return system().accessError(path);
    }
    platform::FileStatus::Lock lockFlags(const QString& path) override {
        made("lockFlags");
        return system().lockFlags(path);
    }

    int renameNoReplace(const QString& from, const QString& to) override {
        made("renameNoReplace");
        if (noRenameNoReplace)
            return EINVAL;
        if (const int error = renamingError(from, to))
            return error;
        return system().renameNoReplace(from, to);
    }
    int link(const QString& from, const QString& to) override {
        made("link");
        if (noLinks)
            return EPERM;
        if (const int error = renamingError(from, to))
            return error;
        return system().link(from, to);
    }
    int renameReplacing(const QString& from, const QString& to) override {
        made("renameReplacing");
        if (const int error = renamingError(from, to))
            return error;
        return system().renameReplacing(from, to);
    }
    int remove(const QString& path) override {
        made("remove");
        return system().remove(path);
    }
    int createExclusive(const QString& path, const QByteArray& content) override {
        made("createExclusive");
        return system().createExclusive(path, content);
    }
    QByteArray readSmallFile(const QString& path, qsizetype limit) override {
        made("readSmallFile");
        return system().readSmallFile(path, limit);
    }
    int removeFolder(const QString& folder) override {
        made("removeFolder");
        return system().removeFolder(folder);
    }
    int flushFolder(const QString& folder) override {
        made("flushFolder");
        return system().flushFolder(folder);
    }

    qint64 copyChunk(int in, int out, qint64 length) override {
        made("copyChunk");
        if (!kernelCopies) {
            errno = ENOSYS;
            return -1;
        }
        if (kernelStopsShort && total > 0)
            return 0;
        return written(system().copyChunk(in, out, allowed(length)));
    }
    qint64 readSome(int fd, char* data, qint64 length) override {
        made("readSome");
        return system().readSome(fd, data, length);
    }
    qint64 writeSome(int fd, const char* data, qint64 length) override {
        made("writeSome");
        return written(system().writeSome(fd, data, allowed(length)));
    }
    int reserve(int fd, qint64 length) override {
        made("reserve");
        {
            QMutexLocker lock(&mutex);
            if (spaceLeft >= 0 && length > spaceLeft)
                return ENOSPC;
        }
        return system().reserve(fd, length);
    }
    int flush(int fd) override {
        made("flush");
        return system().flush(fd);
    }
    void writeBack(int fd, qint64 offset, qint64 length, bool wait) override {
        {
            QMutexLocker lock(&mutex);
            writeBacks.append({offset, length, wait});
        }
        system().writeBack(fd, offset, length, wait);
    }

    qint64 freeBytes(const QString& folder) override {
        made("freeBytes");
        return freeSpace >= 0 ? freeSpace : system().freeBytes(folder);
    }
    int setModifiedTime(int fd, qint64 modifiedNs) override {
        made("setModifiedTime");
        return system().setModifiedTime(fd, modifiedNs);
    }
    int openReadBack(int fd, bool direct) override {
        made(direct ? "openReadBackDirect" : "openReadBack");
        if (direct && !directReads) {
            errno = EINVAL;
            return -1;
        }
        const int again = system().openReadBack(fd, direct);
        QMutexLocker lock(&mutex);
        readBackFds.insert(again);
        return again;
    }
    // A descriptor openReadBack gave (and not one of the source).
    bool isReadBack(int fd) {
        QMutexLocker lock(&mutex);
        return readBackFds.contains(fd);
    }
    qint64 readAt(int fd, char* data, qint64 length, qint64 offset) override {
        made("readAt");
        const qint64 n = system().readAt(fd, data, length, offset);
        if (n > 0 && onReadBack && isReadBack(fd))
            onReadBack(data, n, offset);
        return n;
    }
    void dropCached(int fd, qint64 offset, qint64 length) override {
        made("dropCached");
        system().dropCached(fd, offset, length);
    }

private:
    static platform::FileOperations& system() { return platform::systemFileOperations(); }

    void made(const char* name) {
        int delay = 0;
        {
            QMutexLocker lock(&mutex);
            ++counts[QLatin1String(name)];
            if (maxDelayMicroseconds > minDelayMicroseconds)
                delay = std::uniform_int_distribution<int>(minDelayMicroseconds,
                                                           maxDelayMicroseconds)(random);
            else
                delay = minDelayMicroseconds;
        }
        if (delay > 0)
            QThread::usleep(ulong(delay));
    }

    int renamingError(const QString& from, const QString& to) {
        return beforeRename ? beforeRename(from, to) : 0;
    }

    // How much of a write fits; 0 when the disk is full, which the write reports as ENOSPC.
    qint64 allowed(qint64 length) {
        QMutexLocker lock(&mutex);
        if (spaceLeft < 0)
            return length;
        return std::min(length, spaceLeft);
    }

    qint64 written(qint64 n) {
        qint64 soFar = 0;
        {
            QMutexLocker lock(&mutex);
            if (n == 0 && spaceLeft == 0) {
                errno = ENOSPC;
                return -1;
            }
            if (n <= 0)
                return n;
            if (spaceLeft >= 0)
                spaceLeft -= n;
            total += n;
            soFar = total;
        }
        if (afterChunk)
            afterChunk(soFar);
        return n;
    }

    platform::FileOperations* previous;
    QMutex mutex;
    QHash<QString, int> counts;
    std::mt19937 random{20261213};
    qint64 total = 0;
    QSet<int> readBackFds;
};

} // namespace kv::test
