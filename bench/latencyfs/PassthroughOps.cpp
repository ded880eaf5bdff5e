/*
 * Serves a backing folder through FUSE, answering each operation with the matching *at system call
 * under the folder's open descriptor. Each call is counted in the shared OpCounter and, when a
 * latency is set, held for one round trip. Reads and writes instead charge their byte range to the
 * open handle's own BlockClock and wait only for blocks that have not yet arrived. Open, create
 * and opendir store a heap handle in fi->fh, which release or releasedir closes and frees. A call
 * that makes an entry marks its path, so the getattr that follows on the same thread costs
 * nothing.
 */
#include "PassthroughOps.h"

#include "BlockClock.h"
#include "FsSettings.h"
#include "OpCounter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace latencyfs {

namespace {

// An open file: its descriptor on the backing folder and when its blocks arrived.
struct FileHandle {
    // The descriptor opened under the backing folder; fsRelease closes it.
    int fd;
    // Reads and writes have separate clocks, so reading a block does not make a write to it free,
    // nor the other way round.
    BlockClock reads;
    BlockClock writes;
};

// An open folder, read from where the last call stopped.
struct DirHandle {
    DIR* dir;
    // An entry the filler refused because the reply was full; it is offered first on the next
    // call.
    dirent* pending = nullptr; // read but not yet taken by the kernel
    // The telldir position after the last entry handed over. A readdir at any other offset seeks
    // first.
    off_t offset = 0;
};

// The FsState whose pointer fsInit returned; the library passes it as private_data in every call's
// context.
FsState& state() {
    return *static_cast<FsState*>(fuse_get_context()->private_data);
}

const FsSettings& settings() {
    return state().settings;
}

// The path under the backing folder: FUSE paths begin with "/".
const char* relative(const char* path) {
    // Leading slashes are stripped, and the root "/" becomes ".", so the *at calls then name the
    // backing folder itself.
    while (*path == '/')
        ++path;
    return *path ? path : ".";
}

void sleepUntil(BlockClock::Clock::time_point t) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch());
    // The absolute deadline is split into seconds and nanoseconds (1,500,000,000 ns gives 1 s and
    // 500,000,000 ns). clock_nanosleep returns its error instead of setting errno, so EINTR is
    // compared directly, and an interrupted sleep resumes toward the same deadline.
    timespec ts{time_t(ns.count() / 1000000000), long(ns.count() % 1000000000)};
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Counts the call and waits one round trip.
void roundTrip(Op op) {
    // Each non-data call costs exactly one round trip, counted under its own kind and under
    // RoundTrips. With zero latency only the counts change.
    state().counter.add(op);
    state().counter.add(Op::RoundTrips);
    if (settings().latency.count() > 0)
        sleepUntil(BlockClock::Clock::now() + settings().latency);
}

// Counts a data call and waits for the blocks of its range.
void dataTrip(Op op, Op blocks, BlockClock& clock, off_t offset, std::size_t length) {
    state().counter.add(op);
    // Only blocks new to this clock are paid for, so RoundTrips may grow by zero. The sleep lasts
    // until the range's latest block arrives, and returns at once if that time is already past.
    const BlockClock::Charge c =
        clock.charge(offset, length, settings().latency, BlockClock::Clock::now());
    state().counter.add(blocks, std::uint64_t(c.blocks));
    state().counter.add(Op::RoundTrips, std::uint64_t(c.blocks));
    if (settings().latency.count() > 0)
        sleepUntil(c.ready);
}

// The attributes that the library asks for right after a call that made an entry (create,
// mkdir, mknod, symlink, link) come with that call's reply on a network file system: the
// call records its path here, and the getattr that follows on the same thread is free.
thread_local std::string attributesIncluded;

// Only fsGetattr clears the mark, whichever path that getattr asks for.
void includeAttributes(const char* path) {
    attributesIncluded = path;
}

// Turns the -1-and-errno convention into the negated error FUSE expects. Any other value becomes
// 0, so calls needing a count or a descriptor do not use this.
int result(int r) {
    return r == -1 ? -errno : 0;
}

// fi->fh holds the pointer that keepOpen stored; passing a folder's handle here would misread it.
FileHandle* fileOf(const fuse_file_info* fi) {
    return reinterpret_cast<FileHandle*>(fi->fh);
}

DirHandle* dirOf(const fuse_file_info* fi) {
    return reinterpret_cast<DirHandle*>(fi->fh);
}

// --- Operations ------------------------------------------------------------------------------

void* fsInit(fuse_conn_info* conn, fuse_config* cfg) {
    // Backing inode numbers are reported as they are. Attributes and entries are reused for 3
    // seconds, while a missing name is asked again every time.
    cfg->use_ino = 1;
    cfg->attr_timeout = 3;
    cfg->entry_timeout = 3;
    cfg->negative_timeout = 0;
    cfg->hard_remove = 1; // an unlinked open file is not renamed to a hidden name
    // Calls on an open handle may then arrive with a null path, so fsGetattr checks the path
    // before comparing and prefers fi when given.
    cfg->nullpath_ok = 1;
    // Enough requests in flight for 16 readers and their read-ahead.
    conn->max_background = 64;
    conn->congestion_threshold = 48;
    return fuse_get_context()->private_data;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    // The call is free only when the previous entry-making call on this thread made this very
    // path. The mark is cleared either way, so it covers at most one getattr.
    const bool included = !attributesIncluded.empty() && path && attributesIncluded == path;
    attributesIncluded.clear();
    if (!included)
        roundTrip(Op::Getattr);
    if (fi)
        return result(::fstat(fileOf(fi)->fd, st));
    // AT_SYMLINK_NOFOLLOW reports a symlink itself, as lstat does.
    return result(::fstatat(settings().backingFd, relative(path), st, AT_SYMLINK_NOFOLLOW));
}

int fsReadlink(const char* path, char* buf, size_t size) {
    roundTrip(Op::Readlink);
    // size - 1 leaves room for the terminating null that readlinkat does not write; a longer
    // target is cut short.
    const ssize_t n = ::readlinkat(settings().backingFd, relative(path), buf, size - 1);
    if (n == -1)
        return -errno;
    buf[n] = '\0';
    return 0;
}

int fsMknod(const char* path, mode_t mode, dev_t rdev) {
    roundTrip(Op::Mknod);
    const int r = result(::mknodat(settings().backingFd, relative(path), mode, rdev));
    if (r == 0)
        includeAttributes(path);
    return r;
}

int fsMkdir(const char* path, mode_t mode) {
    roundTrip(Op::Mkdir);
    const int r = result(::mkdirat(settings().backingFd, relative(path), mode));
    if (r == 0)
        includeAttributes(path);
    return r;
}

int fsUnlink(const char* path) {
    roundTrip(Op::Unlink);
    return result(::unlinkat(settings().backingFd, relative(path), 0));
}

int fsRmdir(const char* path) {
    roundTrip(Op::Rmdir);
    return result(::unlinkat(settings().backingFd, relative(path), AT_REMOVEDIR));
}

int fsSymlink(const char* target, const char* path) {
    roundTrip(Op::Symlink);
    const int r = result(::symlinkat(target, settings().backingFd, relative(path)));
    if (r == 0)
        includeAttributes(path);
    return r;
}

int fsRename(const char* from, const char* to, unsigned int flags) {
    roundTrip(Op::Rename);
    // The round trip is paid before the refusal, so a refused rename still counts and waits. Any
    // non-zero flags are refused, not only RENAME_NOREPLACE.
    if (flags != 0 && settings().noRenameNoreplace)
        return -EINVAL;
    const int fd = settings().backingFd;
    return result(::renameat2(fd, relative(from), fd, relative(to), flags));
}

int fsLink(const char* from, const char* to) {
    roundTrip(Op::Link);
    // As with rename, the call is counted and delayed first, then refused.
    if (settings().noLink)
        return -EPERM;
    const int fd = settings().backingFd;
    const int r = result(::linkat(fd, relative(from), fd, relative(to), 0));
    // The new name is the entry just made, so that is the path marked.
    if (r == 0)
        includeAttributes(to);
    return r;
}

int fsChmod(const char* path, mode_t mode, fuse_file_info* fi) {
    roundTrip(Op::Chmod);
    if (fi)
        return result(::fchmod(fileOf(fi)->fd, mode));
    return result(::fchmodat(settings().backingFd, relative(path), mode, 0));
}

int fsChown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    roundTrip(Op::Chown);
    if (fi)
        return result(::fchown(fileOf(fi)->fd, uid, gid));
    // Without a handle, the ownership of a symlink itself is changed, not that of its target.
    return result(::fchownat(settings().backingFd, relative(path), uid, gid, AT_SYMLINK_NOFOLLOW));
}

int fsTruncate(const char* path, off_t size, fuse_file_info* fi) {
    roundTrip(Op::Truncate);
    if (fi)
        return result(::ftruncate(fileOf(fi)->fd, size));
    // Truncating by path needs a descriptor of its own, opened for writing and closed straight
    // after.
    const int fd = ::openat(settings().backingFd, relative(path), O_WRONLY | O_CLOEXEC);
    if (fd == -1)
        return -errno;
    const int r = result(::ftruncate(fd, size));
    ::close(fd);
    return r;
}

int fsUtimens(const char* path, const timespec tv[2], fuse_file_info* fi) {
    roundTrip(Op::Utimens);
    if (fi)
        return result(::futimens(fileOf(fi)->fd, tv));
    return result(::utimensat(settings().backingFd, relative(path), tv, AT_SYMLINK_NOFOLLOW));
}

// A failed openat is turned into -errno before any handle is made, leaving fi->fh untouched. Each
// new handle starts with empty block clocks.
int keepOpen(int fd, fuse_file_info* fi) {
    if (fd == -1)
        return -errno;
    // fi->fh owns this handle until fsRelease deletes it.
    fi->fh = reinterpret_cast<uint64_t>(new FileHandle{fd, {}, {}});
    // Data read stays in the kernel's cache across opens until the file's attributes say it
    // changed, as a network client's cache does.
    fi->keep_cache = 1;
    return 0;
}

int fsOpen(const char* path, fuse_file_info* fi) {
    roundTrip(Op::Open);
    // The caller's open flags pass through unchanged, with O_CLOEXEC added.
    return keepOpen(::openat(settings().backingFd, relative(path), fi->flags | O_CLOEXEC), fi);
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    roundTrip(Op::Create);
    const int r = keepOpen(
        ::openat(settings().backingFd, relative(path), fi->flags | O_CREAT | O_CLOEXEC, mode), fi);
    if (r == 0)
        includeAttributes(path);
    return r;
}

int fsRead(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    FileHandle* h = fileOf(fi);
    // The read happens first and is charged afterwards on the bytes actually returned. A read at
    // end of file (n = 0) still pays for the block holding the offset, because charge treats
    // length 0 as one byte.
    const ssize_t n = ::pread(h->fd, buf, size, offset);
    if (n == -1) {
        // A failed read counts as a Read with one plain round trip and no blocks.
        roundTrip(Op::Read);
        return -errno;
    }
    dataTrip(Op::Read, Op::ReadMib, h->reads, offset, size_t(n));
    return int(n);
}

int fsWrite(const char*, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    FileHandle* h = fileOf(fi);
    // Unlike a read, a write is charged before it happens, on the full requested size.
    dataTrip(Op::Write, Op::WriteMib, h->writes, offset, size);
    const ssize_t n = ::pwrite(h->fd, buf, size, offset);
    return n == -1 ? -errno : int(n);
}

int fsStatfs(const char*, struct statvfs* st) {
    roundTrip(Op::Statfs);
    return result(::fstatvfs(settings().backingFd, st));
}

int fsFlush(const char*, fuse_file_info*) {
    // Flush and release are counted but cost no round trip.
    state().counter.add(Op::Flush);
    return 0;
}

int fsRelease(const char*, fuse_file_info* fi) {
    state().counter.add(Op::Release);
    // The handle from keepOpen is freed here, so fi->fh must not be used afterwards.
    FileHandle* h = fileOf(fi);
    ::close(h->fd);
    delete h;
    return 0;
}

int fsFsync(const char*, int datasync, fuse_file_info* fi) {
    roundTrip(Op::Fsync);
    const int fd = fileOf(fi)->fd;
    // A non-zero datasync asks only for the data, through fdatasync.
    return result(datasync ? ::fdatasync(fd) : ::fsync(fd));
}

int fsOpendir(const char* path, fuse_file_info* fi) {
    // Opendir is counted without a round trip; each readdir pays its own.
    state().counter.add(Op::Opendir);
    const int fd =
        ::openat(settings().backingFd, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1)
        return -errno;
    // On success fdopendir takes over fd. On failure errno is saved before close, which may change
    // it.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int e = errno;
        ::close(fd);
        return -e;
    }
    fi->fh = reinterpret_cast<uint64_t>(new DirHandle{dir});
    return 0;
}

// Each call fills one reply of entries; with FUSE_READDIR_PLUS each entry carries its
// attributes, as a network file system's READDIRPLUS reply does.
int fsReaddir(const char*, void* buf, fuse_fill_dir_t filler, off_t offset, fuse_file_info* fi,
              fuse_readdir_flags flags) {
    roundTrip(Op::Readdir);
    DirHandle* d = dirOf(fi);
    // A call at another offset seeks and drops any pending entry. On a fresh handle, offset 0
    // matches d->offset and reading goes on.
    if (offset != d->offset) {
        ::seekdir(d->dir, offset);
        d->pending = nullptr;
        d->offset = offset;
    }
    const bool plus = (flags & FUSE_READDIR_PLUS) != 0;
    for (;;) {
        if (!d->pending) {
            // errno is cleared so that the end of the folder (null with errno 0) returns 0, while
            // a real error returns its negation.
            errno = 0;
            d->pending = ::readdir(d->dir);
            if (!d->pending)
                return -errno;
        }
        struct stat st {};
        fuse_fill_dir_flags fill = fuse_fill_dir_flags(0);
        // With plus, full attributes come from fstatat within the open folder. Otherwise, or if
        // fstatat fails, only the inode and the type are given: d_type shifted by 12 lands in the
        // S_IFMT bits, so DT_REG 8 becomes 0100000, S_IFREG.
        if (plus && ::fstatat(::dirfd(d->dir), d->pending->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            fill = FUSE_FILL_DIR_PLUS;
        } else {
            st = {};
            st.st_ino = d->pending->d_ino;
            st.st_mode = mode_t(d->pending->d_type) << 12;
        }
        // The offset passed with each entry is where reading resumes after it.
        const off_t next = ::telldir(d->dir);
        // A non-zero return means the reply is full: the entry stays pending, and d->offset still
        // points before it.
        if (filler(buf, d->pending->d_name, &st, next, fill))
            return 0;
        d->pending = nullptr;
        d->offset = next;
    }
}

int fsReleasedir(const char*, fuse_file_info* fi) {
    state().counter.add(Op::Releasedir);
    DirHandle* d = dirOf(fi);
    ::closedir(d->dir);
    delete d;
    return 0;
}

int fsFsyncdir(const char*, int datasync, fuse_file_info* fi) {
    roundTrip(Op::Fsyncdir);
    const int fd = ::dirfd(dirOf(fi)->dir);
    return result(datasync ? ::fdatasync(fd) : ::fsync(fd));
}

int fsAccess(const char* path, int mask) {
    roundTrip(Op::Access);
    return result(::faccessat(settings().backingFd, relative(path), mask, 0));
}

int fsFallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi) {
    roundTrip(Op::Fallocate);
    // fallocate works only through the open handle; mode passes through unchanged.
    return result(::fallocate(fileOf(fi)->fd, mode, offset, length));
}

#if FUSE_VERSION >= FUSE_MAKE_VERSION(3, 4)
// A copy within the server: one round trip, whatever its length.
ssize_t fsCopyFileRange(const char*, fuse_file_info* fiIn, off_t offsetIn, const char*,
                        fuse_file_info* fiOut, off_t offsetOut, size_t length, int flags) {
    // No blocks are charged to either handle's clocks, so later reads of the copied range still
    // pay for theirs.
    roundTrip(Op::CopyFileRange);
    // These are local copies because copy_file_range advances the offsets it is given.
    loff_t in = offsetIn, out = offsetOut;
    const ssize_t n =
        ::copy_file_range(fileOf(fiIn)->fd, &in, fileOf(fiOut)->fd, &out, length, unsigned(flags));
    return n == -1 ? -errno : n;
}
#endif

#if FUSE_VERSION >= FUSE_MAKE_VERSION(3, 8)
off_t fsLseek(const char*, off_t offset, int whence, fuse_file_info* fi) {
    // Counted without a round trip and answered from the local descriptor.
    state().counter.add(Op::Lseek);
    const off_t r = ::lseek(fileOf(fi)->fd, offset, whence);
    return r == -1 ? -errno : r;
}
#endif

// No file attribute flags to report, as on a network file system: counted only.
int fsIoctl(const char*, unsigned int, void*, fuse_file_info*, unsigned int, void*) {
    state().counter.add(Op::Ioctl);
    // ENOTTY is the usual answer for an ioctl that a file does not support.
    return -ENOTTY;
}

} // namespace

fuse_operations passthroughOperations() {
    // The table is value-initialized, so any operation not set below stays null and the library
    // treats it as absent.
    fuse_operations ops{};
    ops.init = fsInit;
    ops.getattr = fsGetattr;
    ops.readlink = fsReadlink;
    ops.mknod = fsMknod;
    ops.mkdir = fsMkdir;
    ops.unlink = fsUnlink;
    ops.rmdir = fsRmdir;
    ops.symlink = fsSymlink;
    ops.rename = fsRename;
    ops.link = fsLink;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.truncate = fsTruncate;
    ops.utimens = fsUtimens;
    ops.open = fsOpen;
    ops.create = fsCreate;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.statfs = fsStatfs;
    ops.flush = fsFlush;
    ops.release = fsRelease;
    ops.fsync = fsFsync;
    ops.opendir = fsOpendir;
    ops.readdir = fsReaddir;
    ops.releasedir = fsReleasedir;
    ops.fsyncdir = fsFsyncdir;
    ops.access = fsAccess;
    ops.fallocate = fsFallocate;
    ops.ioctl = fsIoctl;
#if FUSE_VERSION >= FUSE_MAKE_VERSION(3, 4)
    ops.copy_file_range = fsCopyFileRange;
#endif
#if FUSE_VERSION >= FUSE_MAKE_VERSION(3, 8)
    ops.lseek = fsLseek;
#endif
    return ops;
}

} // namespace latencyfs
