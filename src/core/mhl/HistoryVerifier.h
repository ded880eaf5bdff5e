#pragma once

#include "core/mhl/HashFormat.h"
#include "core/mhl/History.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace kv::mhl {

// What became of one file a history records.
struct FileVerdict {
    enum class Status { Ok, Missing, SizeChanged, HashFailed, Unreadable };
    Status status = Status::Ok;
    QString path; // relative to the root
    std::optional<qint64> recordedSize;
    qint64 foundSize = 0; // the size on disk (SizeChanged, HashFailed, Ok)
    // HashFailed: the first format whose hash differs, what was recorded and what was found.
    HashFormat format = HashFormat::Xxh64;
    QByteArray recorded;
    QByteArray found;
    int error = 0; // Missing, Unreadable: the system's error
};

struct VerifyProgress {
    qsizetype filesDone = 0;
    qsizetype filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0; // the recorded sizes together
    QString path;          // the file being read, relative to the root
};

struct VerifyRequest {
    const History* history = nullptr;
    qint64 chunkSize = 4 << 20;
    // Either stops the verification at the next chunk when it says so.
    const std::atomic_bool* cancelFlag = nullptr;
    std::function<bool()> cancelled;
    // Told after each chunk and each file; runs on the calling thread.
    std::function<void(const VerifyProgress&)> progress;
};

struct VerifyResult {
    bool cancelled = false;
    QList<FileVerdict> files; // one per recorded file verified, in the history's order

    qsizetype count(FileVerdict::Status status) const;
    // Every file verified matches and the history itself has no problem.
    bool allMatch(const History& history) const;
};

// Reads every file the history records, from the history's root, and compares it with the
// latest size and hashes recorded for it, hashing it once in every format recorded for it. A
// file whose size differs is not read. Safe to run on a worker thread.
VerifyResult verifyHistory(const VerifyRequest& request);

} // namespace kv::mhl
