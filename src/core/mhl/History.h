#pragma once

#include "core/mhl/ChainFile.h"
#include "core/mhl/HashFormat.h"
#include "core/mhl/Manifest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kv::mhl {

// One generation of a history: a manifest the chain lists, as read.
struct Generation {
    int sequence = 0;
    QString fileName; // in the history folder
    Manifest manifest;
};

// Something wrong with the history itself rather than with a file it records.
struct HistoryProblem {
    enum class Kind {
        ChainUnreadable,    // the chain file is there but cannot be read or parsed
        ManifestMissing,    // the chain lists a manifest that is not there
        ManifestUnreadable, // a manifest cannot be read or parsed
        ManifestChanged,    // a manifest's bytes no longer have the C4 id the chain lists
        UnsafePath,         // a manifest records a path outside the root (skipped)
    };
    Kind kind = Kind::ManifestMissing;
    QString path;   // the chain file's or the manifest's absolute path
    QString detail; // the reason, or the unsafe path
};

// What the history knows of one file: its latest size and, for each format, its latest hash
// that did not fail (a failed hash records what was found, not what should be there).
struct RecordedFile {
    QString path; // relative to the root
    std::optional<qint64> size;
    QDateTime lastModified;  // recorded beside its latest size; invalid when none was
    QList<HashValue> hashes; // in schema order
    int sequence = 0;        // the last generation that recorded it

    std::optional<QByteArray> hash(HashFormat format) const;
    QList<HashFormat> formats() const;
};

// An ASC MHL history as read from its root folder.
struct History {
    QString root;       // ends with "/"
    bool found = false; // the history folder holds a chain file or a manifest
    bool chainFileFound = false;
    QList<ChainEntry> chain;       // the chain file's entries; without a chain file, the
                                   // manifests found in the folder, with the C4 ids of their bytes
    QList<Generation> generations; // those that could be read, in sequence order
    QList<HistoryProblem> problems;
    QList<RecordedFile> files; // each recorded path once, in the order first recorded
    int lastSequence = 0;      // the highest sequence number in use, listed or lying there

    const RecordedFile* find(const QString& relativePath) const;

    QHash<QString, qsizetype> index; // path -> position in files
};

} // namespace kv::mhl
