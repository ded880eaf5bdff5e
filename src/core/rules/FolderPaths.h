#pragma once

#include <QString>

namespace kv::FileUtilities {

// The folder holding a path ("/a/b/" for "/a/b/c/" or "/a/b/c"); empty for "/".
QString parentFolder(const QString& path);

} // namespace kv::FileUtilities

namespace kv {

// A folder's own name: "Clips" for "/Media/Clips/".
QString folderName(const QString& folder);

} // namespace kv
