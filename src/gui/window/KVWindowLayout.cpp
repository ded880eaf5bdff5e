// The main window's layout at run time: the three splitters between the lists of each page,
// the handling of window resizes, and the window bounds kept in the preferences.
//
// Qt reports every change of size but not the end of a resize: the window system keeps the
// frame drag to itself. A resize counts as ended once the size has not changed for
// kResizeEndDelayMs (the one-shot tmrResizeEnded, restarted by every change). Resizes made
// by the window's own code (opening or closing the console, applying the stored bounds)
// are not the user's: they move the anchored controls but run neither resize handler.
//
// The anchoring that suits the console's state is set when a resize by the user begins and
// again when it ends, so that the first resize after the console opened or closed already
// moves the controls as the following ones do.

#include "gui/window/KVWindow.h"

#include "gui/window/SplitterHandle.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <QWidget>
#include <cmath>

namespace kv {

namespace {

struct SplitterSpec {
    const char* splitter;
    const char* left;
    const char* right;
    const char* followers;
    int minimumWidth;
};

const SplitterSpec kSplitters[] = {
    {"cnvSizerVolumes", "VolumeList", "MediaFolderList",
     "btnAllMediaFolders,btnNoMediaFolders,:0.5", 240},
    {"cnvSizerOnline", "ProjectList", "FileList", "btnAllFiles,btnNoFiles", 222},
    {"cnvSizerOffline", "OfflineProjectList", "OfflineFileList",
     "btnAllOfflineFiles,btnNoOfflineFiles", 222},
};

const SplitterSpec* splitterSpec(const QString& name) {
    for (const SplitterSpec& s : kSplitters)
        if (name == QLatin1String(s.splitter))
            return &s;
    return nullptr;
}

} // namespace

void KVWindow::setUpLayoutHandling() {
    tmrResizeEnded.setObjectName(QStringLiteral("tmrResizeEnded"));
    tmrResizeEnded.setSingleShot(true);
    tmrResizeEnded.setInterval(kResizeEndDelayMs);
    connect(&tmrResizeEnded, &QTimer::timeout, this, &KVWindow::Event_Resized);
}

// --- Splitters ---------------------------------------------------------------------------

QRect KVWindow::splitterArea(const Control& c) const {
    const SplitterSpec* def = splitterSpec(c.widget->objectName());
    const QRect list = def ? controlRect(QString::fromLatin1(def->left)) : QRect();
    if (list.isEmpty())
        return c.rect;
    return QRect(c.rect.left(), list.top(), c.rect.width(), list.height());
}

bool KVWindow::splitterKey(QObject* watched, QKeyEvent* key) {
    const SplitterSpec* def = splitterSpec(watched->objectName());
    if (!def || (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right))
        return false;
    // A step of the keyboard is a short drag, with the drag's limits.
    const int step = (key->modifiers() & Qt::ShiftModifier) ? 50 : 10;
    const int x = controlRect(QString::fromLatin1(def->splitter)).center().x();
    dynamicSize(QString::fromLatin1(def->splitter), QString::fromLatin1(def->left),
                QString::fromLatin1(def->right), QString::fromLatin1(def->followers),
                def->minimumWidth, x);
    dragSplitterTo(key->key() == Qt::Key_Left ? x - step : x + step);
    splitterDrag.reset();
    return true;
}

bool KVWindow::splitterEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && qobject_cast<SplitterHandle*>(watched))
        return splitterKey(watched, static_cast<QKeyEvent*>(event));
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const SplitterSpec* def = splitterSpec(watched->objectName());
    if (!def || watched != findControl(QString::fromLatin1(def->splitter)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int x = content->mapFromGlobal(mouse->globalPosition()).toPoint().x();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        dynamicSize(QString::fromLatin1(def->splitter), QString::fromLatin1(def->left),
                    QString::fromLatin1(def->right), QString::fromLatin1(def->followers),
                    def->minimumWidth, x);
    } else if (splitterDrag) {
        dragSplitterTo(x);
        if (type == QEvent::MouseButtonRelease)
            splitterDrag.reset(); // the splitter positions are not stored
    }
    return true;
}

void KVWindow::dynamicSize(const QString& splitter, const QString& leftControl,
                           const QString& rightControl, const QString& followers, int minimumWidth,
                           int pointerX) {
    QVector<SplitterDrag::Follower> found;
    for (SplitterDrag::Follower f : SplitterDrag::parseFollowers(followers)) {
        if (f.name.isEmpty() || !findControl(f.name))
            continue; // names that match no control are skipped
        f.left = controlRect(f.name).left();
        found.append(f);
    }
    splitterDrag.emplace(pointerX, controlRect(splitter), controlRect(leftControl),
                         controlRect(rightControl), found, minimumWidth);
    draggedControls = {splitter, leftControl, rightControl};
}

void KVWindow::dragSplitterTo(int pointerX) {
    // Qt repaints what moved once per pass of the event loop, so the lists follow the
    // pointer live without a repaint for every step.
    const SplitterDrag::Placement p = splitterDrag->placeAt(pointerX);
    setControlRect(draggedControls[1], p.left);
    setControlRect(draggedControls[2], p.right);
    setControlRect(draggedControls[0], p.splitter);
    for (const auto& [name, left] : p.followerLefts) {
        QRect r = controlRect(name);
        r.moveLeft(left);
        setControlRect(name, r);
    }
}

void KVWindow::shareWidthChange(int dw) {
    // Anchoring has given the whole change to the right list; the left one takes its share,
    // in proportion to the two widths, and the splitter and its followers move with it.
    for (const SplitterSpec& s : kSplitters) {
        Control* left = entry(QString::fromLatin1(s.left));
        Control* right = entry(QString::fromLatin1(s.right));
        Control* handle = entry(QString::fromLatin1(s.splitter));
        const int leftWidth = left->rect.width(), rightWidth = right->rect.width() - dw;
        if (leftWidth + rightWidth <= 0)
            continue;
        int share = int(std::lround(double(dw) * leftWidth / (leftWidth + rightWidth)));
        share = std::max(share, s.minimumWidth - leftWidth); // never below its minimum
        share = std::min(share, right->rect.width() - s.minimumWidth);
        left->rect.setWidth(leftWidth + share);
        right->rect.setLeft(right->rect.left() + share);
        handle->rect.translate(share, 0);
        for (const SplitterDrag::Follower& f :
             SplitterDrag::parseFollowers(QString::fromLatin1(s.followers)))
            if (Control* c = f.name.isEmpty() ? nullptr : entry(f.name))
                c->rect.translate(int(share * f.factor), 0);
    }
}

void KVWindow::MoveSizers() {
    const QRect volumes = controlRect(QStringLiteral("VolumeList"));
    const QRect handle = controlRect(QStringLiteral("cnvSizerVolumes"));
    // The handles of the other pages are placed by the volume list too.
    const int y = int(volumes.top() + volumes.height() / 2.0 - handle.height() / 2.0);
    for (const SplitterSpec& s : kSplitters) {
        const QString name = QString::fromLatin1(s.splitter);
        QRect r = controlRect(name);
        r.moveTop(y);
        setControlRect(name, r);
    }
}

// --- Resizing ----------------------------------------------------------------------------

void KVWindow::Event_Resizing() {
    MoveSizers();
    const QString disclose = QStringLiteral("discloseConsole");
    setControlAnchors(disclose, controlAnchors(disclose) & ~AnchorBottom);
    QRect r = controlRect(disclose);
    r.moveTop(controlRect(QStringLiteral("btnFilters")).top() + 20);
    setControlRect(disclose, r);
}

void KVWindow::Event_Resized() {
    tmrResizeEnded.stop();
    MoveSizers();
    anchorForConsole();
    if (consoleOpen)
        Event_Resizing(); // places discloseConsole below btnFilters
    storeBounds();
}

void KVWindow::anchorForConsole() {
    if (consoleOpen) {
        // The console takes up any change in height; the controls above it stay.
        const QString notes = QStringLiteral("listNotes");
        setControlAnchors(notes, controlAnchors(notes) | AnchorTop | AnchorBottom);
        return;
    }
    // Brings back the bottom anchoring that opening the console lifted.
    for (Control& c : controls)
        if (consoleLiftsBottomAnchor(c.kind))
            c.anchors |= AnchorBottom;
}

bool KVWindow::consoleLiftsBottomAnchor(ControlKind kind) {
    switch (kind) {
    case ControlKind::TabPanel:
    case ControlKind::PushButton:
    case ControlKind::BevelButton:
    case ControlKind::ListBox:
    case ControlKind::ProgressBar:
    case ControlKind::Label:
        return true;
    case ControlKind::Disclosure:
    case ControlKind::Canvas:
        return false;
    }
    return false;
}

void KVWindow::storeBounds() {
    const QString section = QStringLiteral("Main Window");
    const QRect g = geometry();
    app.setPref(section, QStringLiteral("Left"), QString::number(g.left()));
    app.setPref(section, QStringLiteral("Top"), QString::number(g.top()));
    app.setPref(section, QStringLiteral("Width"), QString::number(g.width()));
    // The height the window has with the console closed.
    app.setPref(section, QStringLiteral("Height"),
                QString::number(controlRect(QStringLiteral("btnFilters")).top() + 42));
}

} // namespace kv
