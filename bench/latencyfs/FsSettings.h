#pragma once

#include <chrono>
#include <string>

namespace latencyfs {

// What the file system serves and how it behaves, fixed at start.
struct FsSettings {
    std::string backing;                 // the folder served
    int backingFd = -1;                  // that folder, open; paths resolve under it
    std::chrono::nanoseconds latency{0}; // one round trip
    bool noRenameNoreplace = false;      // a rename with flags fails with EINVAL
    bool noLink = false;                 // link fails with EPERM
};

} // namespace latencyfs
