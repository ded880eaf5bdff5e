#pragma once

// A directory lister that calls a hook before each listing and then lists as the system
// does; a hook that returns an error number makes that listing fail with it. It replaces the
// lister in use while it lives. Header-only.

#include "core/platform/DirectoryLister.h"

#include <functional>

namespace kv::test {

class HookedLister : public platform::DirectoryLister {
public:
    explicit HookedLister(std::function<int(const QString&)> before) : before(std::move(before)) {
        platform::setDirectoryLister(this);
    }
    ~HookedLister() override { platform::setDirectoryLister(nullptr); }
    bool list(const QString& folder, bool sizes, std::vector<platform::DirEntry>& entries,
              int* error) override {
        if (const int e = before(folder)) {
            entries.clear();
            if (error)
                *error = e;
            return false;
        }
        return platform::systemDirectoryLister().list(folder, sizes, entries, error);
    }

private:
    std::function<int(const QString&)> before;
};

} // namespace kv::test
