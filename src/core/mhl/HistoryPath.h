#pragma once

#include <QString>

namespace kv::mhl {

// Names and paths of an ASC MHL history: the folder whose top holds the folder "ascmhl",
// which holds one manifest per generation and the chain file listing them.
inline constexpr const char* kHistoryFolderName = "ascmhl";
inline constexpr const char* kChainFileName = "ascmhl_chain.xml";
inline constexpr const char* kManifestNamespace = "urn:ASC:MHL:v2.0";
inline constexpr const char* kChainNamespace = "urn:ASC:MHL:DIRECTORY:v2.0";

// The history folder of a root folder (ending with "/").
QString historyFolder(const QString& root);
// The chain file of a root folder.
QString chainFilePath(const QString& root);

// A file's path relative to the root as a manifest records it: "/" between names, no leading
// "/". Empty when the file does not lie under the root.
QString relativeHistoryPath(const QString& root, const QString& absolutePath);

// A recorded path that stays inside the root: neither absolute nor with a ".." or empty name.
bool isSafeRelativePath(const QString& relative);

// The path can be written into a manifest's XML as it is: valid Unicode (a file name whose
// bytes are not UTF-8 is not) and no character XML 1.0 forbids.
bool isRecordablePath(const QString& path);

} // namespace kv::mhl
