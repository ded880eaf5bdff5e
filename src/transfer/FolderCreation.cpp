/*
 * Makes a folder and any missing parent folders, and falls back to administrator commands through
 * AuthorizedCmd when the process itself cannot make a folder or write to it. Each check and each
 * call works on the native form of the path. DirectoryCreate recurses up to the first parent that
 * exists, so the folders are made from the top down.
 */
#include "transfer/FolderCreation.h"

#include "platform/NativePath.h"
#include "transfer/AuthorizedCmd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::FileUtilities {

namespace {

// Only absolute paths count, so each check below refuses a relative path.
bool isFolderPath(const QString& folder) {
    return folder.startsWith(u'/');
}

} // namespace

// A trailing slash is skipped first. "/a/b/" gives end 4 and the slash at 2, so "/a/". "/a" gives
// "/". "/" and "" give an empty string, which ends DirectoryCreate's recursion at the root.
QString parentFolder(const QString& path) {
    qsizetype end = path.size();
    if (end > 1 && path.endsWith(u'/'))
        --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    if (slash < 0 || end <= 1)
        return QString();
    return path.left(slash + 1);
}

bool DirectoryExists(const QString& folder) {
    if (!isFolderPath(folder))
        return false;
    struct stat st {};
    return ::stat(platform::toNative(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DirectoryExistsAndWritable(const QString& folder) {
    // The effective identity decides, as it does for the creation that follows.
    return DirectoryExists(folder) && ::faccessat(AT_FDCWD, platform::toNative(folder).constData(),
                                                  W_OK | X_OK, AT_EACCESS) == 0;
}

bool DirectoryCreate(const QString& folder, ProgressSupport* progress) {
    if (!isFolderPath(folder))
        return false;
    if (DirectoryExistsAndWritable(folder))
        return true;
    // The folder is there but cannot be written: it needs a change of owner, not a creation.
    if (DirectoryExists(folder))
        return AuthorizedCmd::DirectoryChangeOwner(folder, progress);

    const QString parent = parentFolder(folder);
    // The parent is made first, because mkdir makes only one level.
    if (!parent.isEmpty() && !DirectoryExists(parent) && !DirectoryCreate(parent, progress))
        return false;
    const QByteArray native = platform::toNative(folder);
    // errno is taken at once, before the stat and access calls below can change it.
    const int error = ::mkdir(native.constData(), 0777) == 0 ? 0 : errno;
    if (DirectoryExistsAndWritable(folder))
        return true;
    // A file in the way: administrator rights would not make a folder of it either, so the
    // user is not asked for them.
    if ((error == EEXIST || error == ENOTDIR) && !DirectoryExists(folder))
        return false;
    if (!AuthorizedCmd::DirectoryMake(folder, progress))
        return false;
    // A folder made with administrator rights is handed to the user with a change of owner, so the
    // user can write into it.
    if (DirectoryExists(folder))
        return AuthorizedCmd::DirectoryChangeOwner(folder, progress);
    return false;
}

} // namespace kv::FileUtilities
