#pragma once

#include "core/mhl/History.h"
#include "core/mhl/Manifest.h"
#include "core/platform/FileStatus.h"

#include <QList>
#include <QString>

#include <functional>

namespace kv {

// The ASC MHL history of a backup folder as a copy job finds it when it starts, and what it
// says of the copies already there: a file is already backed up when a copy of it lies in
// its project folder, under its own name or one of its "N_" names, with the size and the
// modification time (to the second) recorded for that copy, the same as the file's, and with
// a recorded hash that its bytes still have. Read once; then callable from several threads.
class BackupHistory {
public:
    explicit BackupHistory(const QString& root);

    const mhl::History& history() const { return recorded; }

    // One copy read again and hashed in every format its history holds.
    struct Reverified {
        mhl::ManifestEntry entry; // what was found: its size, date and hashes
        bool matches = false;     // every hash is the one recorded
        int error = 0;            // it could not be read: the system's error
    };
    struct Found {
        QString path;              // the copy that is already there; empty: none
        QList<Reverified> checked; // the copies read again, in the order of their names
        bool cancelled = false;
    };

    // Looks in `folder` (in the root) for a copy of a file named `name` with the status
    // `source`. With `reverify` each candidate is read and hashed until one matches, and
    // `progress` is told the bytes read of the one being read; without, the first
    // candidate counts (a dry run reads no copy).
    Found findCopy(const QString& folder, const QString& name, const platform::FileStatus& source,
                   bool reverify, const std::function<bool()>& cancelled,
                   const std::function<void(qint64 bytes)>& progress) const;

    // From the history alone: a copy of a file of that size and modification time is
    // recorded at the relative path or one of its "N_" names (to reckon the space a backup
    // needs before it starts).
    bool recordsCopy(const QString& relativePath, quint64 size, qint64 modifiedNs) const;

private:
    const mhl::RecordedFile* recordedCopy(const QString& relativePath, quint64 size,
                                          qint64 modifiedNs) const;

    QString root;
    mhl::History recorded;
};

} // namespace kv
