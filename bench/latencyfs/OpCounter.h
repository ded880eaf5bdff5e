#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace latencyfs {

// The kinds of call the file system counts. ReadMib and WriteMib count the 1 MiB blocks that
// reads and writes paid a round trip for, RoundTrips every round trip paid; the others count
// calls.
enum class Op {
    Getattr, // lookups included: the kernel's lookups reach the file system as getattr
    Readlink,
    Mknod,
    Mkdir,
    Unlink,
    Rmdir,
    Symlink,
    Rename,
    Link,
    Chmod,
    Chown,
    Truncate,
    Open,
    Read,
    ReadMib,
    Write,
    WriteMib,
    Statfs,
    Flush,
    Release,
    Fsync,
    Opendir,
    Readdir,
    Releasedir,
    Fsyncdir,
    Access,
    Create,
    Utimens,
    Fallocate,
    CopyFileRange,
    Lseek,
    Ioctl,
    RoundTrips,
    Kinds
};

const char* opName(Op op);

// Counts the calls of each kind from any thread, and writes them as lines "op<TAB>count".
class OpCounter {
public:
    void add(Op op, std::uint64_t n = 1) {
        counts[std::size_t(op)].fetch_add(n, std::memory_order_relaxed);
    }
    std::uint64_t count(Op op) const {
        return counts[std::size_t(op)].load(std::memory_order_relaxed);
    }
    // Writes every kind, zeros included, to a new file that then replaces `path`; false on
    // failure (errno set).
    bool write(const std::string& path) const;

private:
    std::array<std::atomic<std::uint64_t>, std::size_t(Op::Kinds)> counts{};
};

} // namespace latencyfs
