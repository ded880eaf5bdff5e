#pragma once

#include <QWidget>

namespace kv {

// The handle between the two lists of a page, drawn as the platform draws a splitter's handle
// along the lists' whole height. It takes the keyboard's focus (Tab): the arrow keys move it.
// The window runs the drags (mouse and keys) through its own event filter.
class SplitterHandle : public QWidget {
    Q_OBJECT
public:
    explicit SplitterHandle(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kv
