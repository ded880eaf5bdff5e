#pragma once

// A run of kelvara-cli from a test, which the test may signal while it runs. Header-only:
// KELVARA_CLI_PATH is defined for each test executable.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kv::test {

struct CliResult {
    int exitCode = -1; // -1 when kelvara-cli could not be started or did not exit normally
    QByteArray out;
    QByteArray err;
};

class CliProcess {
public:
    // Where standard error goes: a file, or a terminal of 80 columns (a pseudo-terminal whose
    // output is taken as written, without turning line feeds into CR LF).
    enum class Errors { ToFile, ToTerminal };

    // Starts kelvara-cli with the arguments as raw bytes (so that they need not be UTF-8).
    // A `wrapper` (a program with its arguments, such as "prlimit --fsize=N") runs kelvara-cli
    // in its turn. Signals the test process ignores stay ignored in it.
    explicit CliProcess(const QList<QByteArray>& args, const QList<QByteArray>& wrapper = {},
                        Errors errors = Errors::ToFile) {
        QList<QByteArray> argv = wrapper;
        argv << QByteArray(KELVARA_CLI_PATH);
        argv += args;
        std::vector<char*> pointers;
        for (QByteArray& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, name("out").constData(), O_WRONLY | O_CREAT,
                                         0600);
        if (errors == Errors::ToTerminal && openTerminal())
            posix_spawn_file_actions_addopen(&actions, 2, terminalName.constData(),
                                             O_RDWR | O_NOCTTY, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 2, name("err").constData(),
                                             O_WRONLY | O_CREAT, 0600);
        if (posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~CliProcess() {
        if (child > 0) {
            ::kill(child, SIGKILL);
            wait();
        }
        if (master >= 0)
            ::close(master);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool running() const { return child > 0; }
    void signal(int signalNumber) const {
        if (child > 0)
            ::kill(child, signalNumber);
    }

    // Waits until kelvara-cli has ended; what it wrote and its exit status.
    CliResult wait() {
        CliResult result;
        if (child <= 0 && !ended)
            return result;
        if (!ended) {
            int status = 0;
            for (;;) {
                const pid_t done = ::waitpid(child, &status, master >= 0 ? WNOHANG : 0);
                if (done == child)
                    break;
                if (done < 0 && errno != EINTR)
                    break;
                readTerminal();
                if (done == 0)
                    QThread::msleep(5);
            }
            readTerminal();
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            child = -1;
            ended = true;
        }
        result.exitCode = exitCode;
        result.out = contents("out");
        result.err = master >= 0 ? terminalBytes : contents("err");
        return result;
    }

private:
    QByteArray name(const char* file) const {
        return QFile::encodeName(dir.filePath(QString::fromLatin1(file)));
    }
    QByteArray contents(const char* file) const {
        QFile f(QString::fromLocal8Bit(name(file)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool openTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        terminalName = QByteArray(::ptsname(master));
        struct termios modes {};
        if (::tcgetattr(master, &modes) == 0) {
            modes.c_oflag &= ~tcflag_t(OPOST);
            ::tcsetattr(master, TCSANOW, &modes);
        }
        struct winsize size {};
        size.ws_col = 80;
        size.ws_row = 24;
        ::ioctl(master, TIOCSWINSZ, &size);
        return true;
    }
    void readTerminal() {
        if (master < 0)
            return;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            terminalBytes.append(buffer, n);
    }

    QTemporaryDir dir;
    pid_t child = -1;
    bool ended = false;
    int exitCode = -1;
    int master = -1;
    QByteArray terminalName;
    QByteArray terminalBytes;
};

} // namespace kv::test
