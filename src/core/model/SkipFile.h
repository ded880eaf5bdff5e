#pragma once

namespace kv {
struct FileInfoCache;
}

namespace kv::FileUtilities {

// True when the record is not a media file to scan: its name begins with "." or it is a
// folder.
bool SkipFile(const FileInfoCache& record);

} // namespace kv::FileUtilities
