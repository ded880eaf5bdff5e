#pragma once

#include <QString>

namespace kv {

class Preferences;

// The four settings of section "Filters" that decide whether a listed media file starts
// out checked. Every listed file gets its row; the filters only set its first check.
struct FileFilters {
    bool skipVideo = false;
    bool skipAudio = false;
    QString include; // when not empty, names without it start unchecked
    QString skip;    // when not empty, names with it start unchecked

    // The settings as the preferences hold them now.
    static FileFilters fromPrefs(const Preferences& prefs);

    // The rules in their order, the first that applies deciding: "skip", "include", video,
    // audio; otherwise checked. Names and extensions compare ignoring case.
    bool startsChecked(const QString& fileName) const;
};

bool isVideoExtension(const QString& extension);
bool isAudioExtension(const QString& extension);

} // namespace kv
