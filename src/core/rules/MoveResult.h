#pragma once

#include <QString>

namespace kv {

// The result codes of moving (or copying) one media file, as its console line reports them.
enum MoveResultCode : int {
    MoveDone = 0,
    MoveDestinationMissing = 100, // the destination folder does not exist
    MoveSourceMissing = 101,      // the source file was not found
    MoveAccessDenied = 102,       // permission was refused
    MoveOutOfMemory = 103,        // memory ran out
    MoveFileInUse = 104,          // the file is busy
    MoveInvalidName = 105,        // the name is not valid (or too long) on the destination
    MoveReadOnlyVolume = 106,     // the volume is mounted read-only
    MoveOtherError = -1,          // any other error: reported with the system's own number
};

// The code of a system error number of a move into a folder. A missing entry is the
// destination folder's fault when that folder is gone, the source's otherwise.
int moveResultCode(int systemError, bool destinationFolderExists);

// The console text of a failed move: recordName is the file's, folderName the destination
// folder's own name. The fixed text of the code, with the system's reason where it tells more
// ("Access denied: A.mxf (Operation not permitted)", "Unkown error (28): No space left on
// device: A.mxf"). Empty for MoveDone.
QString moveFailureText(int code, int systemError, const QString& recordName,
                        const QString& folderName);

} // namespace kv
