#pragma once

#include <QStringView>
#include <QtGlobal>

namespace kv {

// The number at the start of a text, as the lists and preferences read their numbers:
// optional white space and sign, digits, an optional fraction and exponent; 0 when the text
// does not start with a number.
double leadingNumber(QStringView text);
// The whole number of decimal digits at the start of a text, at full unsigned 64-bit width
// (saturating); 0 when the text does not start with a digit.
quint64 leadingUInt64(QStringView text);

} // namespace kv
