/*
 * Reads the four "Filters" settings and applies them to a file name to decide whether its row
 * starts checked. The video and audio extensions are fixed lists, compared without regard to case.
 */
#include "core/rules/FileFilters.h"

#include "core/base/Preferences.h"
#include "core/media/ProjectNames.h"

#include <QLatin1StringView>

#include <algorithm>
#include <initializer_list>

namespace kv {

namespace {

const QString kSection = QStringLiteral("Filters");

bool isOn(const QString& value) {
    // Only "true", in any case, counts as on; any other value, the empty one included, is off.
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool inSet(const QString& extension, std::initializer_list<QLatin1StringView> set) {
    return std::any_of(set.begin(), set.end(), [&](QLatin1StringView e) {
        return extension.compare(e, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

FileFilters FileFilters::fromPrefs(const Preferences& prefs) {
    FileFilters f;
    f.skipVideo =
        isOn(prefs.getPref(kSection, QStringLiteral("skipVideo"), QStringLiteral("false")));
    f.skipAudio =
        isOn(prefs.getPref(kSection, QStringLiteral("skipAudio"), QStringLiteral("false")));
    f.include = prefs.getPref(kSection, QStringLiteral("include"), QString());
    f.skip = prefs.getPref(kSection, QStringLiteral("skip"), QString());
    return f;
}

bool isVideoExtension(const QString& extension) {
    return inSet(extension,
                 {QLatin1StringView("omf"), QLatin1StringView("mxf"), QLatin1StringView("mov"),
                  QLatin1StringView("wmv"), QLatin1StringView("mpg")});
}

bool isAudioExtension(const QString& extension) {
    return inSet(extension, {QLatin1StringView("aif"), QLatin1StringView("mp3"),
                             QLatin1StringView("wav"), QLatin1StringView("aiff")});
}

bool FileFilters::startsChecked(const QString& fileName) const {
    // skip is tested before include, so a name holding both texts starts unchecked: with skip
    // "proxy" and include "A001", "A001_proxy.mov" is unchecked.
    if (!skip.isEmpty() && fileName.contains(skip, Qt::CaseInsensitive))
        return false;
    if (!include.isEmpty() && !fileName.contains(include, Qt::CaseInsensitive))
        return false;
    // With both media switches off the extension is never worked out.
    if (!skipVideo && !skipAudio)
        return true;
    const QString extension = FileUtilities::fileExtension(fileName);
    // An extension found in neither list passes both tests and starts checked.
    if (skipVideo && isVideoExtension(extension))
        return false;
    if (skipAudio && isAudioExtension(extension))
        return false;
    return true;
}

} // namespace kv
