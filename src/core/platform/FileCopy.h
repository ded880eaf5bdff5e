#pragma once

#include "core/platform/FileStatus.h"

#include <QString>

#include <functional>

namespace kv::platform {

// How a copy is watched while it runs.
struct CopyControl {
    // Asked after every chunk (a chunk takes well under a second); true stops the copy.
    std::function<bool()> cancelled;
    // Told the bytes copied so far, and of those read back (see readBack), at most once per
    // interval.
    std::function<void(quint64 bytesCopied, quint64 bytesReadBack)> progress;
    int progressIntervalMs = 1000;
    // When set, every byte of the source passes through it in order (to hash it), read in a
    // pass of its own alongside the copy, which the kernel still makes: a large file on
    // threads of its own, several blocks at once, while it is copied; a small one after its
    // copy, from the cache. The source's status is compared once both are done.
    std::function<void(const char* data, qint64 size)> chunk;
    // The copy reserves the space for the whole file before it writes (where the file system
    // can): a full volume fails it at once. When set, the reservation waits for `waitTurn`
    // and is followed by `passTurn`, so that copies under way together claim their space in
    // the order their job gave them, as one copy after another would.
    std::function<void()> waitTurn;
    std::function<void()> passTurn;
    // When set, the copy is read back from the disk and every byte of it passes through this
    // in order, without the page cache's help: a small file once it is flushed, without the
    // cache where the file system allows it (see FileOperations::openReadBack), else with its
    // pages dropped first; a large file on threads of its own, a few blocks at once, each
    // block once the disk has confirmed it (its pages then dropped and read again) while the
    // next ones are written, the rest after the final flush.
    std::function<void(const char* data, qint64 size)> readBack;
    // Gives the copy the source's modification time before it is flushed.
    bool keepModifiedTime = false;
    // When set, runs once the copy is complete on the disk (and read back) and before it may
    // take its name, with the copy's descriptor (open for reading too) and its temporary
    // path. 0 keeps the copy; kReadBackMismatch says that the copy is not what was read from
    // the source (Mismatch); another error number fails it.
    std::function<int(int fd, const QString& temporary)> afterFlush;
};

inline constexpr int kReadBackMismatch = -1;

struct CopyResult {
    enum Status {
        Copied,
        Cancelled,
        Failed,
        SourceChanged, // the source was written to or replaced while it was read
        Mismatch,      // what was read back is not what was read from the source
    };
    Status status = Failed;
    int error = 0;             // the system's error of a failed copy
    quint64 bytes = 0;         // bytes copied
    quint64 bytesReadBack = 0; // of those, read back from the disk
    QString temporary;         // Copied: the finished copy, under its hidden temporary name
};

// The hidden name of a copy being written: ".kelvara-copy-PID-N.part" in the target folder.
QString copyTemporaryPrefix();

// Copies a regular file into a new hidden file in `folder`, in constant memory: in large
// chunks inside the kernel where the system can, by reading and writing otherwise, with
// 64-bit positions throughout. The source is only read, and opened in a way that cannot
// block. The copy is kept only when the source still is the file `expected` describes (by
// one status call when it is null), with the same length and times, once every byte has
// been read; it is then flushed to the disk and checked for the full length before it
// counts as Copied, and the caller gives it its final name or removes it. A cancelled,
// failed, changed or mismatched copy removes its file. While it is written, the copy holds a lock
// that tells other runs it is not left over.
CopyResult copyToTemporary(const QString& source, const QString& folder, const CopyControl& control,
                           const FileStatus* expected = nullptr);

} // namespace kv::platform
