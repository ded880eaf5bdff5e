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
    // Exactly as long as it needs: a scan keeps one for each of its files.
    path.reserve(folderPath.size() + name.size());
    path.append(folderPath).append(name);
    directory = entry.isDirectory;
}

} // namespace kv
