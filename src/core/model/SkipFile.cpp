/*
 * True for folders and for dot-named entries, which a scan passes over.
 */
#include "core/model/SkipFile.h"

#include "core/model/FileInfoCache.h"

namespace kv::FileUtilities {

bool SkipFile(const FileInfoCache& record) {
    return record.directory || record.name.startsWith(u'.');
}

} // namespace kv::FileUtilities
