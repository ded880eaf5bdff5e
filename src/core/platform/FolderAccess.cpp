#include "core/platform/FolderAccess.h"

#include "core/platform/NativePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::FileUtilities {

bool DirectoryExists(const QString& folder) {
    if (!folder.startsWith(u'/'))
        return false;
    struct stat st {};
    return ::stat(platform::toNative(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DirectoryExistsAndWritable(const QString& folder) {
    // The effective identity decides, as it does for the creation that follows.
    return DirectoryExists(folder) && ::faccessat(AT_FDCWD, platform::toNative(folder).constData(),
                                                  W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace kv::FileUtilities
