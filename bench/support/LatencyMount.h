#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace kv::bench {

// A folder served through latencyfs at a mount point for as long as the object lives: the
// file system runs as a child process in the foreground, and the destructor unmounts it and
// reaps the child whatever happened in between (the child also ends, and unmounts, when the
// thread that made it ends). Each mount starts with the kernel's caches of the mount empty.
class LatencyMount {
public:
    struct Options {
        int latencyUs = 1000;
        bool noRenameNoreplace = false;
        bool noLink = false;
    };

    // Mounts `backing` at `mountPoint` (an existing empty folder). See mounted() and error().
    LatencyMount(std::string backing, std::string mountPoint, Options options);
    ~LatencyMount();
    LatencyMount(const LatencyMount&) = delete;
    LatencyMount& operator=(const LatencyMount&) = delete;

    bool mounted() const { return pid > 0; }
    // Why the mount failed or the unmount did not end cleanly; empty when all went well.
    const std::string& error() const { return message; }
    const std::string& mountPoint() const { return point; }

    // Unmounts, waits for the file system to end and reads its call counts; false on a
    // failure (see error()). Called again, or after a failed mount, it does nothing.
    bool unmount();
    // The calls the file system counted while mounted, by kind ("getattr", "read_mib", ...),
    // read at the unmount; empty before it.
    const std::map<std::string, std::uint64_t>& counts() const { return callCounts; }

    // Why no mount can be made here (no latencyfs program built, no /dev/fuse, /dev/fuse may
    // not be opened, no fusermount3 for a user who is not root); empty when one can.
    static std::string unavailableReason();
    // The latencyfs program of this build; empty when it was not built.
    static std::string program();

    // True when `path` is a mount point listed in /proc/self/mountinfo.
    static bool isMountPoint(const std::string& path);

private:
    std::string point;
    std::string statsPath;
    std::string logPath;
    pid_t pid = -1;
    std::string message;
    std::map<std::string, std::uint64_t> callCounts;

    bool waitForMount();
    std::string log() const;
};

} // namespace kv::bench
