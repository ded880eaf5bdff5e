#pragma once

#include <QByteArray>
#include <QString>

namespace kv::mhl {

// Reads a whole (small) file, such as a manifest or the chain file, by its native path.
// Returns 0, or the system's error (ENOENT when it does not exist).
int readWholeFile(const QString& path, QByteArray& bytes);

} // namespace kv::mhl
