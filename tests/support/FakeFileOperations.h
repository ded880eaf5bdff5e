#pragma once

// File operations for tests: the system's own, with the faults a test asks for: a file that
// appears just before a rename, a rename that fails with an error, locked files, a disk that
// is full after so many bytes, a kernel without in-kernel copies, and a hook after each
// chunk of a copy. Installs itself while it lives.

#include "core/platform/FileOperations.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>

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

    // Runs before every rename, with its two paths; a result other than 0 is the rename's
    // error, and then nothing is renamed.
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
    // Runs after every chunk a copy writes, with the bytes written so far.
    std::function<void(qint64 written)> afterChunk;
    // The write-backs asked for, in order.
    struct WriteBack {
        qint64 offset, length;
        bool wait;
        bool operator==(const WriteBack&) const = default;
    };
    QList<WriteBack> writeBacks;

    int renameNoReplace(const QString& from, const QString& to) override {
        if (beforeRename)
            if (const int error = beforeRename(from, to))
                return error;
        return system().renameNoReplace(from, to);
    }

    bool isLocked(const QString& path) override {
        if (locked.contains(path))
            return true;
        if (lockedWhen)
            return lockedWhen(path);
        return system().isLocked(path);
    }

    qint64 copyChunk(int in, int out, qint64 length) override {
        if (!kernelCopies) {
            errno = ENOSYS;
            return -1;
        }
        if (kernelStopsShort && total > 0)
            return 0;
        return written(system().copyChunk(in, out, allowed(length)));
    }

    qint64 writeSome(int fd, const char* data, qint64 length) override {
        return written(system().writeSome(fd, data, allowed(length)));
    }

    int flush(int fd) override { return system().flush(fd); }

    void writeBack(int fd, qint64 offset, qint64 length, bool wait) override {
        writeBacks.append({offset, length, wait});
        system().writeBack(fd, offset, length, wait);
    }

private:
    static platform::FileOperations& system() { return platform::systemFileOperations(); }

    // How much of a write fits; 0 when the disk is full, which the write reports as ENOSPC.
    qint64 allowed(qint64 length) {
        if (spaceLeft < 0)
            return length;
        return std::min(length, spaceLeft);
    }

    qint64 written(qint64 n) {
        if (n == 0 && spaceLeft == 0) {
            errno = ENOSPC;
            return -1;
        }
        if (n > 0) {
            if (spaceLeft >= 0)
                spaceLeft -= n;
            total += n;
            if (afterChunk)
                afterChunk(total);
        }
        return n;
    }

    platform::FileOperations* previous;
    qint64 total = 0;
};

} // namespace kv::test
