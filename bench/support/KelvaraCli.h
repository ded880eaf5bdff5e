#pragma once

#include "Subprocess.h"

#include <string>
#include <vector>

namespace kv::bench {

// Runs this build's kelvara-cli with a preferences folder of its own (XDG_CONFIG_HOME in a
// new temporary folder, removed with the object, which holds its job logs too), keeping each
// run's output in files.
class KelvaraCli {
public:
    KelvaraCli();
    ~KelvaraCli();
    KelvaraCli(const KelvaraCli&) = delete;
    KelvaraCli& operator=(const KelvaraCli&) = delete;

    static std::string program();
    const std::string& configHome() const { return config; }

    // Runs `kelvara-cli ARGS...` to its end.
    ProcessResult run(const std::vector<std::string>& args);
    // The last run's standard output and error.
    std::string output() const;
    std::string errors() const;
    // The last run's status and the end of its standard error, for a failure message.
    std::string describe(const ProcessResult& r) const;

private:
    std::string folder;
    std::string config;
};

} // namespace kv::bench
