#pragma once

#include "core/model/ConsoleLine.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

namespace kv {

class AppCore;

// The one interface through which a job reports to the main window: its title, progress,
// console lines and end, and the question whether it should stop.
//
// Callable from any thread. Every display update is carried to the UI thread through the
// application's UiQueue, so the updates arrive in the order they were made, also relative to
// the window model's own updates. Console lines that follow each other arrive as one batch
// (consoleLinesAdded), each of them also on its own (consoleLineAdded). The cancel flag is
// set and read directly.
class ProgressSupport : public QObject {
    Q_OBJECT
public:
    explicit ProgressSupport(AppCore& app, QObject* parent = nullptr);

    void progressStart(const QString& title, bool cancellable);
    void progressPercent(double fraction, const QString& text);
    // The whole percent the display shows for a fraction (0 for one that is not finite).
    static int percentOf(double fraction);
    void progressEvent(const QString& message, const QString& filePath = QString(),
                       bool failure = false);
    bool progressCancelled() const;
    // Ends the job: "Finished" (or "Cancelled.") as a console line, then `lastLine` when given
    // (a move or copy names its log there).
    void progressEnd(bool flag, const QString& lastLine = QString());

    // The job label (theJobFld) set by a running job.
    void setJobLabel(const QString& text);

    // The Cancel button and the cancel keystroke: the job stops at its next check.
    void cancel();
    bool isCancelled() const { return cancelled.load(); }

    // "[" + the time in the long format + "] " + message.
    static QString consoleLine(const QString& message);

    // How long the full bar stays in view at the end of a job (500 ms); quitting cuts it short.
    void setEndPauseMilliseconds(int ms) { endPauseMs = ms; }

    // Called with every console line the moment it is made, on the thread that makes it (the
    // window shows it a moment later): kelvara-cli prints a job's lines so, and none is lost
    // when the program is stopped. Set while no job runs.
    void setConsoleEcho(std::function<void(const QString& line, bool failure)> echo) {
        consoleEcho = std::move(echo);
    }

Q_SIGNALS:
    void jobTitleChanged(const QString& title);
    void messageChanged(const QString& text);
    void percentChanged(int percent);
    void cancelEnabledChanged(bool enabled);
    void consoleLineAdded(const QString& line, const QString& filePath, bool failure);
    // The same lines, once for each run of them: a display adds them in one step.
    void consoleLinesAdded(const kv::ConsoleLines& lines);
    void repaintRequested();
    void onlineTotalsRequested();
    // Receivers compute the offline totals only while the "Offline Media" page shows.
    void offlineTotalsRequested();
    // The last update of a job's end: cancelled, or finished (also after a failure).
    void jobEnded(bool cancelled);

private:
    class LineBatch;
    void onUi(std::function<void()> f);
    void endPause() const;

    AppCore& app;
    std::atomic<bool> cancelled{false};
    std::atomic<int> endPauseMs{500};
    std::function<void(const QString& line, bool failure)> consoleEcho;
};

} // namespace kv
