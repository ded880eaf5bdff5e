#pragma once

#include <QString>

namespace kv::platform {

// The system's own words for an error number ("No space left on device"), in English
// whatever the locale; empty for 0.
QString systemErrorText(int error);

} // namespace kv::platform
