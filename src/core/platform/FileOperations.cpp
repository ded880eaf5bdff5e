/*
 * Keeps the replaceable file operations and decides whether a file is locked, preferring its
 * status over its flags.
 */
#include "core/platform/FileOperations.h"

#include <atomic>

namespace kv::platform {

namespace {
std::atomic<FileOperations*> replaced{nullptr};
} // namespace

bool FileOperations::isLocked(const QString& path) {
    const FileStatus st = status(path);
    // The flags are asked only when the status cannot tell, and only of a regular file.
    if (st.lock != FileStatus::Lock::Unknown)
        return st.lock == FileStatus::Lock::Locked;
    return st.type == EntryType::Regular && lockFlags(path) == FileStatus::Lock::Locked;
}

FileOperations& fileOperations() {
    FileOperations* r = replaced.load();
    return r ? *r : systemFileOperations();
}

void setFileOperations(FileOperations* replacement) {
    replaced = replacement;
}

} // namespace kv::platform
