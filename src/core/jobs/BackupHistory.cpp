/*
 * Checks a backup folder's ASC MHL history, read once from the root with a trailing slash added,
 * for a recorded copy of a file. recordedCopy matches one recorded entry by size and whole-second
 * modification time. recordsCopy tries the name and its numbered variants ("1_name", "2_name", …)
 * in the history alone. findCopy walks the same variants on disk and can rehash each candidate,
 * keeping every check it makes.
 */
#include "core/jobs/BackupHistory.h"

#include "core/mhl/FileHasher.h"
#include "core/mhl/HistoryPath.h"
#include "core/mhl/HistoryReader.h"
#include "core/platform/FileOperations.h"

namespace kv {

namespace {

// A guard far beyond any real folder.
constexpr int kMaxNumber = 100000;

QString numberedName(const QString& name, int number) {
    // Number 0 is the bare name; 3 with "a.mov" gives "3_a.mov".
    return number == 0 ? name : QString::number(number) + u'_' + name;
}

qint64 floorSeconds(qint64 ns) {
    // Rounds nanoseconds down to seconds, also below zero: -1 ns gives -1 s and 1999999999 ns
    // gives 1 s.
    return ns >= 0 ? ns / 1000000000 : -((-ns + 999999999) / 1000000000);
}

} // namespace

BackupHistory::BackupHistory(const QString& root)
    : root(root.endsWith(u'/') ? root : root + u'/'), recorded(mhl::readHistory(this->root)) {}

const mhl::RecordedFile* BackupHistory::recordedCopy(const QString& relativePath, quint64 size,
                                                     qint64 modifiedNs) const {
    const mhl::RecordedFile* file = recorded.find(relativePath);
    // An entry counts only with at least one hash, a recorded size equal to size, and a valid
    // recorded time equal in seconds to the floored modifiedNs.
    if (!file || file->hashes.isEmpty() || !file->size || quint64(*file->size) != size ||
        !file->lastModified.isValid() ||
        file->lastModified.toSecsSinceEpoch() != floorSeconds(modifiedNs))
        return nullptr;
    return file;
}

bool BackupHistory::recordsCopy(const QString& relativePath, quint64 size,
                                qint64 modifiedNs) const {
    // Without a history file, no copy is recorded.
    if (!recorded.found)
        return false;
    // With no slash, lastIndexOf gives -1, so slash is 0, folder is empty and name is the whole
    // path.
    const qsizetype slash = relativePath.lastIndexOf(u'/') + 1;
    const QString folder = relativePath.left(slash);
    const QString name = relativePath.mid(slash);
    for (int n = 0; n < kMaxNumber; ++n) {
        const QString candidate = folder + numberedName(name, n);
        // The first variant the history does not name ends the search, even if higher numbers
        // exist.
        if (!recorded.find(candidate))
            return false;
        if (recordedCopy(candidate, size, modifiedNs))
            return true;
    }
    return false;
}

BackupHistory::Found BackupHistory::findCopy(const QString& folder, const QString& name,
                                             const platform::FileStatus& source, bool reverify,
                                             const std::function<bool()>& cancelled,
                                             const std::function<void(qint64)>& progress) const {
    Found found;
    if (!recorded.found)
        return found;
    platform::FileOperations& ops = platform::fileOperations();
    for (int n = 0; n < kMaxNumber; ++n) {
        const QString path = folder + numberedName(name, n);
        const platform::FileStatus there = ops.status(path);
        // The first variant missing on disk ends the walk.
        if (!there.exists())
            break;
        const mhl::RecordedFile* file =
            there.type == platform::EntryType::Regular && there.size == source.size
                ? recordedCopy(mhl::relativeHistoryPath(root, path), source.size, source.modifiedNs)
                : nullptr;
        if (!file)
            continue;
        if (!reverify) {
            // Without reverify, a history match is enough.
            found.path = path;
            return found;
        }
        mhl::FileHashRequest request;
        request.path = path;
        request.formats = file->formats();
        request.cancelled = cancelled;
        request.progress = progress;
        const mhl::FileHashResult hashed = mhl::hashFile(request);
        // A cancelled hash returns with no path, and the checks made so far are kept.
        if (hashed.status == mhl::FileHashResult::Status::Cancelled) {
            found.cancelled = true;
            return found;
        }
        Reverified check;
        check.entry.path = file->path;
        check.error = hashed.error;
        if (hashed.status == mhl::FileHashResult::Status::Hashed) {
            check.entry.size = hashed.size;
            check.entry.lastModified = hashed.lastModified;
            const QDateTime now = QDateTime::currentDateTime();
            // A match needs the hashed size to equal the recorded size and each new hash to equal
            // the recorded one after normalising. A failed hash leaves matches as Reverified sets
            // it and records the error.
            check.matches = hashed.size == *file->size;
            for (const mhl::HashValue& value : hashed.hashes) {
                check.entry.hashes << mhl::RecordedHash{value, mhl::HashAction::Original, now};
                if (file->hash(value.format) != mhl::normalizedHashText(value.format, value.text))
                    check.matches = false;
            }
        }
        // Every rehashed candidate is recorded; on a mismatch the walk goes on to the next number.
        found.checked << check;
        if (check.matches) {
            found.path = path;
            return found;
        }
    }
    return found;
}

} // namespace kv
