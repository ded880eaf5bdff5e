/*
 * Builds a MediaFileProbe for one file in a single pass. Without a name read, it only takes the
 * path's status and maps its type or errno to a status. With a name read, it opens the file
 * through FileByteSource, records the status of the open file, and reads the project name from
 * that same open source. Reader exceptions are caught and stored in failure, so a caller running
 * many probes gets each outcome as a value.
 */
#include "core/media/MediaFileProbe.h"

#include "core/media/MediaReadError.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <exception>

namespace kv {

MediaFileProbe MediaFileProbe::of(const QString& path, const QString& fileName, bool readName) {
    MediaFileProbe probe;
    if (!readName) {
        int error = 0;
        // Nothing is opened here, so the status comes from the path alone. ENOENT or ENOTDIR (the
        // name, or a folder on its path, is gone) counts as Missing, and any other error as
        // Failed.
        if (platform::mediaFileCalls().pathStatus(platform::toNative(path), false, probe.file,
                                                  error))
            probe.status = probe.file.type == platform::EntryType::Regular
                               ? FileByteSource::Status::Opened
                               : FileByteSource::Status::NotRegular;
        else
            probe.status = error == ENOENT || error == ENOTDIR ? FileByteSource::Status::Missing
                                                               : FileByteSource::Status::Failed;
        return probe;
    }
    FileByteSource source;
    probe.status = source.openListed(path);
    probe.file = source.status();
    // A folder or special file gets no name read; only its status is returned.
    if (probe.notRegular())
        return probe;
    if (probe.status == FileByteSource::Status::Failed) {
        // There but closed to the user: its size and time still show.
        int error = 0;
        platform::FileStatus seen;
        // The status taken by path replaces the open's status only when it succeeds and names a
        // regular file; otherwise the open's status stays.
        if (platform::mediaFileCalls().pathStatus(platform::toNative(path), false, seen, error) &&
            seen.type == platform::EntryType::Regular)
            probe.file = seen;
    }
    try {
        // This is called even when the open did not succeed. A Missing file gets a placeholder
        // name, and other failures throw MediaReadError, which the catches below record.
        probe.project = FileUtilities::readProjectName(source, probe.status, fileName);
        if (probe.status == FileByteSource::Status::Opened && !probe.project.readFailed)
            probe.projectFolder = FileUtilities::projectFolderName(probe.project.name);
    } catch (const MediaReadError& e) {
        probe.failure = e.reason();
    } catch (const std::exception& e) {
        // Any other standard exception keeps its message, decoded from the local 8-bit encoding.
        probe.failure = QString::fromLocal8Bit(e.what());
    }
    return probe;
}

} // namespace kv
