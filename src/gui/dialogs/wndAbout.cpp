/*
 * Provides one shared About window that is hidden, not destroyed, between uses. instance creates
 * it on demand and keeps it in a QPointer. The picture is loaded once, on the first paint or
 * hasPicture call. Clicks and close requests both go to SelfClose, which hides the window and
 * emits mainWindowWanted when no main window is visible.
 */
#include "gui/dialogs/wndAbout.h"

#include "core/base/Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

namespace kv {

namespace {

// The QPointer turns null if the window is ever destroyed, so instance then builds a new one.
QPointer<wndAbout>& theInstance() {
    static QPointer<wndAbout> instance;
    return instance;
}

} // namespace

wndAbout::wndAbout(QString picturePath) : picturePath(std::move(picturePath)) {
    setObjectName(QStringLiteral("wndAbout"));
    setWindowTitle(QStringLiteral("About Kelvara"));
    setFixedSize(640, 360);
}

wndAbout* wndAbout::instance() {
    QPointer<wndAbout>& instance = theInstance();
    if (!instance)
        instance = new wndAbout;
    return instance;
}

const QImage& wndAbout::picture() {
    if (!pictureLoaded) {
        splash.load(picturePath);
        pictureLoaded = true; // a missing picture is not looked for again
    }
    return splash;
}

bool wndAbout::hasPicture() {
    return !picture().isNull();
}

void wndAbout::SelfShow(QWidget* parent) {
    const Qt::WindowFlags flags = parent ? Qt::Sheet | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                         : Qt::Window | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // setParent hides a widget, so re-parenting is done only when the parent or the flags change;
    // otherwise an already shown window stays as it is.
    if (parentWidget() != parent || windowFlags() != flags) {
        hide();
        setParent(parent, flags);
    }
    setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    setFixedSize(640, 360);
    show();
}

void wndAbout::SelfClose() {
    const bool mainShowing = KVWindowVisible();
    hide();
    if (!mainShowing)
        Q_EMIT mainWindowWanted();
}

bool wndAbout::KVWindowVisible() {
    // Matches by class name through the meta-object, so subclasses of kv::KVWindow count too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("kv::KVWindow"))
            return true;
    return false;
}

void wndAbout::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& image = picture();
    if (!image.isNull()) {
        // The picture is stretched over the whole window, whatever its own proportions.
        p.drawImage(rect(), image);
        return;
    }
    p.fillRect(rect(), palette().window());
    QFont f = font();
    f.setPointSize(36);
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().windowText().color());
    p.drawText(rect(), Qt::AlignCenter,
               QString::fromLatin1(kProductName) + u' ' + QString::fromLatin1(kProductVersion));
}

void wndAbout::mousePressEvent(QMouseEvent* event) {
    event->accept();
    SelfClose();
}

void wndAbout::closeEvent(QCloseEvent* event) {
    event->ignore(); // hidden, not closed: the next opening shows this same window
    SelfClose();
}

} // namespace kv
