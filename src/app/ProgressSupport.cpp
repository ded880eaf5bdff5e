/*
 * Turns a job's progress calls into Qt signals for the window: its title, percent, message text,
 * console lines and whether Cancel is enabled. Each emission is handed to onUi as a lambda, and
 * every value a lambda needs is captured by value. A job calls progressStart, then progressPercent
 * and progressEvent, then progressEnd. The cancel flag set by cancel() and AppCore's mQuitting are
 * atomics that the job polls through progressCancelled. progressEnd also reads AppCore's
 * whatFunction to pick its console line and the totals to refresh, then resets it.
 */
#include "app/ProgressSupport.h"

#include "app/AppCore.h"

#include <QLocale>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace kv {

ProgressSupport::ProgressSupport(AppCore& app, QObject* parent) : QObject(parent), app(app) {}

// The time stamp is taken when the event is reported, before the hand-over to onUi. It uses the
// system locale's long time format, in brackets.
QString ProgressSupport::consoleLine(const QString& message) {
    return u'[' + QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat) +
           QStringLiteral("] ") + message;
}

void ProgressSupport::progressStart(const QString& title, bool cancellable) {
    cancelled = false;
    onUi([this, title, cancellable] {
        Q_EMIT jobTitleChanged(title);
        Q_EMIT cancelEnabledChanged(cancellable);
    });
}

// A value that is NaN or infinite counts as 0; anything else is scaled, clamped to 0..100, then
// rounded. For example, 0.1234 gives 12, 1.5 gives 100 and -0.2 gives 0.
int ProgressSupport::percentOf(double fraction) {
    const double scaled = std::isfinite(fraction) ? fraction * 100.0 : 0.0;
    return int(std::lround(std::clamp(scaled, 0.0, 100.0)));
}

void ProgressSupport::progressPercent(double fraction, const QString& text) {
    const int percent = percentOf(fraction);
    onUi([this, percent, text] {
        Q_EMIT percentChanged(percent);
        Q_EMIT messageChanged(text);
    });
}

void ProgressSupport::progressEvent(const QString& message, const QString& filePath, bool failure) {
    const QString line = consoleLine(message);
    onUi([this, line, filePath, failure] { Q_EMIT consoleLineAdded(line, filePath, failure); });
}

// True after cancel() since the last progressStart, or while the application is quitting.
bool ProgressSupport::progressCancelled() const {
    return app.mQuitting.load() || cancelled.load();
}

void ProgressSupport::setJobLabel(const QString& text) {
    onUi([this, text] {
        Q_EMIT jobTitleChanged(text);
        Q_EMIT repaintRequested();
    });
}

// Only sets the flag and disables Cancel; the job stops when it next polls progressCancelled, and
// progressEnd does the clearing.
void ProgressSupport::cancel() {
    cancelled = true;
    onUi([this] { Q_EMIT cancelEnabledChanged(false); });
}

// Two paths. After a cancel, it writes a "Cancelled." line and clears everything at once, and
// whatFunction is left unchanged. Otherwise the bar is shown at 100, then, after an optional
// pause, set back to 0 and the totals are refreshed. A false flag disables Cancel on either path.
void ProgressSupport::progressEnd(bool flag) {
    if (cancelled.load()) {
        progressEvent(QStringLiteral("Cancelled."));
        onUi([this] {
            Q_EMIT messageChanged(QString());
            Q_EMIT jobTitleChanged(QString());
            Q_EMIT percentChanged(0);
            Q_EMIT cancelEnabledChanged(false);
        });
    } else {
        // The job is read before whatFunction is reset, and the lambda below captures it by value.
        // Only jobs numbered from JobFindMediaFolders to JobCopy get a "Finished" line, so the
        // order of these job values matters.
        const int job = app.whatFunction.load();
        if (job >= JobFindMediaFolders && job <= JobCopy)
            progressEvent(QStringLiteral("Finished"));
        onUi([this] {
            Q_EMIT percentChanged(100);
            Q_EMIT repaintRequested();
        });
        // The pause sleeps the job's own thread, never the UI thread.
        const bool onUiThread = QThread::currentThread() == thread();
        // The pause is skipped while quitting, so a closing application does not wait.
        if (!onUiThread && !app.mQuitting.load() && endPauseMs.load() > 0)
            QThread::msleep(ulong(endPauseMs.load()));
        progressPercent(0, QString());
        onUi([this, job] {
            Q_EMIT messageChanged(QString());
            Q_EMIT jobTitleChanged(QString());
            if (job == JobAnalyseOnline)
                Q_EMIT onlineTotalsRequested();
            Q_EMIT offlineTotalsRequested();
        });
        app.whatFunction = JobNone;
    }
    if (!flag)
        onUi([this] { Q_EMIT cancelEnabledChanged(false); });
}

} // namespace kv
