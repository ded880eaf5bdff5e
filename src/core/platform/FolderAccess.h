#pragma once

#include <QString>

// Whether a folder is there and may be written. Folders are absolute paths ending with "/";
// an empty or relative path is no folder.
namespace kv::FileUtilities {

// The path names an existing directory (a symbolic link to one counts).
bool DirectoryExists(const QString& folder);
// DirectoryExists, and the user may create and delete entries in it.
bool DirectoryExistsAndWritable(const QString& folder);

} // namespace kv::FileUtilities
