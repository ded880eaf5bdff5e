/*
 * Drives the window's project, file and media folder lists and checks what a user sees. It covers
 * heading clicks that sort sizes, counts and dates by value, rows set or appended under a sorted
 * heading, and the count and size labels. It also covers a project check that lists its files
 * after a deferral, tooltips on cut cells and a date column wide enough for a long locale format.
 * Each test fills lists with setRows or appendRows, acts through clicks or window calls, then
 * reads cells back through column() and labels through label(). LongDates swaps the default locale
 * in prepare and restores it after teardown.
 */
#include "support/TempTree.h"
#include "support/WindowFixture.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace kv;

namespace {

class ProjectFileLists : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Showing the window gives the headers and views real geometry, which the header clicks
        // and visualRect calls below depend on.
        window->show();
    }
    void clickHeading(ListId id, int column) {
        // Clicks the middle of the section. sectionViewportPosition is in viewport coordinates, so
        // the point still lands on the section when the header is scrolled; the y is half the
        // header's height.
        QHeaderView* h = window->listView(id)->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                                 h->height() / 2));
    }
    // Reads one column of every row at the given role. DisplayRole gives the shown text such as "3
    // KB", and EditRole gives the stored value, such as the byte count checked in the first test.
    QStringList column(ListId id, int c, int role = Qt::DisplayRole) {
        QStringList out;
        const CheckListModel& m = list(id);
        for (int r = 0; r < m.count(); ++r)
            out << m.data(m.index(r, c), role).toString();
        return out;
    }
    void click(const char* button) {
        QTest::mouseClick(window->control<QToolButton>(button), Qt::LeftButton);
    }
    QString label(const char* name) { return window->labelText(QString::fromLatin1(name)); }
};

TEST_F(ProjectFileLists, HeadingsSortSizesCountsAndDatesAsNumbers) {
    window->showPage(1);
    list(ListId::Projects)
        .setRows({row({"Ten", "10", "5368709120"}), row({"Nine", "9", "900"}),
                  row({"Hundred", "100", "3072"})});
    // The first click sorts ascending and the second descending, both by value: 9, 10, 100, where
    // text order would give 10, 100, 9.
    clickHeading(ListId::Projects, 1);
    EXPECT_EQ(column(ListId::Projects, 1), (QStringList{"9", "10", "100"}));
    clickHeading(ListId::Projects, 1);
    EXPECT_EQ(column(ListId::Projects, 1), (QStringList{"100", "10", "9"}));
    // Sizes sort by their bytes: 900, then 3072 (3 × 1024, shown as 3 KB), then 5368709120 (5 ×
    // 1024³, shown as 5 GB).
    clickHeading(ListId::Projects, 2);
    EXPECT_EQ(column(ListId::Projects, 2), (QStringList{"900 bytes", "3 KB", "5 GB"}));

    // Dates sort by the seconds in their tag, not by their text.
    list(ListId::Files)
        .setRows({row({"c.mxf", "5368709120", "1/2/25"}, false, {"", "/V/c", "1735776000"}),
                  row({"a.mxf", "900", "12/31/24"}, true, {"", "/V/a", "1735603200"}),
                  row({"b.mxf", "3072", "1/1/26"}, false, {"", "/V/b", "1767225600"}),
                  row({"d.mxf", "4294967296", "1/1/70"}, false, {"", "/V/d", "-86400"})});
    clickHeading(ListId::Files, 1);
    // 4294967296 is 4 × 1024³, so 4 GB sits between 3 KB and 5 GB.
    EXPECT_EQ(column(ListId::Files, 1), (QStringList{"900 bytes", "3 KB", "4 GB", "5 GB"}));
    clickHeading(ListId::Files, 2);
    // Tag seconds -86400 < 1735603200 < 1735776000 < 1767225600 give the order d, a, c, b, which
    // is not the order of the date strings' text.
    EXPECT_EQ(column(ListId::Files, 0), (QStringList{"d.mxf", "a.mxf", "c.mxf", "b.mxf"}));
    EXPECT_EQ(column(ListId::Files, 1, Qt::EditRole),
              (QStringList{"4294967296", "900", "5368709120", "3072"}))
        << "the cells keep their byte counts";
    // a.mxf was the only row set checked; after the sort it is row 1, and its check flag moved
    // there with it.
    EXPECT_EQ(list(ListId::Files).checkedFlags(), (QVector<bool>{false, true, false, false}));
    EXPECT_TRUE(window->listView(ListId::Files)->selectionModel()->isRowSelected(1, {}))
        << "the selection travels with the check box";
}

// A list rebuilt or added to under a heading that shows a sort order comes in that order,
// the media folder list too.
TEST_F(ProjectFileLists, RowsRebuiltOrAddedUnderASortedHeadingComeSorted) {
    window->showPage(1);
    list(ListId::Files).setRows({row({"b.mxf", "3072", "d"}), row({"a.mxf", "900", "d"})});
    clickHeading(ListId::Files, 1);
    clickHeading(ListId::Files, 1); // largest first
    // Replacing the rows keeps the descending size order of the heading: y (5368709120), then z
    // (4096), then x (10). y was set checked and ends up selected at row 0.
    list(ListId::Files)
        .setRows({row({"x.mxf", "10", "d"}), row({"y.mxf", "5368709120", "d"}, true),
                  row({"z.mxf", "4096", "d"})});
    EXPECT_EQ(column(ListId::Files, 0), (QStringList{"y.mxf", "z.mxf", "x.mxf"}));
    EXPECT_TRUE(window->listView(ListId::Files)->selectionModel()->isRowSelected(0, {}));
    // 100000 bytes falls between y's and z's sizes, so the appended row belongs at index 1. The
    // test waits for that rather than reading it at once.
    list(ListId::Files).appendRows({row({"w.mxf", "100000", "d"})});
    ASSERT_TRUE(test::waitFor([&] { return column(ListId::Files, 0).at(1) == "w.mxf"; }));

    window->showPage(0);
    list(ListId::MediaFolders).setRows({row({"/V/b/", "/V/ob/"}), row({"/V/a/", "/V/oa/"})});
    clickHeading(ListId::MediaFolders, 0);
    EXPECT_EQ(column(ListId::MediaFolders, 0), (QStringList{"/V/a/", "/V/b/"}));
    // '0' sorts before 'a', so the appended /V/0/ belongs at the top of the ascending list.
    list(ListId::MediaFolders).appendRows({row({"/V/0/", "/V/o0/"})});
    ASSERT_TRUE(test::waitFor([&] { return column(ListId::MediaFolders, 0).at(0) == "/V/0/"; }));
}

TEST_F(ProjectFileLists, TheTwelveLabelsShowCountsAndSizesAndCheckingProjectsLeavesTotals) {
    window->showPage(1);
    list(ListId::Projects)
        .setRows({row({"A", "1200", "1073741824"}), row({"B", "34", "536870912"}),
                  row({"C", "0", "0"})});
    list(ListId::Files)
        .setRows({row({"a.mxf", "900", "d"}), row({"b.mxf", "3072", "d"}, true),
                  row({"c.mxf", "1048576", "d"})});
    // 1200 + 34 + 0 files give "1,234". 1073741824 + 536870912 bytes give 1610612736, shown as 1.5
    // GB. Only b.mxf is checked, so its 3072 bytes show as 3 KB.
    window->doOnlineTotals();
    EXPECT_EQ(label("pjFoundFld"), "3");
    EXPECT_EQ(label("TotalFilesFld"), "1,234");
    EXPECT_EQ(label("TotalSizeFld"), "1.5 GB");
    EXPECT_EQ(label("SizeSelectedFld"), "3 KB");

    // Checking all or no projects changes only the selected count; the found count, total files
    // and total size stay as computed.
    click("btnAllProjects");
    EXPECT_EQ(label("pjSelectFld"), "3");
    EXPECT_EQ(label("pjFoundFld"), "3");
    EXPECT_EQ(label("TotalFilesFld"), "1,234");
    EXPECT_EQ(label("TotalSizeFld"), "1.5 GB");
    click("btnNoProjects");
    EXPECT_EQ(label("pjSelectFld"), "0");
    EXPECT_EQ(label("TotalFilesFld"), "1,234");

    // With all three files checked, the selected size is 900 + 3072 + 1048576 bytes.
    click("btnAllFiles");
    EXPECT_EQ(label("ffSelectFld"), "3");
    EXPECT_EQ(label("SizeSelectedFld"), "1.00 MB"); // 1,052,548 bytes, cut to two places
    click("btnNoFiles");
    EXPECT_EQ(label("ffSelectFld"), "0");
    EXPECT_EQ(label("SizeSelectedFld"), "0 bytes");

    window->showPage(2);
    list(ListId::OfflineProjects)
        .setRows({row({"X", "2", "5368709120"}, true), row({"Y", "1", "900"})});
    list(ListId::OfflineFiles)
        .setRows({row({"x1.mxf", "5368709120", "d"}, true), row({"x2.mxf", "4096", "d"})});
    // X's 5368709120 bytes plus Y's 900 are not a whole number of GB, so the total shows two
    // places. The one checked file, x1.mxf, is exactly 5 × 1024³ bytes and shows none.
    window->UpdateTotals();
    EXPECT_EQ(label("opjFoundFld"), "2");
    EXPECT_EQ(label("opjSelectFld"), "1");
    EXPECT_EQ(label("ofTotalFld"), "3");
    EXPECT_EQ(label("TotalSizeOffFld"), "5.00 GB"); // 900 bytes over 5 GB
    EXPECT_EQ(label("ofSelectFld"), "1");
    EXPECT_EQ(label("OffSizeSelectedFld"), "5 GB");
    // The model's selectedFilesTotalBytes, read with load(), follows the offline file checks:
    // 5368709120 for x1.mxf, 4096 more once both are checked, and 0 when none are.
    EXPECT_EQ(model().selectedFilesTotalBytes.load(), 5368709120ull);
    click("btnAllOfflineFiles");
    EXPECT_EQ(label("ofSelectFld"), "2");
    EXPECT_EQ(model().selectedFilesTotalBytes.load(), 5368709120ull + 4096);
    click("btnNoOfflineFiles");
    EXPECT_EQ(label("OffSizeSelectedFld"), "0 bytes");
    EXPECT_EQ(model().selectedFilesTotalBytes.load(), 0u);

    // Emptying the offline projects list and recounting brings the offline totals to zero.
    list(ListId::OfflineProjects).clear();
    window->doOfflineTotals();
    EXPECT_EQ(label("ofTotalFld"), "0") << "a zero total shows as 0";
    EXPECT_EQ(label("TotalSizeOffFld"), "0 bytes");
    EXPECT_EQ(label("opjFoundFld"), "0");
}

TEST_F(ProjectFileLists, CheckingAProjectListsItsFilesAfterTheDeferral) {
    // Three real files of 1, 2 and 3 KB are written, each recorded in a fresh FileDict under
    // project P with a length of 4096. The sizes expected below are those of the files on disk,
    // not the 4096 in each record.
    test::TempTree tree;
    model().files = std::make_shared<FileDict>();
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("A%1.mxf").arg(i);
        const QString path = tree.file(name, QByteArray(1024 * (i + 1), 'x'));
        auto record = std::make_shared<FileInfoCache>();
        record->length = 4096;
        record->name = name;
        record->path = path;
        record->projectName = "P";
        model().files->insert(path, record);
    }
    window->showPage(1);
    list(ListId::Projects).setRows({row({"P", "3", "12288"}), row({"Q", "0", "0"})});
    // Clicking the middle of row 0's second cell checks project P, as pjSelectFld then shows 1.
    QTest::mouseClick(window->listView(ListId::Projects)->viewport(), Qt::LeftButton, {},
                      window->listView(ListId::Projects)
                          ->visualRect(list(ListId::Projects).index(0, 1))
                          .center());
    EXPECT_EQ(label("pjSelectFld"), "1");
    // The file rows arrive later, so the test waits for three rows and then for the workers to
    // stop before it reads sizes and labels.
    ASSERT_TRUE(test::waitFor([&] { return list(ListId::Files).count() == 3; }));
    ASSERT_TRUE(test::waitFor([&] { return model().runningWorkers() == 0; }));
    EXPECT_EQ(column(ListId::Files, 1), (QStringList{"1 KB", "2 KB", "3 KB"}));
    EXPECT_EQ(list(ListId::Files).checkedCount(), 3);
    EXPECT_EQ(label("ffSelectFld"), "3");
    // 1 + 2 + 3 KB of checked files give 6 KB.
    EXPECT_EQ(label("SizeSelectedFld"), "6 KB");
    EXPECT_EQ(label("TotalFilesFld"), "3");
    EXPECT_TRUE(window->findControl("FileList")->isEnabled());
}

// The media folder list sorts by its heading too, and starts in the order of the search.
TEST_F(ProjectFileLists, TheMediaFolderListSortsByItsHeading) {
    window->showPage(0);
    list(ListId::MediaFolders)
        .setRows({row({"/V/b/Avid MediaFiles/MXF/1/"}), row({"/V/a/OMFI MediaFiles/"}),
                  row({"/V/c/Avid MediaFiles/MXF/2/"})});
    // Before any heading click, the rows keep the order given, with b first.
    EXPECT_EQ(column(ListId::MediaFolders, 0).first(), "/V/b/Avid MediaFiles/MXF/1/");
    clickHeading(ListId::MediaFolders, 0);
    EXPECT_EQ(column(ListId::MediaFolders, 0),
              (QStringList{"/V/a/OMFI MediaFiles/", "/V/b/Avid MediaFiles/MXF/1/",
                           "/V/c/Avid MediaFiles/MXF/2/"}));
    clickHeading(ListId::MediaFolders, 0);
    EXPECT_EQ(column(ListId::MediaFolders, 0).first(), "/V/c/Avid MediaFiles/MXF/2/");
}

// A cell whose text is cut shows it whole as a tooltip; a cell shown whole has none.
TEST_F(ProjectFileLists, ACutCellShowsItsWholeTextAsATooltip) {
    window->showPage(1);
    const QString longName = QStringLiteral("A name far too long for the column of a file list "
                                            "however wide the window is drawn, V1.mxf");
    list(ListId::Files)
        .setRows({row({longName, "900", "1/2/25"}, false, {"", "/V/long", "1735776000"}),
                  row({"a.mxf", "900", "1/2/25"}, false, {"", "/V/a", "1735776000"})});
    // Letting events run lets the view lay out, so visualRect returns the cells' real positions.
    QCoreApplication::processEvents();
    CheckListView* view = window->listView(ListId::Files);
    const auto tooltipAt = [view](int r) {
        const QRect cell = view->visualRect(view->model()->index(r, 0));
        const QPoint at = cell.center();
        // The tooltip help event goes straight to the viewport at the cell's centre, standing in
        // for a hover there.
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        // A tooltip goes away a moment after it is hidden: the event's answer tells.
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(0), longName);
    EXPECT_EQ(tooltipAt(1), QString());
    // Hiding the tooltip keeps it from lingering into the next test.
    QToolTip::hideText();
}

// The "Date" column holds the locale's short dates whole, however long its format makes them.
class LongDates : public ProjectFileLists {
protected:
    void prepare(AppCore&) override {
        // Keeps the locale in force before the change so TearDown can restore it; setDefault
        // changes what every later default-constructed QLocale returns.
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary)); // "2028. 01. 28."
    }
    void TearDown() override {
        // The base teardown runs first, so the default locale is still Hungarian while it runs.
        ProjectFileLists::TearDown();
        QLocale::setDefault(previous);
    }
    QLocale previous;
};

TEST_F(LongDates, TheDateColumnHoldsTheLocalesShortDatesWhole) {
    window->showPage(1);
    CheckListView* view = window->listView(ListId::Files);
    int widest = 0;
    // Measures the short date for the 28th of each month of 2028 in the view's font, keeping the
    // largest advance in widest.
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(QLocale().toString(
                                      QDate(2028, month, 28), QLocale::ShortFormat)));
    // This guard makes sure the locale really yields dates wider than 70 pixels, so that the check
    // below tests a long format.
    ASSERT_GT(widest, 70) << "a locale whose short dates need more than the designed width";
    // Section 2 is the Date column; it must be at least as wide as the widest date.
    EXPECT_GE(view->header()->sectionSize(2), widest);
}

} // namespace
