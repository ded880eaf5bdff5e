/*
 * Loads and saves the free-space monitor's two thresholds, with defaults of 30 and 10, and keeps
 * yellow from falling below red.
 */
#include "core/rules/FreeSpaceThresholds.h"

#include "core/base/Preferences.h"

#include <algorithm>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Free_Space_Monitor");
const QString kYellow = QStringLiteral("Yellow_Threshold");
const QString kRed = QStringLiteral("Red_Threshold");

} // namespace

FreeSpaceThresholds FreeSpaceThresholds::read(const Preferences& prefs) {
    FreeSpaceThresholds t;
    t.yellow = prefNumber(prefs.getPref(kSection, kYellow, QStringLiteral("30")));
    t.red = prefNumber(prefs.getPref(kSection, kRed, QStringLiteral("10")));
    return t;
}

void FreeSpaceThresholds::store(Preferences& prefs) const {
    prefs.setPref(kSection, kYellow, QString::number(yellow));
    prefs.setPref(kSection, kRed, QString::number(red));
}

int yellowAtOrAboveRed(int yellow, int red) {
    if (yellow < red)
        return std::min(red + 1, 100);
    return yellow;
}

} // namespace kv
