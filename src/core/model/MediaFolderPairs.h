#pragma once

#include <QString>

namespace kv {

class WindowState;

// Registers a media folder and its offline folder in the window's two folder maps. A media
// folder whose offline folder could not be made is registered with an empty one (in
// OnlineToOffline only), so that a move from it says so instead of taking it for unknown.
void registerMediaFolder(WindowState& window, const QString& mediaFolder,
                         const QString& offlineFolder);

} // namespace kv
