#pragma once

#include <QHash>
#include <QString>

namespace kv {

class ProgressSupport;

// The offline folders one media folder search makes (the rule of searched media folders:
// the volume root, "Kelvara Offline", then the folders down to the media folder), with what
// the search has learned of each level on the way, so that no level is examined or made
// twice in one search: a level that exists is not asked about again, and one that could not
// be made fails every offline folder below it at once, with its first reason, without asking
// for administrator rights again.
class OfflineLevels {
public:
    explicit OfflineLevels(ProgressSupport* progress) : progress(progress) {}

    // What a check made ahead of the search found of a media folder's offline folder:
    // 0 when it exists and may be written to, otherwise the error of the check.
    static int checkWritable(const QString& offlineFolder);

    // Levels known to exist (a listing of them succeeded).
    void noteExisting(const QString& folder);

    // Makes the offline folder of mediaFolder on volumeRoot: each level from the top exists
    // (made with mkdir, or with the privileged fall-back of DirectoryCreate where the user may
    // not), and the last may be written to. leafCheck is checkWritable's answer for it when
    // one was made ahead (-1 when none was). Its path; empty, with the level and the reason in
    // *why, when a level cannot be made.
    QString make(const QString& volumeRoot, const QString& mediaFolder, int leafCheck,
                 QString* why);

private:
    enum class Known { Exists, Ready, Failed };
    struct Level {
        Known known;
        QString why; // of a failure
    };
    bool makeLevel(const QString& level, bool last, QString* why);
    void fail(const QString& level, int error, QString* why);

    ProgressSupport* progress;
    QHash<QString, Level> levels;
};

} // namespace kv
