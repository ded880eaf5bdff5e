#include "InterruptSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv::cli {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free atomic");

std::atomic<int> firstSignal{0};
std::atomic<int> writeEnd{-1};

void noteSignal(int signalNumber) {
    const int savedErrno = errno;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signalNumber);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds signals to report: this one is noted above.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptSignals::InterruptSignals() {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without the pipe the signals keep ending the program
    writeEnd = pipeEnds[1];
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InterruptSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = noteSignal;
    // Interrupted calls of the workers go on where they can; the other two signals wait
    // while the handler runs.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int s : kSignals)
        sigaddset(&action.sa_mask, s);
    for (int i = 0; i < 3; ++i) {
        if (::sigaction(kSignals[i], nullptr, &previous[i]) != 0 ||
            previous[i].sa_handler == SIG_IGN)
            continue;
        installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

InterruptSignals::~InterruptSignals() {
    for (int i = 0; i < 3; ++i)
        if (installed[i])
            ::sigaction(kSignals[i], &previous[i], nullptr);
    writeEnd = -1;
    delete notifier;
    for (const int fd : pipeEnds)
        if (fd >= 0)
            ::close(fd);
}

int InterruptSignals::first() {
    return firstSignal.load();
}

void InterruptSignals::readPipe() {
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT caught(int(bytes[i]));
}

} // namespace kv::cli
