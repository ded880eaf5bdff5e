/*
 * Lists mounted volumes through QStorageInfo, giving each mount point as a folder path that ends
 * with a slash.
 */
#include "core/platform/VolumeSource.h"

#include <QStorageInfo>

namespace kv::platform {

namespace {

QString folderPath(const QString& mountPoint) {
    // "/mnt/disk" becomes "/mnt/disk/", and "/" stays as it is.
    return mountPoint.endsWith(u'/') ? mountPoint : mountPoint + u'/';
}

class StorageInfoVolumeSource final : public VolumeSource {
public:
    std::vector<VolumeInfo> mountedVolumes() override {
        std::vector<VolumeInfo> out;
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
            // Invalid entries and those isPseudoFileSystem rejects by type and path are left out
            // here, though mountPoints below keeps them.
            if (!s.isValid() || isPseudoFileSystem(s.fileSystemType(), folderPath(s.rootPath())))
                continue;
            VolumeInfo v;
            v.path = folderPath(s.rootPath());
            v.name = s.displayName();
            // A negative size from QStorageInfo is clamped to 0 before it becomes unsigned.
            v.freeBytes = quint64(std::max<qint64>(s.bytesAvailable(), 0));
            v.totalBytes = quint64(std::max<qint64>(s.bytesTotal(), 0));
            out.push_back(std::move(v));
        }
        return out;
    }

    QStringList mountPoints() override {
        QStringList out;
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
            out << folderPath(s.rootPath());
        return out;
    }
};

} // namespace

VolumeSource& systemVolumeSource() {
    static StorageInfoVolumeSource source;
    return source;
}

} // namespace kv::platform
