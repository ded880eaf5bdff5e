#pragma once

#include "core/platform/EntryType.h"

#include <QString>

namespace kv {

// The console line of something in a media folder that is no regular file, which a job
// passes over without opening it: "Not a regular file: A.mxf (named pipe)". `what` is the
// file's name or path, as the job's other lines name files.
QString notRegularFileText(const QString& what, platform::EntryType type);

} // namespace kv
