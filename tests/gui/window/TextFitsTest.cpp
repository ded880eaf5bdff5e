// The window's three pages and the two dialogs rendered at 9, 10 and 11 pt, in a dark
// palette, and (in a second run of this program) at a scale factor of 2: every label's and
// button's text fits its control at the window's designed size, and the lists' rows, the
// console and the labels keep their text readable on their background. Screenshots of each
// go into the test output.

#include "gui/dialogs/FitToFont.h"
#include "gui/dialogs/dlgFilters.h"
#include "gui/dialogs/dlgPreferences.h"
#include "gui/window/ConsoleView.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace kv;

namespace {

double luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours (1 to 21); readable text needs 4.5.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // For example, #EEEEEE text has a luminance of about 0.855 and a #1E1E1E base about 0.013, so
    // (0.905) / (0.063) gives a ratio of about 14.4. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark palette for the dark runs: light text on dark window, base and button colours, with
// disabled text set to a mid grey.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    p.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x2F, 0x65, 0xCA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    return p;
}

// name tags the failure trace and the screenshot files, points is the application font size, and
// dark picks darkPalette over the style's standard palette.
struct Config {
    const char* name;
    int points;
    bool dark;
};

class TextFits : public test::WindowFixture {
protected:
    // The base SetUp is not called here; open() calls it once per Config, after the font and
    // palette are set. Message boxes are recorded, and the application's font and palette are kept
    // for TearDown.
    void SetUp() override {
        MessageBox::setRecording(true);
        savedFont = QApplication::font();
        savedPalette = QApplication::palette();
    }
    void TearDown() override {
        // The window is dropped before app, and then the saved font and palette are put back for
        // later tests.
        window.reset();
        app.reset();
        QApplication::setFont(savedFont);
        QApplication::setPalette(savedPalette);
    }
    // A window made for the font and palette, with rows in every list and long texts.
    void open(const Config& c) {
        // The old window is dropped before the font and palette change, so the new one is built
        // with them.
        window.reset();
        QFont f = savedFont;
        f.setPointSize(c.points);
        QApplication::setFont(f);
        QApplication::setPalette(c.dark ? darkPalette() : QApplication::style()->standardPalette());
        WindowFixture::SetUp();
        const QString a = "/media/edit/Media A/";
        list(ListId::Volumes)
            .setRows({row({"Media A", "38.50"}, true), row({"Backup", "9.10"}),
                      row({"Archive", "71.00"})});
        ListRows folders;
        // Thirty folder rows, every third one checked (i = 0, 3, …, 27, so ten rows).
        for (int i = 0; i < 30; ++i)
            folders << row({a + "Avid MediaFiles/MXF/" + QString::number(i) + "/",
                            a + "Kelvara Offline/Avid MediaFiles/MXF/" + QString::number(i) + "/"},
                           i % 3 == 0);
        list(ListId::MediaFolders).setRows(folders);
        for (ListId id : {ListId::Projects, ListId::OfflineProjects})
            list(id).setRows({row({"Tidewater (Director's Cut)", "1288", "902435868672"}, true),
                              row({"Harbour Lights", "412", "183572938752"}),
                              row({"Northern Line Promo", "96", "21474836480"})});
        for (ListId id : {ListId::Files, ListId::OfflineFiles})
            list(id).setRows({row({"A001C003_230415_R1ZK.V1.mxf", "1073741824", "12/31/2024"}, true,
                                  {"", "/V/a", "1735603200"}),
                              row({"A001C003_230415_R1ZK.A1.mxf", "48234496", "12/31/2024"}, false,
                                  {"", "/V/b", "1735603200"}),
                              row({"A001C003_230415_R1ZK.A2.mxf", "48234496", "12/31/2024"}, false,
                                  {"", "/V/c", "1735603200"})});
        // "1023.99 GB" and "999,999" stand for the longest texts these size and count labels are
        // expected to hold.
        for (const char* l :
             {"SizeSelectedFld", "TotalSizeFld", "OffSizeSelectedFld", "TotalSizeOffFld"})
            window->setLabelText(l, "1023.99 GB");
        for (const char* l : {"TotalFilesFld", "ofTotalFld"})
            window->setLabelText(l, "999,999");
        // Two progress events give the console two lines; expectReadable skips views with fewer
        // than two rows.
        for (const char* f : {"A001C003_230415_R1ZK.V1.mxf", "A001C003_230415_R1ZK.A1.mxf"})
            model().progress.progressEvent(QString("Moved: ") + f, QString("/V/") + f);
        model().dirtyOnline = false;
        model().dirtyOffline = false;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // At the window's designed size for its font; the console then adds to its height.
        // (It opens at the stored or default bounds: the designed width, 450 high.)
        EXPECT_EQ(window->contentSize().width(), window->designedContentSize().width());
        EXPECT_GE(window->contentSize().height(), window->designedContentSize().height());
        // Opening the console adds its height, and processing events lets the layout settle before
        // the checks.
        QTest::mouseClick(window->control<QToolButton>("discloseConsole"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Every visible label and button of the widget has room for its text.
    void expectTextsFit(QWidget* top, const QString& where) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // Widgets hidden under top, or not shown on screen, are skipped.
            if (!w->isVisibleTo(top) || !w->isVisible())
                continue;
            const QFontMetrics fm = w->fontMetrics();
            const QString what = where + " " + w->objectName();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->text().isEmpty())
                    continue;
                EXPECT_LE(fm.horizontalAdvance(label->text()), label->contentsRect().width())
                    << what.toStdString() << " \"" << label->text().toStdString() << "\"";
                EXPECT_LE(fm.height(), label->contentsRect().height()) << what.toStdString();
            } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
                // For a check box, the width its size hint asks for, box and text together, must
                // fit.
                EXPECT_LE(check->sizeHint().width(), check->width()) << what.toStdString();
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                // A push button's text needs the style's button margin on both sides, and its
                // height leaves 2 pixels spare.
                const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
                EXPECT_LE(fm.horizontalAdvance(button->text()) + 2 * margin, button->width())
                    << what.toStdString() << " \"" << button->text().toStdString() << "\"";
                EXPECT_LE(fm.height(), button->height() - 2) << what.toStdString();
            } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
                // Tool buttons with no text are skipped; one with text needs 4 pixels beyond the
                // text's advance.
                if (tool->text().isEmpty())
                    continue;
                EXPECT_LE(fm.horizontalAdvance(tool->text()) + 4, tool->width())
                    << what.toStdString() << " \"" << tool->text().toStdString() << "\"";
                EXPECT_LE(fm.height(), tool->height()) << what.toStdString();
            }
        }
    }

    // The labels' text, and the text of the list rows and console lines on their background
    // (sampled at the row's right end, clear of the text), contrast enough to be read.
    void expectReadable(const QString& where) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // Disabled labels are skipped, since they use the grey disabled text colour.
            if (!label->isVisible() || !label->isEnabled() || label->text().isEmpty())
                continue;
            const QPalette p = label->palette();
            EXPECT_GE(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 4.5)
                << (where + " " + label->objectName()).toStdString();
        }
        QList<QAbstractItemView*> views;
        for (CheckListView* v : window->findChildren<CheckListView*>())
            views << v;
        views << window->consoleView();
        for (QAbstractItemView* view : views) {
            // Views that are hidden or have fewer than two rows are skipped, so at most two rows
            // per view are sampled.
            if (!view->isVisible() || view->model()->rowCount() < 2)
                continue;
            const QImage shot = view->viewport()->grab().toImage();
            // An even and an odd row that are not selected: the selection is the platform's.
            int checkedRows = 0;
            // Up to two unselected rows are taken. Once one is taken, even rows are skipped, so
            // with rows 0 and 1 unselected, rows 0 and 1 are sampled.
            for (int r = 0; r < view->model()->rowCount() && checkedRows < 2; ++r) {
                const QModelIndex index = view->model()->index(r, 0);
                const bool selected = view->selectionModel()->isSelected(index);
                if (selected || (checkedRows == 1 && r % 2 == 0))
                    continue;
                ++checkedRows;
                const QRect rect = view->visualRect(index);
                // The pixel 3 points in from the viewport's right edge at the row's centre line is
                // scaled by the image's device pixel ratio, because the grab is in device pixels.
                const QColor background =
                    shot.pixelColor(QPoint(view->viewport()->width() - 3, rect.center().y()) *
                                    shot.devicePixelRatio());
                const QColor text =
                    view->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
                EXPECT_GE(contrast(text, background), 4.5)
                    << (where + " " + view->objectName()).toStdString() << " row " << r
                    << " background " << background.name().toStdString();
            }
        }
    }

    void checkEverything(const Config& c) {
        // SCOPED_TRACE puts the config's name on every failure inside this call.
        SCOPED_TRACE(c.name);
        open(c);
        const double scale = window->devicePixelRatio();
        // Appending "-scale2" when the pixel ratio is above 1 keeps the scaled run's screenshots
        // from overwriting those of the normal run.
        const QString tag = QString::fromLatin1(c.name) + (scale > 1 ? "-scale2" : "");
        for (int page = 0; page < 3; ++page) {
            // The flags are cleared again before each page, so showing it shows the rows set in
            // open() instead of scanning.
            model().dirtyOnline = false; // no scan: the page shows the rows above
            model().dirtyOffline = false;
            window->showPage(page);
            QCoreApplication::processEvents();
            const QString where = tag + " page " + QString::number(page);
            expectTextsFit(window.get(), where);
            expectReadable(where);
            window->grab().save(test::outputDir() + "/fit-" + tag + "-page" +
                                QString::number(page) + ".png");
        }
        // The filters and preferences dialogs get the same text-fit check and screenshot, and each
        // is cancelled afterwards.
        window->btnFilters_Action();
        auto* filters = window->findChild<dlgFilters*>();
        ASSERT_TRUE(filters);
        QCoreApplication::processEvents();
        expectTextsFit(filters, tag + " filters");
        filters->grab().save(test::outputDir() + "/fit-" + tag + "-filters.png");
        filters->btnCancel_Action();
        auto* prefs = new dlgPreferences(*app, {}, window.get());
        prefs->open();
        QCoreApplication::processEvents();
        expectTextsFit(prefs, tag + " preferences");
        prefs->grab().save(test::outputDir() + "/fit-" + tag + "-preferences.png");
        prefs->btnCancel_Action();
    }

    QFont savedFont;
    QPalette savedPalette;
};

TEST_F(TextFits, AtNineTenAndElevenPointsAndInADarkPalette) {
    // Five configurations: 9, 10 and 11 pt in the standard palette, then 9 and 11 pt in the dark
    // one.
    for (const Config& c :
         {Config{"9pt", 9, false}, Config{"10pt", 10, false}, Config{"11pt", 11, false},
          Config{"dark", 9, true}, Config{"dark-11pt", 11, true}})
        checkEverything(c);
}

// The same in a run of this program at a scale factor of 2.
TEST(TextFitsScaled, AtAScaleFactorOfTwo) {
    // The child run started below has QT_SCALE_FACTOR=2 and skips this test, so it does not start
    // another run itself.
    if (qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2)
        GTEST_SKIP() << "this is the run at scale factor 2";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The same program is run again with only the TextFits test selected. Output channels are
    // merged so any failure text reaches the message below.
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=TextFits.AtNineTenAndElevenPointsAndInADarkPalette"});
    // The run may take up to 300000 ms (five minutes).
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // Besides a zero exit code, the child's output must report one passed test, which shows the
    // filtered test ran and was not skipped.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
