#include "core/jobs/MoveMediaThread.h"
#include "core/jobs/FolderCreation.h"

#include "core/base/Profiling.h"
#include "core/jobs/OfflineFolderSetup.h"
#include "core/media/ProjectNames.h"
#include "core/model/WindowState.h"
#include "core/platform/FileCopy.h"
#include "core/platform/FileOperations.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"
#include "core/rules/FolderPaths.h"
#include "core/rules/MoveResult.h"
#include "core/rules/TargetName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::DirectoryExistsAndWritable;
using FileUtilities::parentFolder;

namespace {

const QString kRunProfile = QStringLiteral("MoveMediaThread.Run");

// 0 when the file exists and the user may read and write it (the effective identity
// decides); ENOENT or ENOTDIR when it does not exist; another error otherwise.
int accessError(const QString& path) {
    const QByteArray native = platform::toNative(path);
    return ::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Not a system error: a copy that was cancelled.
constexpr int kCancelled = -1;

bool isLocked(const QString& path) {
    return platform::fileOperations().isLocked(path);
}

} // namespace

MoveMediaThread::MoveMediaThread(WindowState& window, int mode, bool copyMode, QString destFolder,
                                 QVector<SelectedRow> selectedRows, quint64 totalBytes)
    : WorkerThread(window, QStringLiteral("MoveMedia")), mode(mode), copyMode(copyMode),
      destFolder(std::move(destFolder)), selected(std::move(selectedRows)), totalBytes(totalBytes) {
}

void MoveMediaThread::Run() {
    Profiling::ProfileStart(kRunProfile);
    progress().progressStart(QStringLiteral("Moving Media Files"), true);

    // Online files go offline; offline files go online or are copied.
    const int fromSide = mode == 0 ? 0 : 1;
    fromDict = theWindow.filesOf(fromSide);
    if (!copyMode) {
        std::shared_ptr<FileDict>& other = theWindow.filesOf(1 - fromSide);
        if (!other)
            other = std::make_shared<FileDict>();
        toDict = other;
    }

    try {
        int rowCounter = 0;
        for (const SelectedRow& row : selected) {
            if (progressCancelled())
                break;
            ++rowCounter;
            if (handleRow(row, rowCounter) == Next::StopJob)
                break;
        }
    } catch (...) {
        errors = true;
        if (!theWindow.app.mQuitting.load())
            theWindow.requestMessage(
                QStringLiteral("Sorry. A problem occurred while moving files."));
    }
    ResetInterface(errors);
}

MoveMediaThread::Next MoveMediaThread::handleRow(const SelectedRow& row, int rowCounter) {
    const QString& key = row.key;
    const FileRecord record = fromDict ? fromDict->value(key) : nullptr;
    if (!record) {
        reportFailure(QStringLiteral("File list inconsistency. Failed to move: ") + key, QString());
        return Next::NextRow;
    }
    const QString source = key;
    const int access = accessError(source);
    if (access == ENOENT || access == ENOTDIR) {
        reportFailure(QStringLiteral("Missing File: ") + record->name, source);
        return Next::NextRow;
    }
    if (access != 0 || isLocked(source)) {
        reportFailure(QStringLiteral("Locked File: ") + record->name, source);
        return Next::NextRow;
    }
    setJobLabel(rowCounter);

    const QString folderKey = destinationKey(source);
    bool known = readyFolders.contains(folderKey);
    for (;;) {
        QString folder;
        if (known) {
            folder = readyFolders.value(folderKey);
        } else {
            const Next prepared = prepareFolder(source, folderKey, &folder);
            if (folder.isEmpty())
                return prepared;
        }
        if (isLocked(source)) {
            reportFailure(QStringLiteral("Locked file (or folder): ") + record->name, source);
            return Next::NextRow;
        }
        TargetName target(folder, record->name);
        const int error = copyMode ? copyFile(source, record, folder, target)
                                   : moveFile(source, record, target, rowCounter);
        if (error == kCancelled)
            return Next::StopJob; // a partial copy is gone; nothing is reported for it
        if (error == 0)
            return Next::NextRow;
        // A folder made sure of earlier in the job that has gone since is made again.
        if (known && !DirectoryExists(folder)) {
            readyFolders.remove(folderKey);
            known = false;
            continue;
        }
        reportSystemError(error, record->name, source, folder);
        return Next::NextRow;
    }
}

QString MoveMediaThread::destinationKey(const QString& source) const {
    switch (mode) {
    case 0: // the project folder in the offline folder of the file's media folder
        return parentFolder(source) + FileUtilities::GetProjectFolderName(source);
    case 1: // the media folder of the offline folder above the file's project folder
        return parentFolder(parentFolder(source));
    default: // the project folder in the chosen folder
        return FileUtilities::GetProjectFolderName(source);
    }
}

MoveMediaThread::Next MoveMediaThread::prepareFolder(const QString& source,
                                                     const QString& folderKey, QString* folder) {
    folder->clear();
    QString candidate;
    if (mode == 2) {
        candidate = destFolder + folderKey + u'/';
    } else {
        candidate = GetDestFolder(theWindow, source, mode);
        if (candidate.isEmpty())
            return Next::StopJob; // the user has been told why
    }
    if (!DirectoryExistsAndWritable(candidate) && !DirectoryCreate(candidate, &progress())) {
        reportFailure(QStringLiteral("Unable to write to: ") + folderName(candidate), candidate);
        return Next::NextRow;
    }
    if (!DirectoryExists(candidate)) {
        reportFailure(QStringLiteral("Not a folder: ") + folderName(candidate), candidate);
        return Next::NextRow;
    }
    readyFolders.insert(folderKey, candidate);
    *folder = candidate;
    return Next::NextRow;
}

int MoveMediaThread::copyFile(const QString& source, const FileRecord& record,
                              const QString& folder, TargetName& target) {
    progress().progressPercent(copyFraction(0), record->name);

    platform::CopyControl control;
    control.cancelled = [this] { return progressCancelled(); };
    control.progress = [this, &record](quint64 bytes) {
        progress().progressPercent(copyFraction(bytes), record->name);
    };
    const platform::CopyResult copy = platform::copyToTemporary(source, folder, control);
    if (copy.status == platform::CopyResult::Cancelled)
        return kCancelled;
    if (copy.status == platform::CopyResult::Failed)
        return copy.error;

    // The finished copy takes its name only now, and never another file's.
    if (const int error = target.placeNoReplace(copy.temporary)) {
        ::unlink(platform::toNative(copy.temporary).constData());
        return error;
    }
    copiedBytes += copy.bytes;
    progress().progressEvent(QStringLiteral("Copied: ") + target.name(), target.path(), false);
    return 0;
}

int MoveMediaThread::moveFile(const QString& source, const FileRecord& record, TargetName& target,
                              int rowCounter) {
    if (const int error = target.placeNoReplace(source))
        return error;
    fromDict->remove(source);
    if (toDict) {
        // The record describes the file where it is now, under the name it has there.
        record->path = target.path();
        record->name = target.name();
        toDict->insert(record->path, record);
    }
    // An offline project folder that the last file has left goes with it.
    if (mode == 1)
        ::rmdir(platform::toNative(parentFolder(source)).constData());
    if (displayDue(lastPercent, rowCounter))
        progress().progressPercent(double(rowCounter) / double(selected.size()), record->name);
    progress().progressEvent(QStringLiteral("Moved: ") + target.name(), target.path(), false);
    return 0;
}

bool MoveMediaThread::displayDue(Clock::time_point& last, int rowCounter) const {
    const Clock::time_point now = Clock::now();
    if (rowCounter != selected.size() && last != Clock::time_point() &&
        now - last < kDisplayInterval)
        return false;
    last = now;
    return true;
}

void MoveMediaThread::setJobLabel(int rowCounter, bool now) {
    labelCounter = rowCounter;
    if (!now && !displayDue(lastLabel, rowCounter))
        return;
    labelShown = rowCounter;
    QString text;
    switch (theWindow.app.whatFunction.load()) {
    case JobMoveOffline:
        text = QStringLiteral("Moving files offline ");
        break;
    case JobMoveOnline:
        text = QStringLiteral("Moving files online ");
        break;
    case JobCopy:
        text = QStringLiteral("Copying files ");
        break;
    default:
        return;
    }
    progress().setJobLabel(text + QString::number(rowCounter) + QStringLiteral(" of ") +
                           QString::number(selected.size()));
}

void MoveMediaThread::reportFailure(const QString& text, const QString& path) {
    errors = true;
    progress().progressEvent(text, path, true);
}

void MoveMediaThread::reportSystemError(int systemError, const QString& recordName,
                                        const QString& source, const QString& folder) {
    const bool folderExists = DirectoryExists(folder);
    const int code = moveResultCode(systemError, folderExists);
    reportFailure(moveFailureText(code, systemError, recordName, folderName(folder)),
                  code == MoveDestinationMissing ? folder : source);
}

double MoveMediaThread::copyFraction(quint64 bytesOfThisFile) const {
    // Nothing to measure against: the bar stays at its start.
    if (totalBytes == 0)
        return 0.0;
    return double(copiedBytes + bytesOfThisFile) / double(totalBytes);
}

void MoveMediaThread::ResetInterface(bool errorsOccurred) {
    Profiling::ProfileEnd(kRunProfile);
    if (labelCounter != labelShown)
        setJobLabel(labelCounter, true);
    theWindow.requestRefreshFolders(mode, true);
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    switch (theWindow.app.whatFunction.load()) {
    case JobMoveOffline:
        theWindow.requestControlEnabled(QStringLiteral("ProjectList"), true);
        theWindow.requestControlEnabled(QStringLiteral("FileList"), true);
        break;
    case JobMoveOnline:
    case JobCopy:
        theWindow.requestControlEnabled(QStringLiteral("OfflineProjectList"), true);
        theWindow.requestControlEnabled(QStringLiteral("OfflineFileList"), true);
        break;
    default:
        break;
    }
    theWindow.requestEnableControls(true);
    theWindow.requestButtonTimer(true);
    progress().progressEnd(!errorsOccurred);
}

} // namespace kv
