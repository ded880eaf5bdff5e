/*
 * Tests freeSpacePie, which turns a volume row's free-space text into a drawing for its cell: a
 * black disc, a coloured wedge for the used share and a percent label. The wedge colour is set by
 * two thresholds the caller passes. freeSpaceText makes that text from the free and total sizes.
 * The last test paints a cell through FreeSpacePieDelegate and checks that its pixels agree with
 * the computed pie.
 */
#include "gui/window/FreeSpacePie.h"

#include "core/model/AppCore.h"
#include "gui/window/FreeSpacePieDelegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QColor kRed(255, 0, 0), kYellow(255, 255, 0), kGreen(0, 255, 0);

TEST(FreeSpacePie, TextOfTheFreeColumn) {
    EXPECT_EQ(freeSpaceText(4527, 10000), "45.27");
    EXPECT_EQ(freeSpaceText(1, 3), "33.33");
    EXPECT_EQ(freeSpaceText(0, 500), "0.00");
    EXPECT_EQ(freeSpaceText(500, 500), "100.00");
    EXPECT_EQ(freeSpaceText(0, 0), "") << "a volume of size 0";
    // Multiplying sizes this large by 10000 would not fit in 64 bits, yet the share must still
    // come out as 50.00.
    EXPECT_EQ(freeSpaceText(quint64(1) << 62, quint64(1) << 63), "50.00") << "no overflow";
}

TEST(FreeSpacePie, ColourWedgeAndTextByTheFreeShare) {
    const struct {
        const char* text;
        QColor colour;
        int arcPoints;
        const char* label;
    } cases[] = {
        {"45.27", kGreen, 40, "46%"}, // 39 steps of 5 degrees: 54 % of the turn
        {"9.99", kRed, 65, "10%"},     {"10.00", kYellow, 65, "11%"}, // strictly less than
        {"29.99", kYellow, 51, "30%"}, {"30.00", kGreen, 51, "31%"},
        {"0.00", kRed, 73, "1%"},      {"100.00", kGreen, 1, "100%"}, // never above 100
    };
    // In these cases the label is one more than the whole part of the free share, capped at 100.
    // The wedge is red below the second threshold, yellow below the first and green from the first
    // on. The arc has one point per 5 degree step of the used share, plus its start, so 0.00 gives
    // 72 steps and 73 points, a full turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FreeSpacePie pie = freeSpacePie(QSize(60, 18), QString::fromLatin1(c.text), 30, 10);
        EXPECT_EQ(pie.wedgeColour, c.colour);
        EXPECT_EQ(pie.discColour, QColor(Qt::black));
        ASSERT_EQ(pie.wedge.size(), c.arcPoints + 2) << "the centre, the arc, the centre";
        EXPECT_EQ(pie.wedge.first(), pie.wedge.last());
        EXPECT_EQ(pie.text, QString::fromLatin1(c.label));
    }
}

TEST(FreeSpacePie, GeometryInTheCell) {
    // h 18: diameter 16, radius 8, centre (12.5, 9.5) -> (12, 9).
    const FreeSpacePie pie = freeSpacePie(QSize(60, 18), "0.00", 30, 10);
    EXPECT_EQ(pie.disc, QRect(4, 1, 16, 16));
    EXPECT_EQ(pie.textAnchor, QPoint(56, 14)) << "4 px from the right, baseline 4 px up";
    const QPoint centre(12, 9);
    EXPECT_EQ(pie.wedge.first(), centre);
    EXPECT_EQ(pie.wedge[1], QPoint(12, 1)) << "the arc starts at the top";
    EXPECT_GT(pie.wedge[2].x(), pie.wedge[1].x()) << "and runs clockwise (y down)";
    // Each arc point, leaving out the two centre ends, lies about 8 from the unrounded centre
    // (12.5, 9.5).
    for (int i = 1; i < pie.wedge.size() - 1; ++i) {
        EXPECT_NEAR(std::hypot(pie.wedge[i].x() - 12.5, pie.wedge[i].y() - 9.5), 8.0, 1.5)
            << i; // whole pixels
    }
    // For 0.00 the arc's last point, index 73, is back at the top after 72 steps.
    EXPECT_EQ(pie.wedge[73], QPoint(12, 1)) << "all the way round";

    const FreeSpacePie full = freeSpacePie(QSize(60, 18), "100.00", 30, 10);
    // 100.00 leaves no used share, so the arc is only its starting point.
    EXPECT_EQ(full.wedge, QPolygon({centre, QPoint(12, 1), centre})) << "a line to the top";
}

TEST(FreeSpacePie, AVolumeOfUnknownSizeShowsAGreyDiscAndNoText) {
    const FreeSpacePie pie = freeSpacePie(QSize(60, 18), "", 30, 10);
    // An empty text gives a disc in some colour other than black, and nothing else.
    EXPECT_NE(pie.discColour, QColor(Qt::black));
    EXPECT_TRUE(pie.wedge.isEmpty());
    EXPECT_TRUE(pie.text.isEmpty());
}

TEST(FreeSpacePie, ThresholdsComeFromTheCaller) {
    // 45.27 is below a first threshold of 50, so it is yellow; with a second threshold of 46 it is
    // below that too, so it is red.
    EXPECT_EQ(freeSpacePie(QSize(60, 18), "45.27", 50, 10).wedgeColour, kYellow);
    EXPECT_EQ(freeSpacePie(QSize(60, 18), "45.27", 50, 46).wedgeColour, kRed);
}

// What the volume list draws: the cell painted by its delegate, four times enlarged so that
// the colours inside the pie are clear of its smoothed edges.
TEST(FreeSpacePie, TheVolumeListDrawsTheWedgeOverTheBlackDisc) {
    QTemporaryDir dir;
    AppCore app(dir.filePath("Kelvara3.ini")); // the thresholds 30 and 10
    FreeSpacePieDelegate delegate(app);
    QStandardItemModel model(1, 1);
    const QSize cell(60, 18);
    const struct {
        const char* text;
        QColor wedge;
    } cases[] = {{"45.27", kGreen}, {"9.99", kRed}, {"10.00", kYellow}, {"", QColor()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        model.setData(model.index(0, 0), QString::fromLatin1(c.text));
        QImage image(cell * 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The painter is scaled by 4, so a cell point p lands at pixel p*4, which is where
            // colourAt reads it.
            painter.scale(4, 4);
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), cell);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The same pie computed directly, with the thresholds the delegate is expected to use,
        // gives the points to sample.
        const FreeSpacePie pie = freeSpacePie(cell, QString::fromLatin1(c.text), 30, 10);
        const QPointF centre = QRectF(pie.disc).center();
        auto colourAt = [&](QPointF p) { return QColor(image.pixel((p * 4).toPoint())); };
        if (pie.wedge.isEmpty()) {
            EXPECT_EQ(colourAt(centre + QPointF(2, 2)), pie.discColour) << "the grey disc";
            continue;
        }
        // Half-way out along the middle of the wedge, and half-way out the other way.
        const QPointF middle = pie.wedge[pie.wedge.size() / 2];
        // The wedge is drawn over the black disc, so the mirror point in the free share must show
        // black, and the point towards the middle of the arc shows the wedge colour.
        const QPointF out = (middle - centre) / 2;
        EXPECT_EQ(colourAt(centre + out), c.wedge) << "the used part";
        EXPECT_EQ(colourAt(centre - out), QColor(Qt::black)) << "the free part";
    }
}

} // namespace
