/*
 * Formats a UTC offset in seconds as a sign followed by two-digit hours and minutes.
 */
#include "core/base/UtcOffsetText.h"

#include <cstdlib>

namespace kv {

QString utcOffsetText(int offsetSeconds) {
    // Leftover seconds are dropped: -12600 gives 210 minutes, so 3 hours and 30 minutes, written
    // "-03:30".
    const int minutes = std::abs(offsetSeconds) / 60;
    return (offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kv
