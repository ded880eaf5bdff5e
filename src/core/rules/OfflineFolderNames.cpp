/*
 * Places a media folder's offline folder, either under the volume's offline root or as a child of
 * the media folder itself.
 */
#include "core/rules/OfflineFolderNames.h"

#include "core/rules/FolderPaths.h"

namespace kv {

QString offlineRootName() {
    return QStringLiteral("Kelvara Offline");
}

QString searchedOfflineFolder(const QString& volumeRoot, const QString& mediaFolder) {
    // A volume root without a trailing "/", or a media folder outside it, yields an empty path.
    if (!volumeRoot.endsWith(u'/') || !mediaFolder.startsWith(volumeRoot))
        return QString();
    return volumeRoot + offlineRootName() + u'/' + mediaFolder.mid(volumeRoot.size());
}

QString handAddedOfflineFolder(const QString& mediaFolder) {
    return mediaFolder + folderName(mediaFolder) + QStringLiteral(" (KV Offline)/");
}

} // namespace kv
