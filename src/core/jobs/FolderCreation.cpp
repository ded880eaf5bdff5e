#include "core/jobs/FolderCreation.h"

#include "core/jobs/AuthorizedCmd.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"
#include "core/rules/FolderPaths.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::FileUtilities {

bool DirectoryCreate(const QString& folder, ProgressSupport* progress) {
    if (!folder.startsWith(u'/'))
        return false;
    if (DirectoryExistsAndWritable(folder))
        return true;
    if (DirectoryExists(folder))
        return AuthorizedCmd::DirectoryChangeOwner(folder, progress);

    const QString parent = parentFolder(folder);
    if (!parent.isEmpty() && !DirectoryExists(parent) && !DirectoryCreate(parent, progress))
        return false;
    const QByteArray native = platform::toNative(folder);
    const int error = ::mkdir(native.constData(), 0777) == 0 ? 0 : errno;
    if (DirectoryExistsAndWritable(folder))
        return true;
    // A file in the way: administrator rights would not make a folder of it either, so the
    // user is not asked for them.
    if ((error == EEXIST || error == ENOTDIR) && !DirectoryExists(folder))
        return false;
    if (!AuthorizedCmd::DirectoryMake(folder, progress))
        return false;
    if (DirectoryExists(folder))
        return AuthorizedCmd::DirectoryChangeOwner(folder, progress);
    return false;
}

} // namespace kv::FileUtilities
