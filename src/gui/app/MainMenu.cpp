/*
 * Builds the menu bar from fixed tables of named items and keeps menus and items in hashes, so
 * other code can find, wire and enable them by name. Every item, separators included, is stored
 * with its automatic-enabling flag. disableManualItems sets each item's enabled state from that
 * flag, and each menu's aboutToShow is forwarded as enableMenuItemsRequested so the main window
 * can enable the rest just before the menu appears. attach connects a handler to an item's
 * triggered signal; the Edit items are wired here to the focused line edit.
 */
#include "gui/app/MainMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

namespace kv {

MainMenu::MainMenu(QWidget* parent) : QMenuBar(parent) {
    setObjectName(QStringLiteral("MainMenu"));
    // An empty key sequence, which addNamedMenu treats as having no shortcut.
    const QKeySequence none;
    // Each entry gives the name, caption, shortcut and automatic-enabling flag; a caption of "-"
    // makes a separator.
    addNamedMenu("FileMenu", "&File",
                 {
                     {"About", "About Kelvara", none, true},
                     {"RefreshVolumes", "Refresh Volume List", none, false},
                     {"fileMove", "Move Selected Files", QKeySequence(Qt::CTRL | Qt::Key_M), false},
                     {"UntitledSeparator0", "-", none, true},
                     {"fileCopyFiles", "Backup Project Media...", none, false},
                     {"fileVerifyBackup", "Verify Backup...", none, false},
                     {"UntitledSeparator2", "-", none, true},
                     {"Filters", "File Filters...", none, false},
                     {"prefs", "Preferences...", none, true},
                     {"UntitledSeparator", "-", none, true},
                     {"FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true},
                 });
    addNamedMenu("EditMenu", "&Edit",
                 {
                     {"EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), true},
                     {"UntitledMenu1", "-", none, true},
                     {"EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), true},
                     {"EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), true},
                     {"EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true},
                     {"EditClear", "&Delete", none, true},
                     {"UntitledMenu0", "-", none, true},
                     {"EditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), true},
                 });
    addNamedMenu("ReportsMenu", "Reports",
                 {
                     {"ReportsPrintProjects", "Print Project List...", none, false},
                     {"ReportsSaveProjects", "Save Project List...", none, false},
                     {"UntitledSeparator3", "-", none, true},
                     {"ReportsPrintMedia", "Print Media List...", none, false},
                     {"ReportsSaveMedia", "Save Media File List...", none, false},
                     {"UntitledSeparator4", "-", none, true},
                     {"ReportsPrintVerification", "Print Backup Verification...", none, false},
                     {"ReportsSaveVerification", "Save Backup Verification...", none, false},
                     {"UntitledSeparator5", "-", none, true},
                     {"ReportsPageSetup", "Page Setup...", none, true},
                 });
    addNamedMenu("HelpMenu", "Help", {{"GuideItem", "User's Guide", none, true}});

    // On macOS these three live in the application menu.
    item(QStringLiteral("About"))->setMenuRole(QAction::AboutRole);
    // These role lookups go by name and need the items created above; item returns null for an
    // unknown name.
    item(QStringLiteral("prefs"))->setMenuRole(QAction::PreferencesRole);
    item(QStringLiteral("FileQuit"))->setMenuRole(QAction::QuitRole);

    // Attached after every menu is built, because attach silently skips names it cannot find.
    addEditingCommands();
    // Leaves only the items flagged automatic enabled until the main window's enabling step runs.
    disableManualItems();
}

QMenu* MainMenu::addNamedMenu(const char* name, const char* caption,
                              const QVector<ItemSpec>& specs) {
    QMenu* m = addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    // Menus are keyed by object name, so a repeated name would replace the earlier menu in the
    // hash.
    menus.insert(m->objectName(), m);
    for (const ItemSpec& def : specs) {
        QAction* a;
        // Compared as bytes, since the caption is a C string.
        if (QByteArray(def.caption) == "-") {
            a = m->addSeparator();
        } else {
            a = m->addAction(QString::fromUtf8(def.caption));
            if (!def.shortcut.isEmpty()) {
                a->setShortcut(def.shortcut);
            }
        }
        // Separators get names too, so they appear in itemNames and take part in enabling.
        a->setObjectName(QString::fromLatin1(def.name));
        items.insert(a->objectName(), a);
        automatic.insert(a->objectName(), def.autoEnable);
    }
    // Fires each time this menu opens, letting the window refresh item states just before they are
    // seen.
    connect(m, &QMenu::aboutToShow, this, &MainMenu::enableMenuItemsRequested);
    return m;
}

void MainMenu::addEditingCommands() {
    // The platform's editing commands, applied to the focused text field.
    auto onLineEdit = [](auto op) {
        // The focus is looked up when the item is chosen, not when it is attached; with no line
        // edit focused the command does nothing.
        return [op] {
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                (edit->*op)();
        };
    };
    attach(QStringLiteral("EditUndo"), onLineEdit(&QLineEdit::undo));
    attach(QStringLiteral("EditCut"), onLineEdit(&QLineEdit::cut));
    attach(QStringLiteral("EditCopy"), onLineEdit(&QLineEdit::copy));
    attach(QStringLiteral("EditPaste"), onLineEdit(&QLineEdit::paste));
    attach(QStringLiteral("EditClear"), onLineEdit(&QLineEdit::del));
    attach(QStringLiteral("EditSelectAll"), onLineEdit(&QLineEdit::selectAll));
}

QAction* MainMenu::item(const QString& name) const {
    return items.value(name);
}

QMenu* MainMenu::menu(const QString& name) const {
    return menus.value(name);
}

bool MainMenu::autoEnables(const QString& itemName) const {
    // An unknown name gives false, QHash::value's default.
    return automatic.value(itemName);
}

QStringList MainMenu::itemNames() const {
    // Keys come back in hash order, not menu order.
    return items.keys();
}

void MainMenu::attach(const QString& itemName, std::function<void()> handler) {
    // A name with no item is ignored without any error.
    if (QAction* a = item(itemName))
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MainMenu::disableManualItems() {
    // Every call resets each item to its flag, re-enabling automatic items and disabling all the
    // others.
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        it.value()->setEnabled(automatic.value(it.key()));
}

} // namespace kv
