#pragma once

#include <QString>

namespace kv::platform {

// What kind of thing a folder entry is, as the listing or a status call tells it.
enum class EntryType : quint8 {
    Unknown, // the entry could not be examined
    Regular,
    Directory,
    Symlink,
    Fifo,
    Socket,
    CharDevice,
    BlockDevice,
};

// The type of a stat mode (st_mode).
EntryType entryTypeOfMode(unsigned mode);

// What the entry is, in words for a console line: "named pipe", "socket", "character
// device", "block device", "folder", "symbolic link", "regular file", "unknown entry".
QString entryTypeText(EntryType type);

} // namespace kv::platform
