#pragma once

#include "core/mhl/History.h"

namespace kv::mhl {

// Reads the history whose root is the folder: the chain file, then each manifest it lists
// (checking each one's C4 id against the chain), in sequence order; without a chain file,
// every manifest of the history folder in the order of their numbers. Manifests may come
// from any ASC MHL tool (see readManifest). Nothing is written. A root without a history
// gives found == false.
History readHistory(const QString& root);

} // namespace kv::mhl
