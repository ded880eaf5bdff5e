/*
 * Removes empty offline folders. Each absolute offline folder that is a real directory is handled
 * in order: its empty subfolders first, then the folder itself, then its parent, so a folder
 * emptied by the step before can go too. rmdir does the checking and fails on any folder that
 * still holds an entry.
 */
#include "core/rules/EmptyFolders.h"

#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "core/platform/VolumeSource.h"
#include "core/rules/FolderPaths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kv {

using FileUtilities::parentFolder;

namespace {

bool isRealDirectory(const QString& folder) {
    struct stat st {};
    // lstat makes a symbolic link to a folder count as no folder, so it is never followed.
    return ::lstat(platform::toNative(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes a folder when it holds nothing at all; the system refuses any other.
void removeIfEmpty(const QString& folder, const QStringList& mountPoints) {
    // A volume root is kept even when empty, such as a bare mount point.
    if (platform::volumeRootOf(folder, mountPoints) == folder)
        return;
    ::rmdir(platform::toNative(folder).constData());
}

} // namespace

void DeleteEmptyFolders(const QStringList& offlineFolders, const QStringList& mountPoints) {
    std::vector<platform::DirEntry> entries;
    for (const QString& offline : offlineFolders) {
        if (!offline.startsWith(u'/') || !isRealDirectory(offline))
            continue;
        if (platform::directoryLister().list(offline, false, entries)) {
            for (const platform::DirEntry& e : entries)
                if (e.isDirectory)
                    removeIfEmpty(offline + e.name + u'/', mountPoints);
        }
        const QString parent = parentFolder(offline);
        removeIfEmpty(offline, mountPoints);
        // parentFolder gives an empty string for "/", so there is nothing above the root to try.
        if (!parent.isEmpty() && isRealDirectory(parent))
            removeIfEmpty(parent, mountPoints);
    }
}

} // namespace kv
