/*
 * Picks the runner in use: a replacement pointer that tests set atomically, read on each call, or
 * the system's own when it is nullptr.
 */
#include "core/platform/PrivilegedToolRunner.h"

#include <atomic>

namespace kv::platform {

namespace {
std::atomic<PrivilegedToolRunner*> replaced{nullptr};
} // namespace

PrivilegedToolRunner& privilegedToolRunner() {
    PrivilegedToolRunner* r = replaced.load();
    return r ? *r : systemPrivilegedToolRunner();
}

void setPrivilegedToolRunner(PrivilegedToolRunner* replacement) {
    replaced = replacement;
}

} // namespace kv::platform
