/*
 * Filters the watched object's mouse press, double-click and release events, dropping them while
 * the condition given at construction returns true.
 */
#include "gui/window/MousePressGate.h"

#include <QEvent>

namespace kv {

MousePressGate::MousePressGate(std::function<bool()> closed, QObject* parent)
    : QObject(parent), closed(std::move(closed)) {}

bool MousePressGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Returning true stops the event; otherwise the base filter passes it on.
        if (closed())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv
