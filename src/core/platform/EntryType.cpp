/*
 * Maps a stat mode to an entry type and turns each type into the words a console line shows.
 */
#include "core/platform/EntryType.h"

#include <sys/stat.h>

namespace kv::platform {

EntryType entryTypeOfMode(unsigned mode) {
    // S_IFMT keeps only the file-type bits, so permission bits never affect the result.
    switch (mode & S_IFMT) {
    case S_IFREG:
        return EntryType::Regular;
    case S_IFDIR:
        return EntryType::Directory;
    case S_IFLNK:
        return EntryType::Symlink;
    case S_IFIFO:
        return EntryType::Fifo;
    case S_IFSOCK:
        return EntryType::Socket;
    case S_IFCHR:
        return EntryType::CharDevice;
    case S_IFBLK:
        return EntryType::BlockDevice;
    // Type bits matching none of the seven known kinds give Unknown.
    default:
        return EntryType::Unknown;
    }
}

QString entryTypeText(EntryType type) {
    switch (type) {
    case EntryType::Regular:
        return QStringLiteral("regular file");
    case EntryType::Directory:
        return QStringLiteral("folder");
    case EntryType::Symlink:
        return QStringLiteral("symbolic link");
    case EntryType::Fifo:
        return QStringLiteral("named pipe");
    case EntryType::Socket:
        return QStringLiteral("socket");
    case EntryType::CharDevice:
        return QStringLiteral("character device");
    case EntryType::BlockDevice:
        return QStringLiteral("block device");
    case EntryType::Unknown:
        break;
    }
    // Reached for Unknown and for any value outside the enumeration.
    return QStringLiteral("unknown entry");
}

} // namespace kv::platform
