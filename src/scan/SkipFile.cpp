/*
 * Records that are folders, or whose names start with a dot, are skipped.
 */
#include "scan/SkipFile.h"

#include "scan/FileInfoCache.h"

namespace kv::FileUtilities {

bool SkipFile(const FileInfoCache& record) {
    return record.directory || record.name.startsWith(u'.');
}

} // namespace kv::FileUtilities
