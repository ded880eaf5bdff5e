#pragma once

#include "core/mhl/HashAction.h"
#include "core/mhl/HashFormat.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kv::mhl {

// One hash a manifest records for a file.
struct RecordedHash {
    HashValue value;
    HashAction action = HashAction::Original;
    QDateTime hashDate; // invalid: not written
};

// One file a manifest records.
struct ManifestEntry {
    QString path; // relative to the history's root, "/" between names
    std::optional<qint64> size;
    QDateTime lastModified; // invalid: not written
    QList<RecordedHash> hashes;
};

// Who wrote a manifest, and when.
struct CreatorInfo {
    QDateTime creationDate; // written with its offset from UTC
    QString hostname;
    QString tool;
    QString toolVersion;
};

// The contents of one manifest (one generation of a history).
struct Manifest {
    CreatorInfo creator;
    QString process = QStringLiteral("transfer"); // "transfer", "in-place" or "flatten"
    QList<ManifestEntry> entries;
};

} // namespace kv::mhl
