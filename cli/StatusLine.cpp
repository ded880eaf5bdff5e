/*
 * Draws a single progress line on a terminal file descriptor and takes it away. A QTimer calls
 * redraw every kRedrawMilliseconds; redraw asks the source for figures, stamps the elapsed time
 * and the time they last changed, and rewrites the line only when its text differs. A mutex orders
 * the writes, so printLine from another thread first erases the progress line and then writes its
 * own line.
 */
#include "StatusLine.h"

#include "core/platform/NativePath.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kv::cli {

namespace {

// Back to the start of the line, and the line emptied from there.
constexpr char kClearLine[] = "\r\x1b[K";

} // namespace

StatusLine::StatusLine(int fd) : fd(fd), terminal(::isatty(fd) == 1) {
    timer.setInterval(kRedrawMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, [this] { redraw(); });
}

StatusLine::~StatusLine() {
    stop();
}

void StatusLine::start(std::function<ProgressFigures()> figures) {
    // Off a terminal nothing starts: source stays empty, so redraw draws nothing.
    if (!terminal)
        return;
    source = std::move(figures);
    // Reset so that the first redraw takes its figures as measured at that moment.
    measuredSeconds = -1;
    elapsed.start();
    timer.start();
    redraw();
}

void StatusLine::stop() {
    timer.stop();
    source = nullptr;
    clear();
}

void StatusLine::clear() {
    std::lock_guard lock(mutex);
    clearLocked();
}

void StatusLine::clearLocked() {
    if (!shown)
        return;
    write(kClearLine);
    shown = false;
}

void StatusLine::printLine(const QByteArray& line) {
    std::lock_guard lock(mutex);
    clearLocked();
    write(line + '\n');
}

void StatusLine::redraw() {
    if (!source)
        return;
    ProgressFigures figures = source();
    figures.seconds = double(elapsed.elapsed()) / 1000.0;
    const Measure now{figures.done, figures.bytes, figures.fraction};
    // The measuring time moves only when done, bytes or fraction change; otherwise it is kept, so
    // the time left counts down between changes.
    if (now != measured || measuredSeconds < 0) {
        measured = now;
        measuredSeconds = figures.seconds;
    }
    figures.measuredSeconds = measuredSeconds;
    // One column short of the width: a full line would wrap on some terminals.
    const QByteArray text = platform::toNative(progressLineText(figures, columns() - 1));
    std::lock_guard lock(mutex);
    // Identical text is not written again.
    if (shown && text == drawn)
        return;
    write(kClearLine + text);
    drawn = text;
    shown = true;
}

void StatusLine::write(const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried; any other error, or a write of zero bytes,
        // drops the rest of the bytes silently.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

int StatusLine::columns() const {
    struct winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // 80 columns are assumed when the size cannot be read or is zero.
    return 80;
}

} // namespace kv::cli
