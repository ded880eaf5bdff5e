#include "LatencyMount.h"

#include "Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef KELVARA_LATENCYFS_PATH
#define KELVARA_LATENCYFS_PATH ""
#endif

namespace kv::bench {

namespace {

using namespace std::chrono_literals;

// Mount points in /proc/self/mountinfo write a space, TAB, line feed and backslash as octal
// escapes.
std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            out += char(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool hasProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (::access((dir + '/' + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

} // namespace

std::string LatencyMount::program() {
    return KELVARA_LATENCYFS_PATH;
}

std::string LatencyMount::unavailableReason() {
    if (program().empty())
        return "latencyfs was not built (libfuse3 not found when configuring: install "
               "libfuse3-dev and fuse3)";
    if (::access(program().c_str(), X_OK) != 0)
        return "latencyfs is missing: " + program();
    if (::access("/dev/fuse", F_OK) != 0)
        return "FUSE is not available: no /dev/fuse (load the fuse module, or give the "
               "container the device)";
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::string("FUSE may not be used: /dev/fuse: ") + std::strerror(errno);
    ::close(fd);
    if (::geteuid() != 0 && !hasProgram("fusermount3"))
        return "FUSE may not be used: no fusermount3 (Debian package fuse3) to mount as a user";
    return {};
}

bool LatencyMount::isMountPoint(const std::string& path) {
    const std::string wanted = withoutTrailingSlash(path);
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Fields: id, parent id, major:minor, root, mount point, ...
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (unescapeMountField(point) == wanted)
            return true;
    }
    return false;
}

LatencyMount::LatencyMount(std::string backing, std::string mountPoint, Options options)
    : point(withoutTrailingSlash(std::move(mountPoint))) {
    if (std::string reason = unavailableReason(); !reason.empty()) {
        message = reason;
        return;
    }
    if (isMountPoint(point)) {
        message = "something is mounted at " + point + " already";
        return;
    }
    char folder[] = "/tmp/latencymount-XXXXXX";
    if (!::mkdtemp(folder)) {
        message = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    statsPath = std::string(folder) + "/stats.tsv";
    logPath = std::string(folder) + "/latencyfs.log";

    ProcessRequest request;
    request.argv = {program(), "--latency-us", std::to_string(options.latencyUs), "--stats",
                    statsPath};
    if (options.noRenameNoreplace)
        request.argv.push_back("--no-rename-noreplace");
    if (options.noLink)
        request.argv.push_back("--no-link");
    request.argv.push_back(withoutTrailingSlash(std::move(backing)));
    request.argv.push_back(point);
    request.stderrPath = logPath;
    request.stdoutPath = logPath + ".out";
    request.dieWithParent = true;
    pid = startProcess(request, message);
    if (pid > 0 && !waitForMount()) {
        const std::string why = message;
        unmount();
        message = why;
    }
}

LatencyMount::~LatencyMount() {
    unmount();
    if (!logPath.empty()) {
        std::remove(statsPath.c_str());
        std::remove(logPath.c_str());
        std::remove((logPath + ".out").c_str());
        ::rmdir(logPath.substr(0, logPath.rfind('/')).c_str());
    }
}

std::string LatencyMount::log() const {
    std::string text = readText(logPath);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool LatencyMount::waitForMount() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (isMountPoint(point))
            return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            const std::string text = log();
            message = "FUSE mount failed" + (text.empty() ? std::string() : ": " + text);
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    message = "FUSE mount did not appear at " + point + " within 10 s";
    return false;
}

bool LatencyMount::unmount() {
    if (pid <= 0)
        return message.empty();
    const bool root = ::geteuid() == 0;
    auto run = [](std::vector<std::string> argv) {
        ProcessRequest request;
        for (const char* dir : {"/usr/bin/", "/bin/"})
            if (::access((dir + argv[0]).c_str(), X_OK) == 0) {
                argv[0] = dir + argv[0];
                break;
            }
        request.argv = std::move(argv);
        return runProcess(request).ok();
    };
    // A process still using the mount makes the plain unmount fail: then detach it, which
    // ends the file system too.
    if (isMountPoint(point)) {
        const bool done = root ? run({"umount", point}) : run({"fusermount3", "-u", point});
        if (!done && isMountPoint(point)) {
            if (root)
                run({"umount", "-l", point});
            else
                run({"fusermount3", "-u", "-z", point});
        }
    }
    // The file system writes its counts and ends once unmounted; if it does not, it is
    // stopped (a signal unmounts it too), and killed last.
    int status = -1;
    bool ended = false;
    for (int step = 0; step < 3 && !ended; ++step) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                std::this_thread::sleep_for(2ms);
        }
        if (!ended)
            ::kill(pid, step == 0 ? SIGTERM : SIGKILL);
    }
    pid = -1;
    if (isMountPoint(point)) {
        // A file system killed while mounted leaves a dead mount: detach it.
        if (root)
            run({"umount", "-l", point});
        else
            run({"fusermount3", "-u", "-z", point});
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string text = log();
        message = "latencyfs did not end cleanly" + (text.empty() ? std::string() : ": " + text);
    }
    if (isMountPoint(point))
        message = "could not unmount " + point;

    callCounts.clear();
    std::ifstream in(statsPath);
    std::string op;
    std::uint64_t n = 0;
    while (in >> op >> n)
        callCounts[op] = n;
    if (callCounts.empty() && message.empty())
        message = "latencyfs wrote no call counts";
    return message.empty();
}

} // namespace kv::bench
