#pragma once

#include "core/mhl/Manifest.h"

#include <QString>
#include <QStringList>

namespace kv::mhl {

// A new generation of a history: the files one job hashed.
struct GenerationRequest {
    QString root;        // the history's root folder (the backup folder), ending with "/"
    CreatorInfo creator; // creationDate is the job's start (now when invalid); it names the
                         // manifest too
    QString process = QStringLiteral("transfer");
    // Each file's path relative to the root, its size, modification time and hashes (with
    // their hash dates); the actions are filled in against the earlier generations.
    QList<ManifestEntry> files;
};

struct GenerationResult {
    bool written = false;
    int error = 0;     // not written: the system's error, or 0 when `reason` says it all
    QString reason;    // not written: what went wrong, in words
    QString errorPath; // not written: the file or folder it went wrong on
    int sequence = 0;
    QString manifestPath; // written: the new manifest
    Manifest manifest;    // the manifest as written, with its actions
    int failedHashes = 0; // hashes that differ from an earlier generation's
    // Files left out because their paths cannot be written into a manifest (names that are
    // not valid UTF-8, or that hold a character XML forbids) or lie outside the root.
    QStringList unrecordable;
};

// Adds a generation to the history of the root, making the history when there is none. Each
// hash gets the action "original" when no earlier generation recorded the file in that
// format, "verified" when the latest one that did (without failing) recorded the same hash,
// and "failed" when it recorded another. The manifest takes the next free sequence number
// (never the name of a manifest already there), is flushed to the disk before the chain file
// lists it, and the chain file is then replaced in one step with its earlier entries and the
// new one. A failure leaves the history as it was. Writers of the same folder take turns
// (an exclusive lock on the history folder). A chain file that cannot be read is never
// replaced: nothing is written then.
GenerationResult writeGeneration(const GenerationRequest& request);

} // namespace kv::mhl
