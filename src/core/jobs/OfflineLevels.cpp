/*
 * Makes the chain of offline folder levels for a media folder and remembers each level: known to
 * exist, ready (made, or writable where it is the last level), or failed with its reason. make
 * derives the offline path and then either trusts a writability check made ahead or walks from the
 * top level down through each component of the media folder's path, calling makeLevel. makeLevel
 * tries mkdir and falls back to privileged creation on permission errors or on an unwritable last
 * level. It records every failure, so that later media folders below the same level fail at once
 * with the first reason.
 */
#include "core/jobs/OfflineLevels.h"

#include "core/jobs/FolderCreation.h"
#include "core/platform/NativePath.h"
#include "core/rules/OfflineFolderNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// The effective identity decides, as it does for the folders made below.
int writableError(const QByteArray& native) {
    // AT_EACCESS checks the effective identity, which mkdir also uses; X_OK is needed besides W_OK
    // to create entries inside.
    return ::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

int OfflineLevels::checkWritable(const QString& offlineFolder) {
    return writableError(platform::toNative(offlineFolder));
}

void OfflineLevels::noteExisting(const QString& folder) {
    // A level already known keeps its state, so a Ready or Failed entry is never downgraded to
    // Exists.
    auto it = levels.find(folder);
    if (it == levels.end())
        levels.insert(folder, Level{Known::Exists, {}});
}

QString OfflineLevels::make(const QString& volumeRoot, const QString& mediaFolder, int leafCheck,
                            QString* why) {
    const QString offline = searchedOfflineFolder(volumeRoot, mediaFolder);
    if (offline.isEmpty()) {
        if (why)
            *why = mediaFolder + QStringLiteral(": not inside the volume ") + volumeRoot;
        return QString();
    }
    const QString top = volumeRoot + offlineRootName() + u'/';
    // Each step cuts a level at the slash before its trailing one, up to and including top. For
    // offline = top + "A/B/" it marks top + "A/B/" Ready, and top + "A/" and top Exists; any other
    // leafCheck takes the full walk.
    if (leafCheck == 0) {
        // The offline folder is there and writable: so is every level above it.
        for (QString level = offline; level.size() >= top.size();
             level = level.left(level.lastIndexOf(u'/', level.size() - 2) + 1))
            levels.insert(level, Level{level == offline ? Known::Ready : Known::Exists, {}});
        return offline;
    }
    QString level = top;
    const QString below = mediaFolder.mid(volumeRoot.size());
    const QStringList names = below.split(u'/', Qt::SkipEmptyParts);
    // Index -1 handles top itself; for names {A, B} the levels are top, top + "A/" and top +
    // "A/B/", and only the last needs to be writable.
    for (qsizetype i = -1; i < names.size(); ++i) {
        if (i >= 0)
            level += names[i] + u'/';
        if (!makeLevel(level, i == names.size() - 1, why))
            return QString();
    }
    return offline;
}

bool OfflineLevels::makeLevel(const QString& level, bool last, QString* why) {
    const auto it = levels.constFind(level);
    if (it != levels.constEnd()) {
        if (it->known == Known::Failed) {
            if (why)
                *why = it->why;
            return false;
        }
        // A known intermediate level only needs to exist, but a last level known only to exist is
        // checked again for writability.
        if (it->known == Known::Ready || !last)
            return true;
    }
    const QByteArray native = platform::toNative(level);
    const bool known = it != levels.constEnd();
    // A known level skips mkdir and is treated as EEXIST; new folders get mode 0777, as narrowed
    // by the umask.
    const int made = known ? EEXIST : ::mkdir(native.constData(), 0777) == 0 ? 0 : errno;
    if (made == 0) {
        levels.insert(level, Level{Known::Ready, {}});
        return true;
    }
    if (made == EEXIST) {
        struct stat st {};
        // For an unknown level, EEXIST may come from a file in the way, so it is checked with
        // stat; a known level has already been seen as a folder.
        if (!known && (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))) {
            fail(level, EEXIST, why); // a file in the way
            return false;
        }
        if (!last || writableError(native) == 0) {
            levels.insert(level, Level{last ? Known::Ready : Known::Exists, {}});
            return true;
        }
        // There, but the user may not write to it: handed to the user with administrator
        // rights.
        if (FileUtilities::DirectoryCreate(level, progress)) {
            levels.insert(level, Level{Known::Ready, {}});
            return true;
        }
        fail(level, EACCES, why);
        return false;
    }
    // Administrator rights help only where the user lacks them; never on a read-only volume,
    // a full disk or a failing one.
    if ((made == EACCES || made == EPERM) && FileUtilities::DirectoryCreate(level, progress)) {
        levels.insert(level, Level{Known::Ready, {}});
        return true;
    }
    fail(level, made, why);
    return false;
}

// The reason is cached with the level, so every later makeLevel call for it returns this first
// reason without retrying.
void OfflineLevels::fail(const QString& level, int error, QString* why) {
    const QString reason =
        level + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + u')';
    levels.insert(level, Level{Known::Failed, reason});
    if (why)
        *why = reason;
}

} // namespace kv
