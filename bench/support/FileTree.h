#pragma once

#include <string>
#include <vector>

namespace kv::bench {

// Makes the folder and any missing folder above it, as mkdir -p does: one mkdir when the
// folder's parent is there. False when it is not a folder afterwards.
bool makeFolders(const std::string& path);

// Removes the file or folder with everything in it, never following a symbolic link.
void removeTree(const std::string& path);

// The regular files under `root` (symbolic links not followed), folder by folder in the
// order the folders list them.
std::vector<std::string> listFiles(const std::string& root);

} // namespace kv::bench
