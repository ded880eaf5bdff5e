#pragma once

#include <QString>

#include <functional>

namespace kv::platform {

// How a copy is watched while it runs.
struct CopyControl {
    // Asked after every chunk (a chunk takes well under a second); true stops the copy.
    std::function<bool()> cancelled;
    // Told the bytes copied so far, at most once per interval.
    std::function<void(quint64 bytesCopied)> progress;
    int progressIntervalMs = 1000;
};

struct CopyResult {
    enum Status { Copied, Cancelled, Failed };
    Status status = Failed;
    int error = 0;     // the system's error of a failed copy
    quint64 bytes = 0; // bytes copied
    QString temporary; // Copied: the finished copy, under its hidden temporary name
};

// Copies a file into a new hidden file in `folder`, in constant
// memory: in large chunks inside the kernel where the system can, by reading and writing
// otherwise, with 64-bit positions throughout. The copy is flushed to the disk and checked
// for the source's full length before it counts as Copied; the caller then gives it its
// final name (renameNoReplace) or removes it. A cancelled or failed copy removes its file.
// The source is only read.
CopyResult copyToTemporary(const QString& source, const QString& folder,
                           const CopyControl& control);

} // namespace kv::platform
