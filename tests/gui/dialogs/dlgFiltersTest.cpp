/*
 * Drives the File Filters dialog on a test window and checks what it writes to the preferences.
 * Ticks and texts that are in force go to the "Filters" section only on OK. The "File Filters"
 * section records the dialog's last edited state, even after a cancel. A reopened dialog follows
 * "Filters", not that record. Closed dialogs are deleted later, so tests call flush before opening
 * a new one.
 */
#include "gui/dialogs/dlgFilters.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;

namespace {

class FiltersDialog : public test::WindowFixture {
protected:
    // Opens through the window's button action, the same path as a click, and returns the dialog
    // it created.
    dlgFilters* open() {
        window->btnFilters_Action();
        auto* d = window->findChild<dlgFilters*>();
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Drops the closed dialog, so that the next opening creates a new one.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QCheckBox* box(dlgFilters* d, const char* name) {
        return d->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    QLineEdit* field(dlgFilters* d, const char* name) {
        return d->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QString pref(const char* section, const char* key) {
        return app->getPref(QString::fromLatin1(section), QString::fromLatin1(key), "<none>");
    }
};

// Fixed size, window modal, parented to the main window and without a close button, so only OK or
// Cancel can close it.
TEST_F(FiltersDialog, OpensAsAFixedWindowModalSheetWithEverythingOffAndItsFocusOrder) {
    window->show();
    dlgFilters* d = open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "File Filters");
    EXPECT_EQ(d->size(), QSize(360, 250));
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "not resizable";
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_EQ(d->parentWidget(), window.get());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint) << "left only by its buttons";

    for (const char* name : {"chkVideo", "chkAudio", "chkInclude", "chkSkip"})
        EXPECT_FALSE(box(d, name)->isChecked()) << name;
    EXPECT_EQ(field(d, "edtInclude")->text(), "");
    EXPECT_EQ(field(d, "edtSkip")->text(), "");
    EXPECT_EQ(box(d, "chkInclude")->geometry(), QRect(20, 78, 320, 20));
    EXPECT_EQ(field(d, "edtSkip")->geometry(), QRect(50, 176, 290, 22));
    EXPECT_TRUE(d->findChild<QPushButton*>("btnOK")->isDefault());

    QStringList order;
    QWidget* w = box(d, "chkInclude");
    // Walks the focus chain from chkInclude and skips widgets that cannot take Tab focus,
    // collecting the next eight names in Tab order.
    for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{"chkInclude", "edtInclude", "chkSkip", "edtSkip", "chkVideo",
                                  "chkAudio", "btnOK", "btnCancel"}));
    d->btnCancel_Action();
}

// A text goes into force only when its box is ticked and the text is not empty; otherwise the
// stored value is "".
TEST_F(FiltersDialog, OkStoresATextOnlyWhenItsBoxIsTickedAndKeepsItAsTyped) {
    dlgFilters* d = open();
    box(d, "chkVideo")->setChecked(true);
    box(d, "chkInclude")->setChecked(true); // ticked, but nothing typed
    field(d, "edtSkip")->setText(" tmp ");  // typed, but not ticked
    d->findChild<QPushButton*>("btnOK")->click();

    // "skipVideo" is "true" because chkVideo was ticked.
    EXPECT_EQ(pref("Filters", "skipVideo"), "true");
    EXPECT_EQ(pref("Filters", "skipAudio"), "false");
    EXPECT_EQ(pref("Filters", "include"), "");
    EXPECT_EQ(pref("Filters", "skip"), "");
    // The record keeps the raw state: the include box ticked, and the skip text exactly as typed,
    // spaces included.
    EXPECT_EQ(pref("File Filters", "IncludeByName"), "true");
    EXPECT_EQ(pref("File Filters", "SkipByNameText"), " tmp ");
    // OK starts the deferred refresh timer and locks the tabs while the page's lists are rebuilt.
    EXPECT_TRUE(window->tmrDeferRefresh.isActive()) << "the page's lists are rebuilt";
    EXPECT_TRUE(window->lockTabs);

    flush();
    d = open();
    // The record says ticked, but the include filter in force is empty, so the box opens unticked.
    EXPECT_FALSE(box(d, "chkInclude")->isChecked()) << "an empty include filter is off";
    EXPECT_EQ(field(d, "edtSkip")->text(), "") << "the settings in force replace the record";
    EXPECT_TRUE(box(d, "chkVideo")->isChecked());
    box(d, "chkSkip")->setChecked(true);
    field(d, "edtSkip")->setText(" tmp ");
    d->btnOK_Action();
    EXPECT_EQ(pref("Filters", "skip"), " tmp ") << "not trimmed";
}

TEST_F(FiltersDialog, CancelAfterEditsLeavesTheFiltersAndRecordsTheEditedState) {
    app->setPref("Filters", "include", "A001");
    dlgFilters* d = open();
    EXPECT_TRUE(box(d, "chkInclude")->isChecked());
    EXPECT_EQ(field(d, "edtInclude")->text(), "A001");
    box(d, "chkInclude")->setChecked(false);
    box(d, "chkAudio")->setChecked(true);
    field(d, "edtInclude")->setText("B002");
    // Escape closes the dialog the same way as Cancel.
    QTest::keyClick(d, Qt::Key_Escape); // the cancel button's key

    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(pref("Filters", "include"), "A001");
    EXPECT_EQ(pref("Filters", "skipAudio"), "<none>");
    // Cancel still writes the edited state into the record.
    EXPECT_EQ(pref("File Filters", "IncludeByName"), "false");
    EXPECT_EQ(pref("File Filters", "IncludeByNameText"), "B002");
    EXPECT_EQ(pref("File Filters", "Audio"), "true");
    EXPECT_FALSE(window->tmrDeferRefresh.isActive());
}

// Only "true", in any case, turns a switch on; "yes", "1" and "" leave it off.
TEST_F(FiltersDialog, SwitchesAreOnOnlyForTrueInAnyCase) {
    for (const char* stored : {"TRUE", "True", "yes", "1", ""}) {
        app->setPref("Filters", "skipAudio", stored);
        app->setPref("File Filters", "Audio", "true"); // the record never wins
        dlgFilters* d = open();
        EXPECT_EQ(box(d, "chkAudio")->isChecked(), QByteArray(stored).toLower() == "true")
            << stored;
        d->btnCancel_Action();
        flush();
    }
}

// The button and the menu item both reach the existing dialog instead of creating a second one.
TEST_F(FiltersDialog, TheButtonAndTheMenuItemOpenTheOneDialog) {
    window->show();
    window->findChild<QPushButton*>("btnFilters")->click();
    dlgFilters* first = window->findChild<dlgFilters*>();
    ASSERT_TRUE(first);
    window->Filters_Action();
    EXPECT_EQ(window->findChildren<dlgFilters*>().size(), 1);
    EXPECT_EQ(window->findChild<dlgFilters*>(), first);
    first->btnCancel_Action();
}

} // namespace
