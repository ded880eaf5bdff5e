#pragma once

#include <QString>

namespace kv {

class WindowState;

// Registers a media folder and its offline folder in the window's two folder maps.
void registerMediaFolder(WindowState& window, const QString& mediaFolder,
                         const QString& offlineFolder);

} // namespace kv
