/*
 * Paints each cell of the free-space column as a pie. The styled item panel goes down first with
 * its text removed, then a filled disc, the used-space wedge, an outline and the right-aligned
 * percentage. The thresholds are read from the "Free_Space_Monitor" preferences on every paint, so
 * a changed preference shows at the next repaint. freeSpacePie gives its shapes in cell
 * coordinates, which is why the painter is moved to the cell's top-left.
 */
#include "gui/window/FreeSpacePieDelegate.h"

#include "core/base/NumberText.h"
#include "core/model/AppCore.h"
#include "gui/window/FreeSpacePie.h"
#include "gui/window/RowColours.h"

#include <QApplication>
#include <QPainter>

namespace kv {

FreeSpacePieDelegate::FreeSpacePieDelegate(AppCore& app, QObject* parent)
    : QStyledItemDelegate(parent), app(app) {}

void FreeSpacePieDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The model's text is kept here because the pie is built from it, and the text is cleared so
    // the style draws none under the pie.
    const QString freeText = opt.text;
    // The cell's panel (with the selection highlight), without its text.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QString section = QStringLiteral("Free_Space_Monitor");
    // leadingNumber reads the number at the start of the stored text; with nothing stored the
    // thresholds are 30 and 10 percent free.
    const double yellow = leadingNumber(
        app.getPref(section, QStringLiteral("Yellow_Threshold"), QStringLiteral("30")));
    const double red =
        leadingNumber(app.getPref(section, QStringLiteral("Red_Threshold"), QStringLiteral("10")));
    const FreeSpacePie pie = freeSpacePie(opt.rect.size(), freeText, yellow, red);

    // Save and restore keep this cell's translation, antialiasing, pen and font from reaching the
    // next cell painted with the same painter.
    painter->save();
    painter->translate(opt.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pie.discColour);
    painter->drawEllipse(pie.disc);
    // The wedge is drawn only when freeSpacePie gives one.
    if (!pie.wedge.isEmpty()) {
        painter->setBrush(pie.wedgeColour);
        painter->drawPolygon(pie.wedge);
    }
    painter->setBrush(Qt::NoBrush);
    // The outline stands out from the row in a dark palette too.
    painter->setPen(RowColours::isDark(opt.palette) ? opt.palette.color(QPalette::Text)
                                                    : QColor(Qt::black));
    // The outline is drawn after both fills, so it lies over the wedge's edge.
    painter->drawEllipse(pie.disc);

    if (!pie.text.isEmpty()) {
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        // textAnchor is the right end of the baseline, so the width is subtracted; an anchor at x
        // 60 with text 34 wide starts the text at x 26.
        const int width = painter->fontMetrics().horizontalAdvance(pie.text);
        painter->drawText(QPoint(pie.textAnchor.x() - width, pie.textAnchor.y()), pie.text);
    }
    painter->restore();
}

} // namespace kv
