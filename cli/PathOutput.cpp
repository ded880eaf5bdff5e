#include "PathOutput.h"

#include "core/platform/NativePath.h"

namespace kv::cli {

QByteArray pathField(const QString& path) {
    return escapedField(platform::toNative(path));
}

QByteArray escapedField(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace kv::cli
