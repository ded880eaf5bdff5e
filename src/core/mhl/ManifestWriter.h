#pragma once

#include "core/mhl/Manifest.h"

#include <QByteArray>

namespace kv::mhl {

// The manifest as UTF-8 XML in the ASC MHL v2.0 form: "hashlist" with its creator and process
// info, then one "hash" element per entry, its hashes in the schema's order (one per format:
// a repeated format keeps its first). A manifest without entries has no "hashes" element,
// which the schema requires to hold one. Entries must have recordable paths
// (isRecordablePath).
QByteArray manifestXml(const Manifest& manifest);

// The hashes in the order the schema wants them written, each format once (the first given).
QList<RecordedHash> hashesInSchemaOrder(const QList<RecordedHash>& hashes);

} // namespace kv::mhl
