/*
 * Carries a job's reports to the UI thread. Each report wraps its signal emissions in a closure
 * that onUi posts to app.uiQueue. progressEvent instead adds its formatted line to the queue's
 * last line batch when it can, so LineBatch::run emits lines that follow each other together. The
 * cancel flag is an atomic that progressCancelled reads together with the application's quitting
 * flag. progressEnd sets the order of a job's end: console lines, the full bar, a pause on the
 * job's thread, then the resets, the totals requests and jobEnded.
 */
#include "core/model/ProgressSupport.h"

#include "core/model/AppCore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace kv {

// The console lines that follow each other in the queue, delivered as one update.
class ProgressSupport::LineBatch : public UiQueue::Batch {
public:
    explicit LineBatch(ProgressSupport* owner) : owner(owner) {}
    void run() override {
        // Each line goes out singly first, then the whole run once, for receivers that add lines
        // in one step.
        for (const ConsoleLine& l : lines)
            Q_EMIT owner->consoleLineAdded(l.text, l.filePath, l.failure);
        Q_EMIT owner->consoleLinesAdded(lines);
    }
    ConsoleLines lines;

private:
    ProgressSupport* owner;
};

ProgressSupport::ProgressSupport(AppCore& app, QObject* parent) : QObject(parent), app(app) {
    // Registered so ConsoleLines can be carried by signals across threads.
    qRegisterMetaType<ConsoleLines>();
}

namespace {

// The time in the system's long format. Formatting it reads the time zone (tens of
// microseconds); a job reporting thousands of files a second formats it once a second, unless
// the format shows fractions of a second.
QString longTimeText() {
    // Each thread keeps its own last second and text, so callers on different threads need no
    // lock.
    thread_local qint64 cachedSecond = -1;
    thread_local QString cachedText;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec == cachedSecond)
        return cachedText;
    const QLocale locale = QLocale::system();
    // A 'z' in the format shows milliseconds, so that text is never reused: cachedSecond stays -1.
    const bool wholeSeconds = !locale.timeFormat(QLocale::LongFormat).contains(u'z');
    const QTime time =
        wholeSeconds ? QDateTime::fromSecsSinceEpoch(now.tv_sec).time() : QTime::currentTime();
    const QString text = locale.toString(time, QLocale::LongFormat);
    cachedSecond = wholeSeconds ? qint64(now.tv_sec) : -1;
    cachedText = text;
    return text;
}

} // namespace

void ProgressSupport::onUi(std::function<void()> f) {
    app.uiQueue.post(this, std::move(f));
}

QString ProgressSupport::consoleLine(const QString& message) {
    // One allocation: a job logs thousands of lines a second.
    const QString time = longTimeText();
    QString line;
    // The 3 extra characters are "[" and "] ".
    line.reserve(time.size() + message.size() + 3);
    line.append(u'[').append(time).append(QLatin1String("] ")).append(message);
    return line;
}

void ProgressSupport::progressStart(const QString& title, bool cancellable) {
    cancelled = false;
    onUi([this, title, cancellable] {
        Q_EMIT jobTitleChanged(title);
        Q_EMIT cancelEnabledChanged(cancellable);
    });
}

int ProgressSupport::percentOf(double fraction) {
    // For example, 0.456 becomes 45.6 and rounds to 46, 1.2 is clamped to 100, and NaN gives 0.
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
    ConsoleLine line{consoleLine(message), filePath, failure};
    if (consoleEcho)
        consoleEcho(line.text, failure);
    static const char kLines = 0; // the kind of the batches of lines
    // The address of kLines is the key for line batches. If addToLastBatch accepts the line it is
    // already queued; otherwise a new LineBatch carrying it is posted under the same key.
    if (app.uiQueue.addToLastBatch(this, &kLines, [&line](UiQueue::Batch& b) {
            static_cast<LineBatch&>(b).lines.append(std::move(line));
        }))
        return;
    auto batch = std::make_shared<LineBatch>(this);
    batch->lines.append(std::move(line));
    app.uiQueue.postBatch(this, &kLines, std::move(batch));
}

bool ProgressSupport::progressCancelled() const {
    // Quitting the application stops a job just as Cancel does.
    return app.mQuitting.load() || cancelled.load();
}

void ProgressSupport::setJobLabel(const QString& text) {
    onUi([this, text] {
        Q_EMIT jobTitleChanged(text);
        Q_EMIT repaintRequested();
    });
}

void ProgressSupport::cancel() {
    cancelled = true;
    onUi([this] { Q_EMIT cancelEnabledChanged(false); });
}

void ProgressSupport::endPause() const {
    // The pause sleeps the job's own thread, never the UI thread, and ends when the
    // application quits meanwhile.
    if (QThread::currentThread() == thread())
        return;
    QElapsedTimer paused;
    paused.start();
    // The pause sleeps in steps of at most 10 ms, so quitting ends it quickly. For a 500 ms pause
    // with 495 ms gone, the last step is 5 ms.
    while (!app.mQuitting.load() && paused.elapsed() < endPauseMs.load())
        QThread::msleep(ulong(std::clamp<qint64>(endPauseMs.load() - paused.elapsed(), 1, 10)));
}

void ProgressSupport::progressEnd(bool flag, const QString& lastLine) {
    // The flag is read once, so the whole end follows one branch even if Cancel is pressed
    // meanwhile.
    const bool wasCancelled = cancelled.load();
    if (wasCancelled) {
        progressEvent(QStringLiteral("Cancelled."));
        if (!lastLine.isEmpty())
            progressEvent(lastLine);
        onUi([this] {
            Q_EMIT messageChanged(QString());
            Q_EMIT jobTitleChanged(QString());
            Q_EMIT percentChanged(0);
            Q_EMIT cancelEnabledChanged(false);
        });
    } else {
        const int job = app.whatFunction.load();
        // Only job numbers from JobFindMediaFolders to JobUndoMoves log "Finished".
        if (job >= JobFindMediaFolders && job <= JobUndoMoves)
            progressEvent(QStringLiteral("Finished"));
        if (!lastLine.isEmpty())
            progressEvent(lastLine);
        onUi([this] {
            Q_EMIT percentChanged(100);
            Q_EMIT repaintRequested();
        });
        // The reset closures are posted only after this pause, so the full bar stays in view for
        // the pause time.
        endPause();
        progressPercent(0, QString());
        onUi([this, job] {
            Q_EMIT messageChanged(QString());
            Q_EMIT jobTitleChanged(QString());
            if (job == JobAnalyseOnline)
                Q_EMIT onlineTotalsRequested();
            Q_EMIT offlineTotalsRequested();
        });
        // The job number is cleared only after the closure has captured it.
        app.whatFunction = JobNone;
    }
    if (!flag)
        onUi([this] { Q_EMIT cancelEnabledChanged(false); });
    // Posted last, so receivers see jobEnded only after every other update of the job.
    onUi([this, wasCancelled] { Q_EMIT jobEnded(wasCancelled); });
}

} // namespace kv
