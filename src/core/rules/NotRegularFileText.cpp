/*
 * Builds the console line for a non-regular entry, with its type's text in parentheses.
 */
#include "core/rules/NotRegularFileText.h"

namespace kv {

QString notRegularFileText(const QString& what, platform::EntryType type) {
    return QStringLiteral("Not a regular file: ") + what + QStringLiteral(" (") +
           platform::entryTypeText(type) + u')';
}

} // namespace kv
