#pragma once

#include "core/mhl/Manifest.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kv::mhl {

// Reads a manifest written by any ASC MHL v2.0 tool. Elements are known by their local
// names, whatever their namespace prefix; elements it does not know (directory hashes,
// metadata, references, ignore patterns, elements of later versions) are skipped. A file
// may carry several hash elements; one of a format it does not know, or with an action it
// does not know, is skipped; a hash without an action counts as original. An entry without a
// path is skipped. Empty when the bytes are not well-formed XML or the root is not
// "hashlist"; `error` then says why.
std::optional<Manifest> readManifest(const QByteArray& xml, QString* error = nullptr);

} // namespace kv::mhl
