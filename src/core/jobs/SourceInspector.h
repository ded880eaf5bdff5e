#pragma once

#include "core/platform/FileStatus.h"

#include <QMutex>
#include <QSet>
#include <QString>

namespace kv {

// What a move or copy job needs to know of a source file before it handles it, in as few
// calls as the file system allows: one status call (existence, kind, length, times and, on
// most local file systems, the lock), one access test, the lock asked of the file only
// where the status cannot tell (and never again on a volume that cannot tell at all), and
// the project folder the file's project gives, read from the file only when the scan's is
// not known to be the file's still. Callable from several threads at once.
class SourceInspector {
public:
    enum class Verdict { Ready, Missing, Locked, NotRegular, ReadOnlyVolume };

    // What the scan saw of the file (copied from its record by the job's thread).
    struct Scanned {
        QString projectFolder; // empty: not read
        quint64 length = 0;    // space on disk
        qint64 modifiedNs = 0; // 0: unknown
    };

    struct Result {
        Verdict verdict = Verdict::Missing;
        platform::FileStatus status;
        QString projectFolder; // Ready and asked for
    };

    // A file on a read-only volume can be copied (`forCopy`), never moved.
    Result inspect(const QString& path, const Scanned& scanned, bool wantProjectFolder,
                   bool forCopy);

private:
    bool locked(const QString& path, const platform::FileStatus& status);

    QMutex mutex;
    QSet<quint64> devicesWithoutFlags; // volumes whose files cannot tell their lock
};

} // namespace kv
