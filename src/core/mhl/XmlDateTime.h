#pragma once

#include <QDateTime>
#include <QString>

namespace kv::mhl {

// The time as a manifest writes it: ISO 8601 to the second, with its offset from UTC
// ("2024-05-01T14:03:09+02:00"; UTC as "+00:00").
QString xmlDateTime(const QDateTime& time);

// A date-time of a manifest as written by any tool (with "Z" or an offset, with or without
// fractions of a second); invalid when it is none.
QDateTime parseXmlDateTime(const QString& text);

} // namespace kv::mhl
