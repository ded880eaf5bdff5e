#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kv::bench {

class MediaVolume;

struct RunResult {
    double seconds = 0;
    std::map<std::string, std::uint64_t> counts; // latencyfs's calls, by kind
    std::string error;
    bool ok() const { return error.empty(); }
    // The calls of every kind, without the MiB blocks and round trips also counted.
    std::uint64_t calls() const;
};

// Times `work` on the volume as a job sees it: with a latency, through latencyfs mounted anew
// (so that the kernel's caches of the volume start empty) and unmounted after it, its calls
// counted; with none, on the backing folder itself. `work` gets the root (ending with "/")
// and returns an error text, empty on success.
RunResult measureRun(const MediaVolume& volume, int latencyUs,
                     const std::function<std::string(const std::string& root)>& work);

} // namespace kv::bench
