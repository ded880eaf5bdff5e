// latencyfs: a passthrough FUSE file system that serves a local folder as a network volume
// answers: each metadata call, and each started MiB read or written, waits one round trip.
// It counts its calls and writes the counts when unmounted and on SIGUSR1.

#include "FsSettings.h"
#include "OpCounter.h"
#include "PassthroughOps.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: latencyfs [OPTIONS] BACKING MOUNTPOINT\n"
    "\n"
    "Serves the folder BACKING at MOUNTPOINT, in the foreground until unmounted\n"
    "(fusermount3 -u MOUNTPOINT) or interrupted. Each metadata call waits one round trip,\n"
    "each read or write one for every 1 MiB block of the file it is first to touch; the\n"
    "kernel keeps attributes and entries for 3 s.\n"
    "\n"
    "  --latency-us N          the round trip in microseconds (default 1000)\n"
    "  --stats FILE            writes the calls counted (lines: op TAB count) to FILE when\n"
    "                          unmounted and on SIGUSR1\n"
    "  --no-rename-noreplace   a rename with flags (RENAME_NOREPLACE, RENAME_EXCHANGE)\n"
    "                          fails with EINVAL\n"
    "  --no-link               making a hard link fails with EPERM\n"
    "  -o OPTIONS              FUSE mount options (such as allow_other)\n"
    "  -d                      FUSE debug output\n";

struct Options {
    latencyfs::FsSettings fs;
    std::string stats;
    std::string mountPoint;
    std::vector<std::string> fuseArgs;
};

bool parse(int argc, char** argv, Options& o) {
    std::vector<std::string> operands;
    long long latencyUs = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--latency-us" && hasValue) {
            char* end = nullptr;
            latencyUs = std::strtoll(argv[++i], &end, 10);
            if (*end || latencyUs < 0)
                return false;
        } else if (a == "--stats" && hasValue) {
            o.stats = argv[++i];
        } else if (a == "--no-rename-noreplace") {
            o.fs.noRenameNoreplace = true;
        } else if (a == "--no-link") {
            o.fs.noLink = true;
        } else if (a == "-o" && hasValue) {
            o.fuseArgs.push_back("-o");
            o.fuseArgs.push_back(argv[++i]);
        } else if (a == "-d") {
            o.fuseArgs.push_back("-d");
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            operands.push_back(a);
        }
    }
    if (operands.size() != 2)
        return false;
    o.fs.backing = operands[0];
    o.mountPoint = operands[1];
    o.fs.latency = std::chrono::microseconds(latencyUs);
    return true;
}

void writeStats(const latencyfs::OpCounter& counter, const std::string& path) {
    if (!path.empty() && !counter.write(path))
        std::fprintf(stderr, "latencyfs: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    o.fs.backingFd = ::open(o.fs.backing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (o.fs.backingFd == -1) {
        std::fprintf(stderr, "latencyfs: cannot open the folder %s: %s\n", o.fs.backing.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Sleeps end within microseconds of their time rather than the default 50.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    // No umask: modes are the callers', as the kernel already applied theirs.
    ::umask(0);

    // SIGUSR1 is taken by one thread that writes the counts; every other thread blocks it.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, nullptr);

    latencyfs::OpCounter counter;
    latencyfs::FsState state{o.fs, counter};
    std::vector<std::string> argStrings{argv[0], "-o", "fsname=latencyfs,subtype=latencyfs"};
    argStrings.insert(argStrings.end(), o.fuseArgs.begin(), o.fuseArgs.end());
    std::vector<char*> args;
    for (std::string& s : argStrings)
        args.push_back(s.data());
    fuse_args fargs = FUSE_ARGS_INIT(int(args.size()), args.data());
    const fuse_operations ops = latencyfs::passthroughOperations();
    fuse* f = fuse_new(&fargs, &ops, sizeof ops, &state);
    if (!f)
        return 1;
    if (fuse_mount(f, o.mountPoint.c_str()) != 0) {
        fuse_destroy(f);
        return 1;
    }
    fuse_session* session = fuse_get_session(f);
    fuse_set_signal_handlers(session);

    std::atomic<bool> stopping{false};
    std::thread statsWriter([&] {
        int signal = 0;
        while (sigwait(&usr1, &signal) == 0 && !stopping.load())
            writeStats(counter, o.stats);
    });

    fuse_loop_config* config = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(config, 64);
    const int status = fuse_loop_mt(f, config);
    fuse_loop_cfg_destroy(config);

    fuse_remove_signal_handlers(session);
    fuse_unmount(f);
    stopping.store(true);
    pthread_kill(statsWriter.native_handle(), SIGUSR1);
    statsWriter.join();
    writeStats(counter, o.stats);
    fuse_destroy(f);
    ::close(o.fs.backingFd);
    // A loop ended by a signal returns the signal's number: a clean end too.
    return status < 0 ? 1 : 0;
}
