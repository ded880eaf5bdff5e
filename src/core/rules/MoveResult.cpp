#include "core/rules/MoveResult.h"

#include <cerrno>

namespace kv {

int moveResultCode(int systemError, bool destinationFolderExists) {
    switch (systemError) {
    case 0:
        return MoveDone;
    case ENOENT:
    case ENOTDIR:
        return destinationFolderExists ? MoveSourceMissing : MoveDestinationMissing;
    case EACCES:
    case EPERM:
    case EROFS:
        return MoveAccessDenied;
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
    switch (code) {
    case MoveDone:
        return QString();
    case MoveDestinationMissing:
        return QStringLiteral("Destination does not exist: ") + folderName;
    case MoveSourceMissing:
        return QStringLiteral("File not found: ") + recordName;
    case MoveAccessDenied:
        return QStringLiteral("Access denied: ") + recordName;
    case MoveOutOfMemory:
        return QStringLiteral("Out of memory: ") + recordName;
    case MoveFileInUse:
        return QStringLiteral("File in use: ") + recordName;
    case MoveInvalidName:
        return QStringLiteral("Invalid name: ") + recordName;
    default:
        return QStringLiteral("Unkown error (") + QString::number(systemError) +
               QStringLiteral(") ") + recordName;
    }
}

} // namespace kv
