#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace kv::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the program: each is reported by
// `caught`, on the thread that made this object, from its event loop. The handler itself
// only notes the signal and writes its number into a pipe that the event loop watches.
// A signal ignored when the program started (nohup, a background job of a shell) stays
// ignored. One at a time: the handlers are the program's.
class InterruptSignals : public QObject {
    Q_OBJECT
public:
    InterruptSignals();
    ~InterruptSignals() override;
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The first signal caught, also before `caught` was emitted for it; 0 while none came.
    static int first();

Q_SIGNALS:
    void caught(int signalNumber);

private:
    void readPipe();

    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous[3]{};
    bool installed[3] = {};
    int pipeEnds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
};

} // namespace kv::cli
