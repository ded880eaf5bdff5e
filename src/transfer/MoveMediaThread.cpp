/*
 * Moves or copies the selected media files between the online and offline file lists on a worker
 * thread. Run takes the selected rows in order. handleRow checks each source, works out and makes
 * the destination folder, and lets TargetName find a free name before it hands over to copyFile or
 * moveFile. A failure is reported as a progress event on its row and sets errors. Only
 * cancellation, an empty folder from GetDestFolder, or an exception ends the loop early.
 * ResetInterface then enables the controls for the job and ends the progress as successful only
 * when no row failed.
 */
#include "transfer/MoveMediaThread.h"

#include "app/Profiling.h"
#include "mainwindow/OfflineFolders.h"
#include "mainwindow/WindowModel.h"
#include "media/ProjectNames.h"
#include "platform/FileCopy.h"
#include "platform/FileOperations.h"
#include "platform/NativePath.h"
#include "transfer/FolderCreation.h"
#include "transfer/MoveResult.h"
#include "transfer/TargetName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

using FileUtilities::DirectoryCreate;
using FileUtilities::DirectoryExists;
using FileUtilities::DirectoryExistsAndWritable;
using FileUtilities::parentFolder;

namespace {

// Run starts the profile under this key and ResetInterface ends it.
const QString kRunProfile = QStringLiteral("MoveMediaThread.Run");

bool fileExists(const QString& path) {
    struct stat st {};
    return ::stat(platform::toNative(path).constData(), &st) == 0;
}

// The user may read the file and write it: the effective identity decides.
bool readableAndWritable(const QString& path) {
    return ::faccessat(AT_FDCWD, platform::toNative(path).constData(), R_OK | W_OK, AT_EACCESS) ==
           0;
}

bool isLocked(const QString& path) {
    return platform::fileOperations().isLocked(path);
}

} // namespace

MoveMediaThread::MoveMediaThread(WindowModel& window, int mode, bool copyMode, QString destFolder,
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
    // In copy mode toDict stays empty, so no record changes list. For a move, the other side's
    // list is made if it is absent, and it is stored into the window through the reference.
    if (!copyMode) {
        std::shared_ptr<FileDict>& other = theWindow.filesOf(1 - fromSide);
        if (!other)
            other = std::make_shared<FileDict>();
        toDict = other;
    }

    // An exception stops the rows that remain. The message is skipped while the application quits.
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
    // This runs after a normal end, a break and an exception alike.
    ResetInterface(errors);
}

MoveMediaThread::Next MoveMediaThread::handleRow(const SelectedRow& row, int rowCounter) {
    const QString& key = row.key;
    // A missing source list is treated like a missing record.
    const FileRecord record = fromDict ? fromDict->value(key) : nullptr;
    if (!record) {
        reportFailure(QStringLiteral("File list inconsistency. Failed to move: ") + key, QString());
        return Next::NextRow;
    }
    // The key of a record is the path of its file.
    const QString source = key;
    if (!fileExists(source)) {
        reportFailure(QStringLiteral("Missing File: ") + record->name, source);
        return Next::NextRow;
    }
    // These checks come before any folder is made, so a file that cannot be moved leaves no new
    // folder behind.
    if (!readableAndWritable(source) || isLocked(source)) {
        reportFailure(QStringLiteral("Locked File: ") + record->name, source);
        return Next::NextRow;
    }
    setJobLabel(rowCounter);

    QString folder;
    if (mode == 2) {
        folder = destFolder + FileUtilities::GetProjectFolderName(source) + u'/';
    } else {
        folder = GetDestFolder(theWindow, source, mode);
        if (folder.isEmpty())
            return Next::StopJob; // the user has been told why
    }
    // Making the folder may call for administrator commands and report through the same progress.
    if (!DirectoryExistsAndWritable(folder) && !DirectoryCreate(folder, &progress())) {
        reportFailure(QStringLiteral("Unable to write to: ") + folderName(folder), folder);
        return Next::NextRow;
    }
    if (!DirectoryExists(folder)) {
        reportFailure(QStringLiteral("Not a folder: ") + folderName(folder), folder);
        return Next::NextRow;
    }

    // skipTakenNames picks a name not yet used in the folder, and placeNoReplace later refuses to
    // replace a file that has taken it since.
    TargetName target(folder, record->name);
    target.skipTakenNames();
    // The lock is checked again just before the transfer, after the folder work and the name
    // search.
    if (isLocked(source)) {
        reportFailure(QStringLiteral("Locked file (or folder): ") + record->name, source);
        return Next::NextRow;
    }
    // A copy's result can stop the job; a move always goes on to the next row.
    if (copyMode)
        return copyFile(source, record, folder, target);
    moveFile(source, record, folder, target, rowCounter);
    return Next::NextRow;
}

MoveMediaThread::Next MoveMediaThread::copyFile(const QString& source, const FileRecord& record,
                                                const QString& folder, TargetName& target) {
    // The bar starts at the bytes of the files copied before this one.
    progress().progressPercent(copyFraction(0), record->name);

    platform::CopyControl control;
    // The copy polls this callback, and a true result ends it as Cancelled.
    control.cancelled = [this] { return progressCancelled(); };
    // record is captured by reference, which holds only while copyToTemporary runs.
    control.progress = [this, &record](quint64 bytes) {
        progress().progressPercent(copyFraction(bytes), record->name);
    };
    const platform::CopyResult copy = platform::copyToTemporary(source, folder, control);
    if (copy.status == platform::CopyResult::Cancelled)
        return Next::StopJob; // the partial copy is gone; nothing is reported for it
    if (copy.status == platform::CopyResult::Failed) {
        reportSystemError(copy.error, record->name, source, folder);
        return Next::NextRow;
    }

    // The finished copy takes its name only now, and never another file's.
    const int error = target.placeNoReplace(copy.temporary);
    // When the name cannot be placed, the temporary copy is deleted, so no partial file is left in
    // the folder.
    if (error != 0) {
        ::unlink(platform::toNative(copy.temporary).constData());
        reportSystemError(error, record->name, source, folder);
        return Next::NextRow;
    }
    // Only finished copies count. For example, with 400 of 1000 bytes copied, the next file starts
    // at 0.4.
    copiedBytes += copy.bytes;
    progress().progressEvent(QStringLiteral("Copied: ") + target.name(), target.path(), false);
    return Next::NextRow;
}

void MoveMediaThread::moveFile(const QString& source, const FileRecord& record,
                               const QString& folder, TargetName& target, int rowCounter) {
    // The parent is taken before the move, for the rmdir below.
    const QString sourceParent = parentFolder(source);
    // A nonzero result is an error code, which reportSystemError turns into its message.
    const int error = target.placeNoReplace(source);
    if (error != 0) {
        reportSystemError(error, record->name, source, folder);
        return;
    }
    // The record leaves the source list only after the file has moved.
    fromDict->remove(source);
    if (toDict) {
        // The record describes the file where it is now, under the name it has there.
        record->path = target.path();
        record->name = target.name();
        toDict->insert(record->path, record);
    }
    // An offline project folder that the last file has left goes with it.
    if (mode == 1)
        ::rmdir(platform::toNative(sourceParent).constData());
    // Moves count rows, not bytes: row 3 of 4 gives 0.75.
    progress().progressPercent(double(rowCounter) / double(selected.size()), record->name);
    progress().progressEvent(QStringLiteral("Moved: ") + target.name(), target.path(), false);
}

void MoveMediaThread::setJobLabel(int rowCounter) {
    QString text;
    // The label follows the application's current function, not mode. Any other function leaves
    // the label as it is.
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

// Every failure sets errors, which decides the outcome passed to progressEnd.
void MoveMediaThread::reportFailure(const QString& text, const QString& path) {
    errors = true;
    progress().progressEvent(text, path, true);
}

void MoveMediaThread::reportSystemError(int systemError, const QString& recordName,
                                        const QString& source, const QString& folder) {
    // Whether the folder still exists chooses the code. When the destination is missing, the event
    // points at the folder instead of the source.
    const bool folderExists = DirectoryExists(folder);
    const int code = moveResultCode(systemError, folderExists);
    reportFailure(moveFailureText(code, systemError, recordName, folderName(folder)),
                  code == MoveDestinationMissing ? folder : source);
}

double MoveMediaThread::copyFraction(quint64 bytesOfThisFile) const {
    // Nothing to measure against: the bar stays at its start.
    if (totalBytes == 0)
        return 0.0;
    // For example, 300 bytes copied before and 200 bytes of this file, out of 1000, give 0.5.
    return double(copiedBytes + bytesOfThisFile) / double(totalBytes);
}

void MoveMediaThread::ResetInterface(bool errorsOccurred) {
    Profiling::ProfileEnd(kRunProfile);
    // The window pointer and the side are captured by value, because the refresh runs later on the
    // UI thread. Mode 2 passes side 2.
    WindowModel* window = &theWindow;
    const int side = mode;
    theWindow.onUi([window, side] { window->RefreshFolders(side, true); });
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
    // Any row failure or exception ends the progress as unsuccessful.
    progress().progressEnd(!errorsOccurred);
}

} // namespace kv
