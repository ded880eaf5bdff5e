#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kv {

namespace platform {
struct DirEntry;
}

// One media file as the scan found it. Records are shared between the window's
// dictionaries and the jobs; a move re-files a record under its new path.
struct FileInfoCache {
    FileInfoCache() = default;
    // The record of entry `index` of a folder's listing (taken with sizes); folderPath ends
    // with "/". Sets every field but projectName.
    FileInfoCache(const QString& folderPath, const std::vector<platform::DirEntry>& listing,
                  size_t index);

    bool directory = false;
    quint64 length = 0;  // allocated size on disk, in bytes
    QString name;        // the file's name
    QString path;        // the folder's path (ending with "/") followed by name; the dictionary key
    QString projectName; // one character per byte of the name read from the file
    // What the scan read, so that a move or copy need not read the file again: the project
    // folder the file's own project name gives (GetProjectFolderName), empty when the scan
    // did not read one, and the file's modification time then (nanoseconds since the epoch,
    // 0 when unknown). A file whose length or modification time differs since is read again.
    QString projectFolder;
    qint64 modifiedNs = 0;
};

using FileRecord = std::shared_ptr<FileInfoCache>;

} // namespace kv
