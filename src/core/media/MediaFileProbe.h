#pragma once

#include "core/media/FileByteSource.h"
#include "core/media/ProjectNames.h"

#include <QString>

namespace kv {

// What the scan learns of one media file that a folder listing called regular, in one go:
// its status from the open file (type, space on disk, modification time) and its project
// name, read with one read where the readers allow. Touches nothing shared, so that several
// run at once.
struct MediaFileProbe {
    FileByteSource::Status status = FileByteSource::Status::Failed;
    platform::FileStatus file;
    FileUtilities::ProjectNameRead project; // when the name was asked for and could be read
    // projectFolderName of the name the opened file holds; empty when none was read (not
    // asked for, the file could not be opened, a read failed).
    QString projectFolder;
    // Why the file could not be read at all (the OMF reader's error); empty otherwise.
    QString failure;

    // The file was no regular file by the time it was opened or examined.
    bool notRegular() const {
        return status == FileByteSource::Status::NotRegular ||
               status == FileByteSource::Status::Directory;
    }

    // Opens the file at path (named fileName) and reads its project name; with readName
    // false only takes the path's status and opens nothing.
    static MediaFileProbe of(const QString& path, const QString& fileName, bool readName);
};

} // namespace kv
