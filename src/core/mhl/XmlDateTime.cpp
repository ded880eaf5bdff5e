/*
 * Formats a date-time with its own UTC offset and parses ISO 8601 text with or without fractions
 * of a second.
 */
#include "core/mhl/XmlDateTime.h"

#include "core/base/UtcOffsetText.h"

namespace kv::mhl {

QString xmlDateTime(const QDateTime& time) {
    const int offset = time.offsetFromUtc();
    // Converting to the time's own offset keeps the printed clock time consistent with the offset
    // text appended after it.
    const QDateTime local = time.toOffsetFromUtc(offset);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + utcOffsetText(offset);
}

QDateTime parseXmlDateTime(const QString& text) {
    return QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
}

} // namespace kv::mhl
