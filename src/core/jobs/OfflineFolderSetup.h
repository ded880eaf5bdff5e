#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class ProgressSupport;
class WindowState;

// Making offline folders and finding a moved file's destination folder, with the privileged
// fall-back of folder creation.

enum class HandAddedFolderResult {
    Ready,        // the offline folder exists and is writable
    VolumeRoot,   // the media folder is the root of a volume: refused
    NotWritable,  // the offline folder exists but could not be handed to the user
    CreateFailed, // the offline folder could not be made
};
// Makes sure a hand-added media folder's offline folder exists and is writable.
HandAddedFolderResult prepareHandAddedOfflineFolder(const QString& mediaFolder,
                                                    const QStringList& mountPoints,
                                                    ProgressSupport* progress);

// Where a file goes when it is moved: mode 0 (offline) the project folder inside its media
// folder's offline folder, made when missing; mode 1 (online) the media folder of the offline
// folder above the file's project folder. The project folder's name is read from the file
// unless given. A project folder that is a symbolic link is refused. Empty (none) after the
// message box of a failure; a file whose folder is not registered ends the application after
// its message. Without `create` (a dry run) nothing is made or handed to the user: the folder
// the move would go into is given whether it exists or not.
QString GetDestFolder(WindowState& window, const QString& filePath, int mode,
                      const QString& projectFolderName = QString(), bool create = true);

} // namespace kv
