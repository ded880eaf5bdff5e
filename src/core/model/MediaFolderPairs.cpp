/*
 * Creates either folder map the first time it is needed, then maps the media folder to its offline
 * folder. The reverse entry is added only for a non-empty offline folder.
 */
#include "core/model/MediaFolderPairs.h"

#include "core/model/WindowState.h"

namespace kv {

void registerMediaFolder(WindowState& window, const QString& mediaFolder,
                         const QString& offlineFolder) {
    if (!window.OnlineToOffline)
        window.OnlineToOffline = std::make_shared<FolderMap>();
    if (!window.OfflineToOnline)
        window.OfflineToOnline = std::make_shared<FolderMap>();
    window.OnlineToOffline->insert(mediaFolder, offlineFolder);
    if (!offlineFolder.isEmpty())
        window.OfflineToOnline->insert(offlineFolder, mediaFolder);
}

} // namespace kv
