#include "MeasuredRun.h"

#include "LatencyMount.h"
#include "MediaVolume.h"

#include <chrono>
#include <memory>

namespace kv::bench {

std::uint64_t RunResult::calls() const {
    std::uint64_t n = 0;
    for (const auto& [op, count] : counts)
        if (op != "round_trips" && (op.size() < 4 || op.compare(op.size() - 4, 4, "_mib") != 0))
            n += count;
    return n;
}

RunResult measureRun(const MediaVolume& volume, int latencyUs,
                     const std::function<std::string(const std::string& root)>& work) {
    RunResult r;
    std::unique_ptr<LatencyMount> mount;
    std::string root = volume.backing();
    if (latencyUs > 0) {
        LatencyMount::Options options;
        options.latencyUs = latencyUs;
        mount = std::make_unique<LatencyMount>(volume.backing(), volume.mountPoint(), options);
        if (!mount->mounted()) {
            r.error = mount->error();
            return r;
        }
        root = volume.mountPoint() + '/';
    }
    const auto start = std::chrono::steady_clock::now();
    r.error = work(root);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (mount) {
        const bool unmounted = mount->unmount();
        r.counts = mount->counts();
        if (r.error.empty() && !unmounted)
            r.error = mount->error();
    }
    return r;
}

} // namespace kv::bench
