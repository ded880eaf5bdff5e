/*
 * Exercises the file list of the Online Media page, where selection and check boxes are kept
 * equal. A click on a cell or a shift-click sets both, a click on a check box toggles one row and
 * adds it to or drops it from the selection, and the All and None buttons change every row with
 * one signal. The fixture fills six rows and counts checkedChanged signals. A last test sorts a
 * model by number and by tag without any window.
 */
#include "support/WindowFixture.h"

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

using namespace kv;

namespace {

class CheckListTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window->show();
        window->showPage(1);
        ListRows rows;
        // Six rows, F0.mxf to F5.mxf, none checked, each with a second-cell tag from /V/F0 to
        // /V/F5.
        for (int i = 0; i < 6; ++i)
            rows << row({"F" + QString::number(i) + ".mxf", "100", "d"}, false,
                        {"", "/V/F" + QString::number(i)});
        files().setRows(rows);
        view()->header()->resizeSection(1, 70);
        // The counter is reset after the rows are set, so only signals from the test's own actions
        // count.
        changes = 0;
        QObject::connect(&files(), &CheckListModel::checkedChanged, [this] { ++changes; });
    }
    CheckListModel& files() { return list(ListId::Files); }
    CheckListView* view() { return window->listView(ListId::Files); }
    QPoint cellCentre(int r, int column = 1) {
        return view()->visualRect(files().index(r, column)).center();
    }
    QPoint checkBoxOf(int r) {
        const QRect cell = view()->visualRect(files().index(r, 0));
        // The point 10 px in from the left of column 0, at mid-height, is where the click aims to
        // hit the row's check box.
        return QPoint(cell.left() + 10, cell.center().y());
    }
    QVector<bool> checked() { return files().checkedFlags(); }
    QVector<bool> selected() {
        QVector<bool> out(files().count());
        for (int r = 0; r < files().count(); ++r)
            out[r] = view()->selectionModel()->isRowSelected(r, {});
        return out;
    }
    int changes = 0;
};

TEST_F(CheckListTest, ClickingACheckBoxTogglesOnlyThatRowAndSelectsIt) {
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(1));
    // Clicking row 3's box keeps row 1 checked and selected, whereas a plain click on a cell
    // replaces the selection.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, checkBoxOf(3));
    EXPECT_EQ(checked(), (QVector<bool>{false, true, false, true, false, false}));
    EXPECT_EQ(selected(), checked());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, checkBoxOf(3));
    EXPECT_EQ(checked(), (QVector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(selected(), checked());
}

TEST_F(CheckListTest, SelectingRowsChecksExactlyThoseRows) {
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(1));
    // The shift-click extends the selection from row 1 to row 4, so rows 1 to 4 end up checked.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(4));
    EXPECT_EQ(checked(), (QVector<bool>{false, true, true, true, true, false}));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(5));
    EXPECT_EQ(checked(), (QVector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(selected(), checked());
}

TEST_F(CheckListTest, AllAndNoneChangeEveryRowWithOneChange) {
    QTest::mouseClick(window->control<QToolButton>("btnAllFiles"), Qt::LeftButton);
    EXPECT_EQ(checked(), QVector<bool>(6, true));
    EXPECT_EQ(selected(), checked());
    EXPECT_EQ(changes, 1);
    // ffSelectFld shows how many files are checked.
    EXPECT_EQ(window->labelText("ffSelectFld"), "6");
    QTest::mouseClick(window->control<QToolButton>("btnNoFiles"), Qt::LeftButton);
    EXPECT_EQ(checked(), QVector<bool>(6, false));
    EXPECT_EQ(selected(), checked());
    EXPECT_EQ(changes, 2);
}

TEST_F(CheckListTest, SelectionAndCheckBoxesCanBeCopiedEitherWay) {
    // With the selection model's signals blocked, row 2 is selected without being checked, so only
    // ListCheckSelected can copy it across.
    view()->selectionModel()->blockSignals(true);
    view()->selectionModel()->select(files().index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view()->selectionModel()->blockSignals(false);
    window->ListCheckSelected(ListId::Files);
    EXPECT_EQ(checked(), (QVector<bool>{false, false, true, false, false, false}));

    // Likewise, checking row 4 with the model's signals blocked leaves the selection alone until
    // ListSelectChecked copies it; row 2 stays selected.
    files().blockSignals(true);
    files().setChecked(4, true);
    files().blockSignals(false);
    window->ListSelectChecked(ListId::Files);
    EXPECT_EQ(selected(), (QVector<bool>{false, false, true, false, true, false}));
}

TEST_F(CheckListTest, RowsAlternateFromTheLightShade) {
    const QImage image = view()->viewport()->grab().toImage();
    const int x = view()->visualRect(files().index(0, 2)).center().x() + 20;
    auto colourAt = [&](int r) {
        const QRect rect = view()->visualRect(files().index(r, 2));
        // Samples 3 px in from the right edge of each column 2 cell, scaled by the image's device
        // pixel ratio because grab returns device pixels.
        return image.pixelColor(QPoint(rect.right() - 3, rect.center().y()) *
                                image.devicePixelRatio());
    };
    Q_UNUSED(x);
    EXPECT_EQ(colourAt(0), QColor(0xF1, 0xF5, 0xF9));
    EXPECT_EQ(colourAt(1), QColor(Qt::white));
    EXPECT_EQ(colourAt(2), QColor(0xF1, 0xF5, 0xF9));
}

TEST(CheckListModelSort, NumbersSortAtFullWidthAndDatesByTheirTag) {
    CheckListModel model("FileList", {"Media File", "Size", "Date"});
    model.setSortKind(1, CheckListModel::SortKind::Number);
    model.setSortKind(2, CheckListModel::SortKind::TagNumber);
    model.setRows({
        ListRow{{"a", "5368709120", "1/2/25"}, {"", "", "1735776000"}, false},
        ListRow{{"b", "900", "12/31/24"}, {"", "", "1735603200"}, true},
        ListRow{{"c", "3072", "1/1/26"}, {"", "", "1767225600"}, false},
        ListRow{{"d", "18446744073709551615", "1/1/70"}, {"", "", "-5"}, false},
    });
    auto order = [&] {
        QString s;
        for (int r = 0; r < model.count(); ++r)
            s += model.row(r).cell(0);
        return s;
    };
    // Sizes compare as 64-bit numbers: 900 < 3072 < 5368709120 < 18446744073709551615 gives b c a
    // d, where a text comparison would give d c a b.
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(order(), "bcad");
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(order(), "dacb");
    // Dates sort by their tags, not their texts: -5 < 1735603200 < 1735776000 < 1767225600 gives d
    // b a c.
    model.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(order(), "dbac");
    EXPECT_TRUE(model.isChecked(1)) << "check flags travel with their rows";
    EXPECT_EQ(model.row(1).cell(0), "b");
    // The expected sum is worked out in unsigned long long, so it wraps modulo 2^64 as a 64-bit
    // total does.
    EXPECT_EQ(model.sumColumn(1, false), 900ull + 3072 + 5368709120ull + 18446744073709551615ull);
}

} // namespace
