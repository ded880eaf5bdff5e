/*
 * Lists a folder's entries with raw getdents64 reads on one descriptor, turns each record into a
 * DirEntry and skips "." and "..". The listing's own type byte is used as is. Only when that byte
 * is unknown, or when sizes are wanted, does fstatat ask about the entry, relative to the same
 * descriptor. systemDirectoryLister gives one shared instance.
 */
#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv::platform {

namespace {

// The type the listing itself gives (no call); Unknown where the file system does not say.
EntryType typeOf(unsigned char type) {
    switch (type) {
    case DT_REG:
        return EntryType::Regular;
    case DT_DIR:
        return EntryType::Directory;
    case DT_LNK:
        return EntryType::Symlink;
    case DT_FIFO:
        return EntryType::Fifo;
    case DT_SOCK:
        return EntryType::Socket;
    case DT_CHR:
        return EntryType::CharDevice;
    case DT_BLK:
        return EntryType::BlockDevice;
    default:
        return EntryType::Unknown;
    }
}

// The records getdents64 fills (the system's struct linux_dirent64).
struct LinuxDirent64 {
    quint64 inode;
    qint64 offset;
    unsigned short length;
    unsigned char type;
    // The name is NUL-terminated and runs past its declared single byte to the end of the record;
    // length is the size of the whole record, padding included.
    char name[1];
};

// Lists with getdents64 on the folder's descriptor: open, the reads of the entries, close,
// and nothing else (opendir would ask for the folder's status once more).
class PosixDirectoryLister final : public DirectoryLister {
public:
    bool list(const QString& folderPath, bool withSizes, std::vector<DirEntry>& entries,
              int* errorNumber) override {
        entries.clear();
        const QByteArray native = toNative(folderPath);
        int fd;
        do {
            fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errorNumber)
                *errorNumber = errno;
            return false;
        }
        // The kernel pads each record to a multiple of 8 bytes, so an 8-aligned buffer keeps every
        // record's 64-bit fields aligned.
        alignas(8) char buffer[32768];
        int readError = 0;
        for (;;) {
            // Each call fills the buffer with as many whole records as fit and returns the bytes
            // used; 0 means the folder has no more entries.
            const long got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                readError = errno;
                break;
            }
            if (got == 0)
                break;
            for (long at = 0; at < got;) {
                const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + at);
                // Advancing by the record's length before any continue keeps a skipped entry from
                // stalling the loop.
                at += d->length;
                const char* name = d->name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                DirEntry e;
                e.name = fromNative(name, qsizetype(std::strlen(name)));
                e.type = typeOf(d->type);
                if (e.type == EntryType::Unknown || withSizes) {
                    struct stat st {};
                    // The lookup is relative to fd, so the entry is found in the folder being
                    // listed. When fstatat fails, the entry keeps the listing's type and no
                    // allocated size.
                    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                        e.type = entryTypeOfMode(st.st_mode);
                        e.allocatedBytes = quint64(st.st_blocks) * 512u;
                    }
                }
                e.isDirectory = e.type == EntryType::Directory;
                e.isSymlink = e.type == EntryType::Symlink;
                entries.push_back(std::move(e));
            }
        }
        ::close(fd);
        // A read error that comes after some entries still returns false, though entries keeps
        // what was read.
        if (readError != 0) {
            if (errorNumber)
                *errorNumber = readError;
            return false;
        }
        return true;
    }
};

} // namespace

DirectoryLister& systemDirectoryLister() {
    static PosixDirectoryLister lister;
    return lister;
}

} // namespace kv::platform
