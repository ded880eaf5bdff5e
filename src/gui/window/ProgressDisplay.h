#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace kv {

// The job's title, message and bar in the window: they show the job's latest state, drawn at
// most about twenty times a second however fast a job reports. A job's updates only record
// the state; it is drawn once the updates taken with them have run (`updatesRan`), at once
// when the last drawing is long enough ago, otherwise when it is. A job's start and end (its
// title set or emptied) are drawn at once.
class ProgressDisplay : public QObject {
    Q_OBJECT
public:
    ProgressDisplay(QLabel* title, QLabel* message, QProgressBar* bar, QObject* parent = nullptr);

    void setTitle(const QString& text);
    void setMessage(const QString& text);
    void setPercent(int percent);

    // After a run of updates: draws what they changed, now or within the interval.
    void updatesRan();
    // Draws the state now (the job ended).
    void showNow();

    static constexpr int kIntervalMs = 50;

private:
    void show();

    QLabel* titleLabel;
    QLabel* messageLabel;
    QProgressBar* bar;
    QString title, message;
    int percent = 0;
    bool changed = false;
    bool startOrEnd = false;
    QElapsedTimer lastShown;
    QTimer later;
};

} // namespace kv
