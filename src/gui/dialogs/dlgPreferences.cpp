/*
 * Builds the Preferences sheet with two 0 to 100 sliders for the yellow and red free-space
 * thresholds, each with a percent label. Every slider change runs sliderUpdate, which applies
 * yellowAtOrAboveRed to the yellow value and refreshes both labels. Event_Open loads the stored
 * thresholds with signals blocked and then runs sliderUpdate once. btnOK_Action stores the shown
 * values through FreeSpaceThresholds and calls stored.
 */
#include "gui/dialogs/dlgPreferences.h"

#include "core/model/AppCore.h"
#include "core/rules/FreeSpaceThresholds.h"
#include "gui/dialogs/FitToFont.h"
#include "gui/window/LabelColours.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace kv {

namespace {

template <typename T> T* placed(T* widget, const char* name, QRect rect) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    return widget;
}

// Arrow keys move the slider by 5, and Page Up and Page Down by 20. The given value only holds
// until Event_Open loads the stored one.
QSlider* thresholdSlider(QWidget* parent, int value) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setSingleStep(5);
    slider->setPageStep(20);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setTracking(true); // reports changes while dragging
    slider->setValue(value);
    return slider;
}

// For example, 30 becomes "30%".
QString percent(int value) {
    return QString::number(value) + u'%';
}

} // namespace

dlgPreferences::dlgPreferences(AppCore& app, std::function<void()> stored, QWidget* parent)
    : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      app(app), stored(std::move(stored)) {
    setObjectName(QStringLiteral("dlgPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(387, 130);

    placed(new QLabel(QStringLiteral("Free space yellow alert:"), this), "Label1",
           {20, 14, 163, 20});
    sldYellow = placed(thresholdSlider(this, 30), "sldYellow", {195, 18, 120, 16});
    txtYellow = placed(new QLabel(QStringLiteral("30%"), this), "txtYellow", {327, 14, 40, 20});
    placed(new QLabel(QStringLiteral("Free space red alert:"), this), "Label2", {20, 46, 163, 20});
    sldRed = placed(thresholdSlider(this, 10), "sldRed", {195, 50, 120, 16});
    txtRed = placed(new QLabel(QStringLiteral("10%"), this), "txtRed", {327, 46, 40, 20});
    btnCancel =
        placed(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", {195, 90, 80, 20});
    btnOK = placed(new QPushButton(QStringLiteral("OK"), this), "btnOK", {287, 90, 80, 20});
    btnOK->setDefault(true);
    btnCancel->setAutoDefault(false);
    // Every label, the two percent labels included, is left-aligned and centred vertically before
    // fitting.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setLabelTextColour(label, false);
    }
    // In each row, a label that needs more room pushes its slider and percent label to the right
    // by the same amount.
    fitToFont(this, size(),
              {{findChild<QLabel*>(QStringLiteral("Label1")), sldYellow, txtYellow},
               {findChild<QLabel*>(QStringLiteral("Label2")), sldRed, txtRed},
               {btnCancel, btnOK}});

    // Keyboard focus starts on OK, the default button.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, sldYellow);
    setTabOrder(sldYellow, sldRed);
    btnOK->setFocus();

    // Both sliders share sliderUpdate, so a change to red also rechecks the yellow value.
    connect(sldYellow, &QSlider::valueChanged, this, &dlgPreferences::sliderUpdate);
    connect(sldRed, &QSlider::valueChanged, this, &dlgPreferences::sliderUpdate);
    connect(btnOK, &QPushButton::clicked, this, &dlgPreferences::btnOK_Action);
    connect(btnCancel, &QPushButton::clicked, this, &dlgPreferences::btnCancel_Action);
    Event_Open();
}

void dlgPreferences::Event_Open() {
    // Both values are set before the order is checked: checking after the first one alone
    // would compare a stored yellow with the slider's initial red and could raise it.
    const FreeSpaceThresholds t = FreeSpaceThresholds::read(app.prefs);
    {
        const QSignalBlocker blockYellow(sldYellow);
        const QSignalBlocker blockRed(sldRed);
        sldYellow->setValue(t.yellow);
        sldRed->setValue(t.red);
    }
    // This call is needed because the blocked setValue calls sent no valueChanged, so the labels
    // would otherwise still show the built-in 30% and 10%.
    sliderUpdate();
}

void dlgPreferences::sliderUpdate() {
    const int yellow = yellowAtOrAboveRed(sldYellow->value(), sldRed->value());
    if (yellow != sldYellow->value())
        sldYellow->setValue(yellow); // runs sliderUpdate again, which finds the order right
    txtYellow->setText(percent(sldYellow->value()));
    txtRed->setText(percent(sldRed->value()));
}

void dlgPreferences::btnOK_Action() {
    // Stores the slider values as shown, which have passed through sliderUpdate's check on every
    // change.
    FreeSpaceThresholds{sldYellow->value(), sldRed->value()}.store(app.prefs);
    if (stored)
        stored();
    accept();
}

void dlgPreferences::btnCancel_Action() {
    reject();
}

} // namespace kv
