#pragma once

#include "ProgressLine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <mutex>
#include <tuple>

namespace kv::cli {

// The one updating line of a running job at the bottom of a terminal. It is drawn only when
// its file descriptor is a terminal, at most ten times a second, and always taken away
// before other output: whoever writes to the terminal meanwhile calls clear() first.
class StatusLine {
public:
    explicit StatusLine(int fd);
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;
    ~StatusLine();

    bool onTerminal() const { return terminal; }

    // Shows what `figures` gives (seconds are filled in from now), asked at each redraw on
    // the thread that called start, until stop().
    void start(std::function<ProgressFigures()> figures);
    void stop();
    // Takes the line away until the next redraw.
    void clear();
    // Writes a line of other output (a line feed is added), taking the progress line away
    // first. Callable from any thread: a job's console lines are printed as it makes them.
    void printLine(const QByteArray& line);

    static constexpr int kRedrawMilliseconds = 100;

private:
    void redraw();
    void clearLocked();
    void write(const QByteArray& bytes);
    int columns() const;

    const int fd;
    const bool terminal;
    QTimer timer;
    QElapsedTimer elapsed;
    std::function<ProgressFigures()> source;
    // The figures a rate is measured from, and when they last changed.
    using Measure = std::tuple<qint64, qint64, double>;
    Measure measured;
    double measuredSeconds = -1;
    std::mutex mutex; // guards the writes, shown and drawn
    bool shown = false;
    QByteArray drawn; // the text on the line while it is shown
};

} // namespace kv::cli
