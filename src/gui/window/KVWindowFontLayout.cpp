// The window's layout for its font. The catalogue's positions are the layout at the designed
// font; with another font (a larger size, another face, a scale factor) every caption, value
// and button gets the room its text needs:
//  - a right-aligned caption grows to the left, towards its value, a left-aligned label or a
//    button to the right (a button anchored to the right to the left); heights grow to the
//    text's height, downwards;
//  - the controls of a row stand in columns (a caption column, its value column, ...):
//    a column whose text would touch the text of the column before it moves right, and the
//    columns after it with it; columns anchored to the right are packed from the page's right
//    edge. Nothing goes left of its page;
//  - what then reaches past the page widens the window's designed (and minimum) size by that
//    much, as a resize would: the lists grow, the right-anchored controls move.
// Value labels are given the room of the widest value they show in practice.

#include "gui/window/KVWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace kv {

namespace {

// Columns of each row group, from left to right; a column holds the controls stacked in it.
const QVector<QVector<QStringList>> kRowGroups = {
    // "Media Folders": counts and the commands
    {{"Label2", "Label1"},
     {"vSelectFld", "vFoundFld"},
     {"Label4", "Label3"},
     {"fSelectFld", "fFoundFld"},
     {"btnFindMediaFolders", "btnAnalyzeOnline"},
     {"btnAddFolder"}},
    {{"btnAllVolumes"}, {"btnNoVolumes"}, {"btnAllMediaFolders"}, {"btnNoMediaFolders"}},
    // "Online Media"
    {{"Label6", "Label5"},
     {"pjSelectFld", "pjFoundFld"},
     {"Label8", "TotalFilesLabel"},
     {"ffSelectFld", "TotalFilesFld"},
     {"SelectedFld", "TotalSpaceLabel"},
     {"SizeSelectedFld", "TotalSizeFld"},
     {"btnMoveOffline"}},
    {{"btnAllProjects"}, {"btnNoProjects"}, {"btnAllFiles"}, {"btnNoFiles"}},
    // "Offline Media"
    {{"Label10", "Label9"},
     {"opjSelectFld", "opjFoundFld"},
     {"Label12", "Label11"},
     {"ofSelectFld", "ofTotalFld"},
     {"SelectedFld1", "TotalSpaceLabel1"},
     {"OffSizeSelectedFld", "TotalSizeOffFld"},
     {"btnMoveOnline", "btnCopyToFolder"}},
    {{"btnAllOfflineProjects"},
     {"btnNoOfflineProjects"},
     {"btnAllOfflineFiles"},
     {"btnNoOfflineFiles"}},
    // Below the pages
    {{"btnFilters"}, {"btnCancel"}},
};

// The widest text a value label shows in practice.
QString widestValue(const QString& name) {
    static const QHash<QString, QString> samples = {
        {"vSelectFld", "99"},
        {"vFoundFld", "99"},
        {"fSelectFld", "9999"},
        {"fFoundFld", "9999"},
        {"pjSelectFld", "9999"},
        {"pjFoundFld", "9999"},
        {"opjSelectFld", "9999"},
        {"opjFoundFld", "9999"},
        {"ffSelectFld", "999999"},
        {"ofSelectFld", "999999"},
        {"TotalFilesFld", "999,999"},
        {"ofTotalFld", "999,999"},
        {"SizeSelectedFld", "1023.99 GB"},
        {"TotalSizeFld", "1023.99 GB"},
        {"OffSizeSelectedFld", "1023.99 GB"},
        {"TotalSizeOffFld", "1023.99 GB"},
    };
    return samples.value(name);
}

constexpr int kTextGap = 4; // between the texts of two columns

} // namespace

QSize KVWindow::textRoom(const QString& name) const {
    QWidget* w = findControl(name);
    const Control* c = entry(name);
    if (!w || !c)
        return {};
    const QFontMetrics fm = w->fontMetrics();
    QStyle* style = w->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    switch (c->kind) {
    case ControlKind::Label: {
        const QString sample = widestValue(name);
        const QString text = sample.isEmpty() ? static_cast<QLabel*>(w)->text() : sample;
        return {text.isEmpty() ? 0 : fm.horizontalAdvance(text), fm.height()};
    }
    case ControlKind::PushButton: {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const QString text = static_cast<QAbstractButton*>(w)->text();
        return {fm.horizontalAdvance(text) + 2 * (margin + frame), fm.height() + 2 * frame};
    }
    case ControlKind::BevelButton: {
        const QString text = static_cast<QAbstractButton*>(w)->text();
        return {fm.horizontalAdvance(text) + 2 * (frame + 2), fm.height() + 2};
    }
    default:
        return {};
    }
}

QRect KVWindow::pageArea(int page) const {
    if (page < 0)
        return QRect(QPoint(0, 0), content->size());
    // Where the tab panel puts its pages, as the style says (the panel may not be shown yet).
    auto* tabs = control<QTabWidget>(QStringLiteral("tabMain"));
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(tabs);
    frame.rect = QRect(QPoint(0, 0), controlRect(QStringLiteral("tabMain")).size());
    frame.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = tabs->tabBar()->sizeHint();
    frame.tabBarRect = QRect(QPoint(0, 0), frame.tabBarSize);
    const QRect pageRect =
        tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &frame, tabs);
    return pageRect.translated(controlRect(QStringLiteral("tabMain")).topLeft());
}

int KVWindow::packRowGroup(const QVector<QStringList>& columns) {
    struct Column {
        QVector<Control*> controls;
        bool right = false; // anchored to the window's right edge
        int inkLeft = 0, inkRight = 0;
    };
    QVector<Column> cols;
    int page = -1;
    for (const QStringList& names : columns) {
        Column col;
        col.inkLeft = INT_MAX;
        col.inkRight = INT_MIN;
        for (const QString& name : names) {
            Control* c = entry(name);
            if (!c)
                continue;
            page = c->page;
            const QSize room = textRoom(name);
            const bool rightAligned = c->options & RightAligned;
            const bool rightAnchored = (c->anchors & AnchorRight) && !(c->anchors & AnchorLeft);
            QRect& r = c->rect;
            if (room.width() > r.width()) {
                if (rightAligned || rightAnchored)
                    r.setLeft(r.right() + 1 - room.width());
                else
                    r.setWidth(room.width());
            }
            if (room.height() > r.height())
                r.setHeight(room.height());
            col.right = col.right || rightAnchored;
            // Where the text is drawn: a label's text only, a button's whole face.
            int left = r.left(), right = r.right() + 1;
            if (c->kind == ControlKind::Label) {
                if (rightAligned)
                    left = right - room.width();
                else
                    right = left + room.width();
            } else if (c->kind == ControlKind::BevelButton) {
                // Neighbouring bevel buttons share their border: their texts keep apart.
                left = r.center().x() - room.width() / 2;
                right = left + room.width();
            }
            col.inkLeft = std::min(col.inkLeft, left);
            col.inkRight = std::max(col.inkRight, right);
            col.controls << c;
        }
        if (!col.controls.isEmpty())
            cols << col;
    }
    const QRect area = pageArea(page);
    auto shift = [](Column& col, int dx) {
        for (Control* c : col.controls)
            c->rect.translate(dx, 0);
        col.inkLeft += dx;
        col.inkRight += dx;
    };
    // Left-anchored columns from the page's left edge; right-anchored ones from its right.
    int leftEnd = area.left() + 2 - kTextGap, carried = 0;
    for (Column& col : cols) {
        if (col.right)
            continue;
        shift(col, carried);
        const int needed = leftEnd + kTextGap - col.inkLeft;
        if (needed > 0) {
            shift(col, needed);
            carried += needed;
        }
        leftEnd = col.inkRight;
    }
    int rightEnd = area.right() - 2 + kTextGap;
    for (qsizetype i = cols.size() - 1; i >= 0; --i) {
        Column& col = cols[i];
        if (!col.right)
            continue;
        const int needed = col.inkRight + kTextGap - rightEnd;
        if (needed > 0)
            shift(col, -needed);
        rightEnd = col.inkLeft;
    }
    // What the row lacks in width.
    return std::max(0, leftEnd + kTextGap - std::min(rightEnd, area.right() - 2 + kTextGap));
}

void KVWindow::layOutForFont() {
    // The progress area's labels stand one below the other.
    const char* stack[] = {"theJobFld", "txtMessage", "theProgress"};
    int below = INT_MIN;
    for (const char* name : stack) {
        Control* c = entry(QString::fromLatin1(name));
        const int height = std::max(c->rect.height(), textRoom(QString::fromLatin1(name)).height());
        c->rect.setHeight(height);
        if (c->rect.top() < below)
            c->rect.moveTop(below);
        below = c->rect.bottom() + 1;
    }
    const int lacksHeight = std::max(0, below + 5 - kDesignedHeight);

    int lacksWidth = 0;
    for (const QVector<QStringList>& group : kRowGroups)
        lacksWidth = std::max(lacksWidth, packRowGroup(group));
    if (lacksWidth > 0 || lacksHeight > 0) {
        // Grown as a resize grows it; the rows are then packed again at that size.
        const QSize designed(kDesignedWidth, kDesignedHeight);
        designedContent = designed + QSize(lacksWidth, lacksHeight);
        anchorControls(designed, designedContent);
        content->resize(designedContent);
        for (const QVector<QStringList>& group : kRowGroups)
            packRowGroup(group);
    }
    lastContentSize = designedContent;
    for (const Control& c : controls)
        placeControl(c);
}

} // namespace kv
