#pragma once

#include <QString>

namespace kv {

// The one rule that names and places offline folders. Every offline folder lies on the same
// volume as its media folder, so moving a file between the two is a rename.

// Name of the offline root folder at the top of a volume.
QString offlineRootName();

// A media folder found by the search: the volume root, "Kelvara Offline", then the folders
// from the volume root down to the media folder ("/V/Avid MediaFiles/MXF/1/" on the volume
// "/V/" gets "/V/Kelvara Offline/Avid MediaFiles/MXF/1/"). Empty when the media folder is
// not inside the volume root.
QString searchedOfflineFolder(const QString& volumeRoot, const QString& mediaFolder);
// A media folder added by hand: its own child named after it with " (KV Offline)"
// ("/Media/Clips/" gets "/Media/Clips/Clips (KV Offline)/").
QString handAddedOfflineFolder(const QString& mediaFolder);

} // namespace kv
