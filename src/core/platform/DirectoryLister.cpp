/*
 * Holds the lister tests may install, falling back to the system's own.
 */
#include "core/platform/DirectoryLister.h"

#include <atomic>

namespace kv::platform {

namespace {
std::atomic<DirectoryLister*> replaced{nullptr};
} // namespace

DirectoryLister& directoryLister() {
    DirectoryLister* r = replaced.load();
    // A null replacement, the default, gives the system's lister.
    return r ? *r : systemDirectoryLister();
}

void setDirectoryLister(DirectoryLister* replacement) {
    replaced = replacement;
}

} // namespace kv::platform
