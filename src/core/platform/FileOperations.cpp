#include "core/platform/FileOperations.h"

#include <atomic>

namespace kv::platform {

namespace {
std::atomic<FileOperations*> replaced{nullptr};
} // namespace

FileOperations& fileOperations() {
    FileOperations* r = replaced.load();
    return r ? *r : systemFileOperations();
}

void setFileOperations(FileOperations* replacement) {
    replaced = replacement;
}

} // namespace kv::platform
