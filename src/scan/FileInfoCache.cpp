/*
 * Builds one cached record from the entry at `index` of a folder listing: allocated size, name,
 * folder path plus name, and whether it is a folder.
 */
#include "scan/FileInfoCache.h"

#include "app/Profiling.h"
#include "platform/DirectoryLister.h"

namespace kv {

FileInfoCache::FileInfoCache(const QString& folderPath,
                             const std::vector<platform::DirEntry>& listing, size_t index) {
    Profiling::Scope profile(QStringLiteral("FileInfoCache.constructor"));
    const platform::DirEntry& entry = listing[index];
    length = entry.allocatedBytes;
    name = entry.name;
    // The name is appended directly, so folderPath must already end with a separator.
    path = folderPath + name;
    directory = entry.isDirectory;
}

} // namespace kv
