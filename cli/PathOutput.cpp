/*
 * Turns paths and raw bytes into escaped output fields; pathField first converts a path to native
 * bytes.
 */
#include "PathOutput.h"

#include "core/platform/NativePath.h"
#include "core/rules/TabFields.h"

namespace kv::cli {

QByteArray pathField(const QString& path) {
    return escapedField(platform::toNative(path));
}

QByteArray escapedField(const QByteArray& bytes) {
    return escapedTabField(bytes);
}

} // namespace kv::cli
