#include "core/model/FileInfoCache.h"

#include "core/base/Profiling.h"
#include "core/platform/DirectoryLister.h"

namespace kv {

FileInfoCache::FileInfoCache(const QString& folderPath,
                             const std::vector<platform::DirEntry>& listing, size_t index) {
    Profiling::Scope profile(QStringLiteral("FileInfoCache.constructor"));
    const platform::DirEntry& entry = listing[index];
    length = entry.allocatedBytes;
    name = entry.name;
    path = folderPath + name;
    directory = entry.isDirectory;
}

} // namespace kv
