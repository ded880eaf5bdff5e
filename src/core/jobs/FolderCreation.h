#pragma once

#include <QString>

namespace kv {
class ProgressSupport;
}

// Making sure a destination folder exists and is writable. Folders are absolute paths ending
// with "/"; an empty or relative path is no folder. Console lines of the privileged fall-back
// go to the job's progress (none when it is null).
namespace kv::FileUtilities {

// Makes the folder exist and be writable: the ordinary way first, every missing ancestor
// from the top down; where that is refused, with the privileged tools (AuthorizedCmd). An
// existing folder that is not writable is handed to the user. True on success.
bool DirectoryCreate(const QString& folder, ProgressSupport* progress);

} // namespace kv::FileUtilities
