/*
 * Shows a modal box with an OK button, or in recording mode keeps the text instead. All calls
 * share one function-local Recorder under its mutex. Switching recording either way clears the
 * kept texts; recorded copies them, and takeRecorded hands them over and empties the list.
 */
#include "gui/dialogs/MessageBox.h"

#include <QMessageBox>
#include <QMutex>

namespace kv::MessageBox {

namespace {

struct Recorder {
    QMutex mutex;
    bool on = false;
    QStringList messages;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

} // namespace

void show(QWidget* parent, const QString& text) {
    {
        Recorder& r = recorder();
        QMutexLocker lock(&r.mutex);
        // The lock ends with this block, before the modal box runs.
        if (r.on) {
            r.messages << text;
            return;
        }
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kelvara"), text, QMessageBox::Ok, parent);
    box.exec();
}

void setRecording(bool on) {
    Recorder& r = recorder();
    QMutexLocker lock(&r.mutex);
    r.on = on;
    r.messages.clear();
}

bool isRecording() {
    Recorder& r = recorder();
    QMutexLocker lock(&r.mutex);
    return r.on;
}

QStringList recorded() {
    Recorder& r = recorder();
    QMutexLocker lock(&r.mutex);
    return r.messages;
}

QStringList takeRecorded() {
    Recorder& r = recorder();
    QMutexLocker lock(&r.mutex);
    QStringList out;
    out.swap(r.messages);
    return out;
}

} // namespace kv::MessageBox
