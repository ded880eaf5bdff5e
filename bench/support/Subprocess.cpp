/*
 * Starts programs for the benchmarks without a shell. startProcess builds the argument and
 * environment arrays before fork; the child then redirects standard input from /dev/null, and
 * standard output and error to the request's files, before calling execve. A close-on-exec pipe
 * carries the child's errno back when any step before exec fails, so the parent learns of a failed
 * start before returning. waitProcess collects the exit status, and runProcess joins the two and
 * times them.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace kv::bench {

pid_t startProcess(const ProcessRequest& request, std::string& error) {
    if (request.argv.empty()) {
        error = "no program given";
        return -1;
    }
    // Everything the child needs is made before fork: after it, only system calls.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : request.env)
            replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            envStrings.push_back(entry);
    }
    for (const auto& [name, value] : request.env)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& a : request.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int report[2];
    // A successful execve closes the write end, so the parent's read sees end of file; before a
    // failed start the child writes its errno there.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (request.dieWithParent) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The parent may have died before prctl armed the death signal; a changed parent id
            // shows it did, and the child ends.
            if (::getppid() != parent)
                ::_exit(127);
        }
        const int out = ::open(request.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(request.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        // A failed open or dup2 falls through to the errno report and exit status 127, as a failed
        // execve does.
        if (out >= 0 && err >= 0 && in >= 0 && ::dup2(in, 0) >= 0 && ::dup2(out, 1) >= 0 &&
            ::dup2(err, 2) >= 0)
            ::execve(argv[0], argv.data(), envp.data());
        const int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    ::close(report[1]);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(report[0]);
        return -1;
    }
    int childErrno = 0;
    const ssize_t n = ::read(report[0], &childErrno, sizeof childErrno);
    ::close(report[0]);
    // A full errno means the program never ran; the child is reaped so that no zombie remains.
    if (n == sizeof childErrno) {
        waitProcess(pid);
        error = request.argv[0] + ": " + std::strerror(childErrno);
        return -1;
    }
    return pid;
}

int waitProcess(pid_t pid) {
    int status = 0;
    // An interrupted wait is retried; any other error gives -1.
    while (::waitpid(pid, &status, 0) == -1)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A signal gives 128 plus its number, as shells report it: SIGKILL gives 137.
    return 128 + WTERMSIG(status);
}

ProcessResult runProcess(const ProcessRequest& request) {
    ProcessResult r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startProcess(request, r.error);
    if (pid < 0)
        return r;
    r.started = true;
    r.status = waitProcess(pid);
    // The time includes fork and exec, since it starts before startProcess.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

} // namespace kv::bench
