#pragma once

#include <QString>

namespace kv {

// An offset from UTC in seconds as ISO 8601 writes it after a time: "+02:00", "-03:30",
// and "+00:00" for UTC itself.
QString utcOffsetText(int offsetSeconds);

} // namespace kv
