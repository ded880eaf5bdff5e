/*
 * Names each kind of call and writes every counter as a tab-separated line to a sibling ".tmp"
 * file. That file is renamed over the target only when every line and the close succeeded;
 * otherwise it is removed.
 */
#include "OpCounter.h"

#include <cstdio>

namespace latencyfs {

const char* opName(Op op) {
    static constexpr const char* names[] = {
        "getattr",  "readlink", "mknod",      "mkdir",   "unlink",    "rmdir",
        "symlink",  "rename",   "link",       "chmod",   "chown",     "truncate",
        "open",     "read",     "read_mib",   "write",   "write_mib", "statfs",
        "flush",    "release",  "fsync",      "opendir", "readdir",   "releasedir",
        "fsyncdir", "access",   "create",     "utimens", "fallocate", "copy_file_range",
        "lseek",    "ioctl",    "round_trips"};
    // The assertion keeps the name table in step with Op, so a kind added without a name stops the
    // build.
    static_assert(std::size(names) == std::size_t(Op::Kinds));
    return names[std::size_t(op)];
}

bool OpCounter::write(const std::string& path) const {
    const std::string temporary = path + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return false;
    bool ok = true;
    // `ok` comes last in the conjunction, so one failed line does not stop the remaining kinds
    // from being printed.
    for (std::size_t i = 0; i < std::size_t(Op::Kinds); ++i)
        ok = std::fprintf(out, "%s\t%llu\n", opName(Op(i)),
                          static_cast<unsigned long long>(count(Op(i)))) > 0 &&
             ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace latencyfs
