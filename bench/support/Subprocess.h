#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace kv::bench {

// A program to start: its arguments (the first is the program's path), variables to set in
// a copy of this process's environment, and files for its standard output and error.
struct ProcessRequest {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
    bool dieWithParent = false; // SIGTERM when the thread that started it ends
};

struct ProcessResult {
    bool started = false;
    int status = -1;    // the exit status, or 128 + the signal that ended it
    double seconds = 0; // wall time from start to end
    std::string error;  // why it did not start
    bool ok() const { return started && status == 0; }
};

// Starts the program without waiting; the process id, or -1 with `error` set.
pid_t startProcess(const ProcessRequest& request, std::string& error);

// Waits for a started process; its exit status, or 128 + the signal that ended it.
int waitProcess(pid_t pid);

// Starts the program and waits for it to end.
ProcessResult runProcess(const ProcessRequest& request);

} // namespace kv::bench
