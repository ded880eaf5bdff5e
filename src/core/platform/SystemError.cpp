#include "core/platform/SystemError.h"

#include <cstring>

namespace kv::platform {

QString systemErrorText(int error) {
    if (error == 0)
        return QString();
    // strerrordesc_np is thread-safe and does not translate.
    if (const char* text = ::strerrordesc_np(error))
        return QString::fromLatin1(text);
    return QStringLiteral("Error ") + QString::number(error);
}

} // namespace kv::platform
