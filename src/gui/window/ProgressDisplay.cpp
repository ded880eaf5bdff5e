/*
 * Setters store the job's latest title, message and percent; show copies them to the labels and
 * bar, either straight from updatesRan or through the single-shot timer.
 */
#include "gui/window/ProgressDisplay.h"

#include <QLabel>
#include <QProgressBar>

namespace kv {

ProgressDisplay::ProgressDisplay(QLabel* title, QLabel* message, QProgressBar* bar, QObject* parent)
    : QObject(parent), titleLabel(title), messageLabel(message), bar(bar) {
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, &ProgressDisplay::show);
}

void ProgressDisplay::setTitle(const QString& text) {
    // Only a switch between an empty and a non-empty title, a job starting or ending, forces the
    // next draw to happen at once.
    if (text.isEmpty() != title.isEmpty())
        startOrEnd = true;
    title = text;
    changed = true;
}

void ProgressDisplay::setMessage(const QString& text) {
    message = text;
    changed = true;
}

void ProgressDisplay::setPercent(int value) {
    percent = value;
    changed = true;
}

void ProgressDisplay::updatesRan() {
    if (!changed)
        return;
    // A display never drawn counts as a full interval ago; for example, 20 ms since the last
    // drawing starts the timer for the remaining 30 ms.
    const qint64 since = lastShown.isValid() ? lastShown.elapsed() : kIntervalMs;
    if (startOrEnd || since >= kIntervalMs)
        show();
    else if (!later.isActive())
        later.start(int(kIntervalMs - since));
}

void ProgressDisplay::showNow() {
    if (changed)
        show();
}

void ProgressDisplay::show() {
    later.stop();
    changed = false;
    startOrEnd = false;
    lastShown.start();
    titleLabel->setText(title);
    messageLabel->setText(message);
    bar->setValue(percent);
}

} // namespace kv
