// The main window's controls: creation from the catalogue, lookup by name, placement in
// window coordinates and anchoring when the content is resized.

#include "gui/window/KVWindow.h"

#include "gui/window/CheckListView.h"
#include "gui/window/ConsoleView.h"
#include "gui/window/LabelColours.h"
#include "gui/window/SplitterHandle.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace kv {

namespace {

// Maps a list control's name to its model list. Any name not in the table, including a misspelt
// one, falls back to ListId::Volumes without warning, so a new list needs an entry here.
ListId listIdOf(const QString& name) {
    static const QHash<QString, ListId> ids = {
        {QStringLiteral("VolumeList"), ListId::Volumes},
        {QStringLiteral("MediaFolderList"), ListId::MediaFolders},
        {QStringLiteral("ProjectList"), ListId::Projects},
        {QStringLiteral("FileList"), ListId::Files},
        {QStringLiteral("OfflineProjectList"), ListId::OfflineProjects},
        {QStringLiteral("OfflineFileList"), ListId::OfflineFiles},
    };
    return ids.value(name, ListId::Volumes);
}

// A click on a heading sorts by that column, a second click the other way; the list starts
// in the order its rows were added, with no column marked.
void sortByHeading(CheckListView* view) {
    // The indicator is cleared before sorting is switched on because enabling sorting sorts at
    // once by the indicated section. With -1, nothing is sorted until a heading is clicked.
    view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

// The widest short date of a year in the locale's format (the file lists' "Date" cells).
QStringList shortDates() {
    // Builds twelve sample dates, each on the 28th (a two-digit day every month has), so the
    // widest month in the locale's short format sets the column width.
    QStringList out;
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        out << locale.toString(QDate(2028, month, 28), QLocale::ShortFormat);
    return out;
}

// A column's width: as designed, or wider when its heading (with the sort mark) or the
// widest of the sample texts needs more at the list's font.
int columnWidth(const CheckListView* view, int column, int designed, const QStringList& samples) {
    // The width is the largest of three values: the designed width, the widest sample plus a focus
    // margin on each side, and the heading plus three header margins and the sort mark. For
    // example, with sample 60 and margin 2 the cells need 64; with heading 40, margin 4 and mark 8
    // the heading needs 60; with a designed width of 70 the result is 70.
    const QFontMetrics cells = view->fontMetrics();
    const QHeaderView* h = view->header();
    QStyle* style = view->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int needed = 0;
    for (const QString& s : samples)
        needed = std::max(needed, cells.horizontalAdvance(s) + 2 * textMargin);
    const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int mark = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
    needed =
        std::max(needed, h->fontMetrics().horizontalAdvance(heading) + 3 * headerMargin + mark);
    return std::max(designed, needed);
}

// Column widths as designed, grown to the font: column 0 takes what the others leave.
void setUpColumns(CheckListView* view, ListId id) {
    QHeaderView* h = view->header();
    // Keeps any column from being dragged narrower than 20 pixels.
    h->setMinimumSectionSize(20);
    // A sample size text shared by both size columns.
    const QStringList sizes = {QStringLiteral("1023.99 MB")};
    switch (id) {
    case ListId::Volumes:
        // The volume list's second column stays at a fixed 60 pixels, and this list never gets
        // heading sorting.
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        h->setSectionResizeMode(1, QHeaderView::Fixed);
        h->resizeSection(1, 60);
        break;
    case ListId::MediaFolders:
        // The call without a section index sets every column to stretch.
        h->setSectionResizeMode(QHeaderView::Stretch);
        // The paths differ at their ends: they are cut in the middle.
        view->setTextElideMode(Qt::ElideMiddle);
        sortByHeading(view);
        break;
    case ListId::Projects:
    case ListId::OfflineProjects:
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        h->setSectionResizeMode(1, QHeaderView::Interactive);
        h->setSectionResizeMode(2, QHeaderView::Interactive);
        h->resizeSection(1, columnWidth(view, 1, 50, {QStringLiteral("99999")}));
        h->resizeSection(2, columnWidth(view, 2, 100, sizes));
        sortByHeading(view);
        break;
    case ListId::Files:
    case ListId::OfflineFiles:
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        h->setSectionResizeMode(1, QHeaderView::Interactive);
        h->setSectionResizeMode(2, QHeaderView::Interactive);
        h->resizeSection(1, columnWidth(view, 1, 70, sizes));
        h->resizeSection(2, columnWidth(view, 2, 70, shortDates()));
        view->setTextElideMode(Qt::ElideMiddle); // the names differ at their ends
        sortByHeading(view);
        break;
    }
}

} // namespace

// Content starts at the designed size, and lastContentSize is set to match. The first Resize event
// seen by eventFilter is therefore compared with the designed layout. The filter on content is
// what makes those Resize events reach eventFilter.
void KVWindow::createControls() {
    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    content->resize(kDesignedWidth, kDesignedHeight);
    lastContentSize = QSize(kDesignedWidth, kDesignedHeight);
    content->installEventFilter(this);

    // Controls are built in catalogue order. createWidget looks up "tabMain" for any control with
    // page >= 0, so the tab panel has to come before those controls.
    for (const ControlSpec& def : mainWindowControls()) {
        Control c;
        c.kind = def.kind;
        c.page = def.page;
        c.rect = def.rect;
        c.anchors = def.anchors;
        c.options = def.options;
        c.widget = createWidget(def);
        c.widget->setObjectName(QString::fromLatin1(def.name));
        if (def.options & StartsDisabled)
            c.widget->setEnabled(false);
        // The index stored is the position the control is about to take in controls. With a
        // duplicate name, the later control replaces the earlier one in controlIndex, so entry()
        // returns the last one.
        controlIndex.insert(c.widget->objectName(), int(controls.size()));
        controls.append(c);
        // The control is placed before it may be hidden, so a hidden control still has its
        // geometry when it is shown.
        placeControl(c);
        if (def.options & StartsHidden)
            c.widget->hide();
    }
    // Font layout runs only after every control exists, because it finds controls by name.
    layOutForFont();
    setUpLayoutHandling();
}

QWidget* KVWindow::createWidget(const ControlSpec& def) {
    const QString caption = QString::fromUtf8(def.caption);
    QWidget* parent = content;
    // Page controls become children of a tab page rather than of content.
    if (def.page >= 0)
        parent = control<QTabWidget>(QStringLiteral("tabMain"))->widget(def.page);

    switch (def.kind) {
    case ControlKind::TabPanel: {
        auto* tabs = new QTabWidget(parent);
        const char* pages[] = {"Media Folders", "Online Media", "Offline Media"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new QWidget;
            // The names "page0" to "page2" are parsed back to an index in eventFilter, and the
            // filter reports their moves and resizes so their controls can be re-placed.
            page->setObjectName(QStringLiteral("page%1").arg(i));
            page->installEventFilter(this);
            tabs->addTab(page, QString::fromLatin1(pages[i]));
        }
        tabs->setCurrentIndex(0);
        return tabs;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(caption, parent);
        label->setAlignment(((def.options & RightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignVCenter);
        setLabelTextColour(label, def.options & DarkGrey);
        return label;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, parent);
        // Keeps the button from becoming the default button when it takes focus.
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::BevelButton: {
        auto* button = new QToolButton(parent);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Disclosure: {
        auto* triangle = new QToolButton(parent);
        triangle->setCheckable(true);
        triangle->setAutoRaise(true);
        triangle->setArrowType(Qt::RightArrow);
        return triangle;
    }
    case ControlKind::ListBox: {
        // Only "listNotes" becomes the console view on the console model. Every other list box is
        // a check list bound to the window model's list for its name.
        if (QLatin1String(def.name) == QLatin1String("listNotes")) {
            auto* view = new ConsoleView(parent);
            view->setModel(&console);
            return view;
        }
        auto* view = new CheckListView(parent);
        const ListId id = listIdOf(QString::fromLatin1(def.name));
        view->setCheckListModel(&windowModel.list(id));
        setUpColumns(view, id);
        return view;
    }
    case ControlKind::Canvas: {
        auto* handle = new SplitterHandle(parent);
        handle->installEventFilter(this); // the splitter drags, by mouse and by keys
        return handle;
    }
    }
    // Reached only for a kind the switch does not handle; such a kind gets a plain widget.
    return new QWidget(parent);
}

// Page controls are children of their tab page, so that a disabled or hidden tab panel
// disables or hides them too; their rectangles are kept in window coordinates.
void KVWindow::placeControl(const Control& c) const {
    // Rectangles are in content coordinates, so a page control is shifted by its page's offset.
    // For example, a page at (10,30) and a rect at (50,100) give a geometry at (40,70). A control
    // without a parent keeps the (0,0) offset.
    QPoint origin;
    if (c.page >= 0 && c.widget->parentWidget())
        origin = c.widget->parentWidget()->mapTo(content, QPoint(0, 0));
    // A splitter's handle is its grip's column along the lists' height.
    const QRect r = c.kind == ControlKind::Canvas ? splitterArea(c) : c.rect;
    c.widget->setGeometry(r.translated(-origin));
}

void KVWindow::placePageControls(int page) {
    for (const Control& c : controls)
        if (c.page == page)
            placeControl(c);
}

// Reapplies each label's colour from its DarkGrey option, for example after a palette change.
void KVWindow::applyTextColours() {
    for (const Control& c : controls)
        if (c.kind == ControlKind::Label)
            setLabelTextColour(c.widget, c.options & DarkGrey);
}

void KVWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextColours(); // a dark palette or a light one: the labels follow it
}

bool KVWindow::eventFilter(QObject* watched, QEvent* event) {
    // Splitter mouse and key events are consumed here first and never reach the code below.
    if (splitterEvent(watched, event))
        return true;
    if (watched == content && event->type() == QEvent::Resize) {
        const QSize now = content->size();
        // expectedContentSize is cleared after every Resize event, so it marks at most one resize
        // as made by code.
        const bool byCode = now == expectedContentSize;
        expectedContentSize = QSize();
        // A Resize event that leaves the size unchanged does nothing. When a user resize does
        // change the size, the console anchoring is set before the controls move, then the
        // resize-end timer is restarted.
        if (now != lastContentSize) {
            if (!byCode)
                anchorForConsole();
            anchorControls(lastContentSize, now);
            lastContentSize = now;
            if (!byCode) {
                Event_Resizing();
                tmrResizeEnded.start();
            }
        }
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               watched->objectName().startsWith(QLatin1String("page"))) {
        // For example, "page2".mid(4) gives "2", so the controls of page 2 are placed again.
        placePageControls(watched->objectName().mid(4).toInt());
    }
    return QMainWindow::eventFilter(watched, event);
}

void KVWindow::anchorControls(QSize oldSize, QSize newSize) {
    // A control anchored to both sides grows by the change, while one anchored only right or
    // bottom moves by it; otherwise it stays. For example, with dw = 30, a right-anchored control
    // at x 400 moves to 430.
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    // The tab panel first: the page controls are placed relative to its pages.
    for (Control& c : controls) {
        QRect r = c.rect;
        if ((c.anchors & AnchorLeft) && (c.anchors & AnchorRight))
            r.setWidth(r.width() + dw);
        else if (c.anchors & AnchorRight)
            r.moveLeft(r.left() + dw);
        if ((c.anchors & AnchorTop) && (c.anchors & AnchorBottom))
            r.setHeight(r.height() + dh);
        else if (c.anchors & AnchorBottom)
            r.moveTop(r.top() + dh);
        c.rect = r;
    }
    // Controls are placed only after every rect is updated, because page controls depend on the
    // tab panel's new page positions.
    if (dw != 0)
        shareWidthChange(dw); // both lists of a page grow with the window
    for (const Control& c : controls)
        placeControl(c);
}

// Returns a pointer into controls, which is valid only until controls next grows.
KVWindow::Control* KVWindow::entry(const QString& name) {
    const auto it = controlIndex.constFind(name);
    return it == controlIndex.constEnd() ? nullptr : &controls[*it];
}

const KVWindow::Control* KVWindow::entry(const QString& name) const {
    const auto it = controlIndex.constFind(name);
    return it == controlIndex.constEnd() ? nullptr : &controls[*it];
}

// Searches linearly from the last control, so with duplicate names it returns the same control
// entry() does.
QWidget* KVWindow::findControl(const QString& name) const {
    for (qsizetype i = controls.size() - 1; i >= 0; --i)
        if (controls[i].widget->objectName() == name)
            return controls[i].widget;
    return nullptr;
}

CheckListView* KVWindow::listView(ListId id) const {
    return control<CheckListView>(windowModel.list(id).name());
}

QRect KVWindow::controlRect(const QString& name) const {
    const Control* c = entry(name);
    // An unknown name gives an empty rect.
    return c ? c->rect : QRect();
}

void KVWindow::setControlRect(const QString& name, const QRect& rect) {
    // The control is re-placed at once; an unknown name is ignored.
    if (Control* c = entry(name)) {
        c->rect = rect;
        placeControl(*c);
    }
}

int KVWindow::controlAnchors(const QString& name) const {
    const Control* c = entry(name);
    return c ? c->anchors : 0;
}

// New anchors take effect only at the next anchorControls.
void KVWindow::setControlAnchors(const QString& name, int anchors) {
    if (Control* c = entry(name))
        c->anchors = anchors;
}

void KVWindow::setControlEnabled(const QString& name, bool on) {
    if (QWidget* w = findControl(name))
        w->setEnabled(on);
}

void KVWindow::setLabelText(const QString& name, const QString& text) {
    if (auto* label = control<QLabel>(name))
        label->setText(text);
}

QString KVWindow::labelText(const QString& name) const {
    const auto* label = control<QLabel>(name);
    return label ? label->text() : QString();
}

// Uses the menu bar's size hint and returns 0 when there is no menu bar or it is hidden.
int KVWindow::menuBarHeight() const {
    const QWidget* bar = menuWidget();
    if (!bar || bar->isHidden())
        return 0;
    return bar->sizeHint().height();
}

QSize KVWindow::contentSize() const {
    return content->size();
}

void KVWindow::setContentHeight(int height) {
    // Adds the menu bar height so that the content area, not the whole window, gets the requested
    // height.
    resize(width(), height + menuBarHeight());
}

// Anchors first and records the target as lastContentSize. When the resulting Resize event arrives
// at that size, eventFilter finds nothing changed and does not anchor twice. For example, going
// from 600x400 to a height of 500 gives dh = 100.
void KVWindow::resizeContent(int height) {
    const QSize target(lastContentSize.width(), std::max(height, 0));
    anchorControls(lastContentSize, target);
    lastContentSize = target;
    setContentHeight(height);
}

void KVWindow::setContentMinimumHeight(int height) {
    // The minimum applies to the content, so the menu bar's height is added.
    setMinimumHeight(height + menuBarHeight());
}

int KVWindow::currentPage() const {
    // Both page accessors work through the "tabMain" tab panel.
    return control<QTabWidget>(QStringLiteral("tabMain"))->currentIndex();
}

void KVWindow::showPage(int page) {
    control<QTabWidget>(QStringLiteral("tabMain"))->setCurrentIndex(page);
}

} // namespace kv
