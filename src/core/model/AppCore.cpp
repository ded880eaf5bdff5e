/*
 * Keeps the preferences file path given at construction and loads or saves the store from it.
 */
#include "core/model/AppCore.h"

namespace kv {

AppCore::AppCore(QString preferencesFile) : prefsFile(std::move(preferencesFile)) {}

void AppCore::LoadPrefs() {
    prefs.load(prefsFile);
}

bool AppCore::SavePrefs() {
    return prefs.save(prefsFile);
}

} // namespace kv
