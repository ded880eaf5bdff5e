/*
 * Classifies a source file in a fixed order: existence, kind, access, then lock. It stops at the
 * first verdict that is not Ready, and only a Ready file gets its project folder, and only when
 * one is asked for.
 */
#include "core/jobs/SourceInspector.h"

#include "core/media/ProjectNames.h"
#include "core/platform/FileOperations.h"

#include <cerrno>

namespace kv {

using platform::FileStatus;

SourceInspector::Result SourceInspector::inspect(const QString& path, const Scanned& scanned,
                                                 bool wantProjectFolder, bool forCopy) {
    platform::FileOperations& ops = platform::fileOperations();
    Result r;
    r.status = ops.status(path);
    const FileStatus& st = r.status;
    if (!st.exists()) {
        // Any status error other than a missing path or a non-folder parent is taken as Locked.
        r.verdict = st.error == ENOENT || st.error == ENOTDIR ? Verdict::Missing : Verdict::Locked;
        return r;
    }
    if (st.type != platform::EntryType::Regular) {
        r.verdict = Verdict::NotRegular;
        return r;
    }
    const int access = ops.accessError(path);
    // A read-only volume refuses only a move; for a copy, EROFS falls through and counts as no
    // access error.
    if (access == EROFS && !forCopy) {
        r.verdict = Verdict::ReadOnlyVolume;
        return r;
    }
    if ((access != 0 && access != EROFS) || locked(path, st)) {
        r.verdict = Verdict::Locked;
        return r;
    }
    r.verdict = Verdict::Ready;
    if (wantProjectFolder) {
        // The scan's project folder is reused only when a known scan's modification time and
        // allocated size both still match; otherwise the folder is read from the file.
        const bool scanStillHolds = !scanned.projectFolder.isEmpty() && scanned.modifiedNs != 0 &&
                                    scanned.modifiedNs == st.modifiedNs &&
                                    scanned.length == st.allocatedBytes;
        r.projectFolder =
            scanStillHolds ? scanned.projectFolder : FileUtilities::GetProjectFolderName(path);
    }
    return r;
}

bool SourceInspector::locked(const QString& path, const FileStatus& status) {
    // A lock the status already knows wins. Otherwise a device once found unable to tell is
    // answered false with no call. The mutex guards only the set, so two threads may both ask
    // lockFlags on a new device.
    if (status.lock != FileStatus::Lock::Unknown)
        return status.lock == FileStatus::Lock::Locked;
    {
        QMutexLocker lock(&mutex);
        if (devicesWithoutFlags.contains(status.device))
            return false;
    }
    const FileStatus::Lock flags = platform::fileOperations().lockFlags(path);
    if (flags == FileStatus::Lock::Unknown) {
        QMutexLocker lock(&mutex);
        devicesWithoutFlags.insert(status.device);
    }
    return flags == FileStatus::Lock::Locked;
}

} // namespace kv
