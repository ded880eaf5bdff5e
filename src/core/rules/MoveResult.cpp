/*
 * Turns the system error of a failed move into a result code and a console line. The caller first
 * maps the error with moveResultCode, then passes both the code and the error to moveFailureText,
 * which picks the fixed text for the code.
 */
#include "core/rules/MoveResult.h"

#include "core/platform/SystemError.h"

#include <cerrno>

namespace kv {

int moveResultCode(int systemError, bool destinationFolderExists) {
    switch (systemError) {
    case 0:
        return MoveDone;
    case ENOENT:
    case ENOTDIR:
        // A missing path entry is blamed on the destination only when the caller found its folder
        // gone. With the folder present, ENOENT gives MoveSourceMissing (101).
        return destinationFolderExists ? MoveSourceMissing : MoveDestinationMissing;
    case EACCES:
    case EPERM:
        return MoveAccessDenied;
    case EROFS:
        return MoveReadOnlyVolume;
    case ENOMEM:
        return MoveOutOfMemory;
    case EBUSY:
    case ETXTBSY:
        return MoveFileInUse;
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return MoveInvalidName;
    default:
        return MoveOtherError;
    }
}

QString moveFailureText(int code, int systemError, const QString& recordName,
                        const QString& folderName) {
    // Built before the switch, so the system text is fetched even for codes whose line leaves it
    // out.
    const QString reason = QStringLiteral(" (") + platform::systemErrorText(systemError) + u')';
    switch (code) {
    case MoveDone:
        return QString();
    case MoveDestinationMissing:
        return QStringLiteral("Destination does not exist: ") + folderName;
    case MoveSourceMissing:
        return QStringLiteral("File not found: ") + recordName;
    case MoveAccessDenied:
        return QStringLiteral("Access denied: ") + recordName + reason;
    case MoveReadOnlyVolume:
        return QStringLiteral("Read-only file system: ") + recordName;
    case MoveOutOfMemory:
        return QStringLiteral("Out of memory: ") + recordName;
    case MoveFileInUse:
        return QStringLiteral("File in use: ") + recordName + reason;
    case MoveInvalidName:
        return QStringLiteral("Invalid name: ") + recordName + reason;
    default:
        // MoveOtherError and any unlisted code come here and show the raw number. Error 28 gives
        // the number in parentheses, then the system's text, then the record's name.
        return QStringLiteral("Unkown error (") + QString::number(systemError) +
               QStringLiteral("): ") + platform::systemErrorText(systemError) +
               QStringLiteral(": ") + recordName;
    }
}

} // namespace kv
