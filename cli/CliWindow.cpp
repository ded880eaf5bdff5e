#include "CliWindow.h"

#include "Arguments.h"
#include "Commands.h"

#include "core/base/Preferences.h"
#include "core/platform/FolderAccess.h"
#include "core/platform/NativePath.h"

#include <QObject>

#include <cstdio>

namespace kv::cli {

void printError(const QString& text) {
    std::fprintf(stderr, "%s\n", platform::toNative(text).constData());
}

CliWindow::CliWindow() {
    model.progress.setEndPauseMilliseconds(0);
    QObject::connect(&model, &WindowModel::messageRequested, [this](const QString& text) {
        printError(text);
        failed = true;
    });
    QObject::connect(&model.progress, &ProgressSupport::consoleLineAdded,
                     [this](const QString& line, const QString&, bool failure) {
                         if (failure || echoConsole || (echoNotes && !isJobEnd(line)))
                             printError(line);
                         if (failure && failOnFailureLines)
                             failed = true;
                     });
}

int CliWindow::setRoots(const char* command, const QStringList& roots) {
    ListRows volumes;
    for (const QString& r : roots) {
        const QString root = canonicalFolder(r);
        if (root.isEmpty() || !FileUtilities::DirectoryExists(root)) {
            std::fprintf(stderr, "kelvara-cli %s: not a folder: %s\n", command,
                         platform::toNative(r).constData());
            return kUsage;
        }
        volumes.append(ListRow{{r, QString()}, {root}, true});
    }
    model.list(ListId::Volumes).setRows(volumes);
    return kOk;
}

void CliWindow::findMediaFolders() {
    app.whatFunction = JobFindMediaFolders;
    echoNotes = true; // an empty search says where it looked
    model.FindMediaFolders(makeOfflineFolders);
    model.waitUntilIdle();
    echoNotes = false;
}

bool CliWindow::isJobEnd(const QString& line) {
    return line.endsWith(QLatin1String("] Finished")) ||
           line.endsWith(QLatin1String("] Cancelled."));
}

void CliWindow::scan(int side) {
    model.list(ListId::MediaFolders).setAllChecked(true);
    if (side == 0)
        model.ScanOnlineFolders(false);
    else
        model.ScanOfflineFolders(false);
    model.waitUntilIdle();
}

void CliWindow::listFiles(int side) {
    model.ListProjects(side);
    model.waitUntilIdle();
}

int CliWindow::listProjects(const char* command, const QStringList& roots, int side,
                            const QStringList& projects) {
    app.prefs.load(Preferences::defaultFilePath());
    if (const int status = setRoots(command, roots); status != kOk)
        return status;
    findMediaFolders();
    scan(side);

    // Project names hold one character per byte of the name in the file; a name given on
    // the command line is compared by its bytes too, ignoring case as the listing does.
    CheckListModel& projectList = model.list(projectListOf(side));
    QVector<bool> ticks(projectList.count(), false);
    for (const QString& wanted : projects) {
        const QString name = QString::fromLatin1(platform::toNative(wanted));
        bool found = false;
        for (int r = 0; r < projectList.count(); ++r) {
            if (projectList.row(r).cell(0).compare(name, Qt::CaseInsensitive) == 0) {
                ticks[r] = true;
                found = true;
            }
        }
        if (!found) {
            printError(QStringLiteral("kelvara-cli ") + QString::fromLatin1(command) +
                       QStringLiteral(": no such project: ") + wanted);
            failed = true;
        }
    }
    projectList.setCheckedRows(ticks);
    listFiles(side);
    return kOk;
}

void CliWindow::transfer(int mode, bool allFiles, const QString& destFolder) {
    const ListId files = mode == 0 ? ListId::Files : ListId::OfflineFiles;
    if (allFiles)
        model.list(files).setAllChecked(true);
    echoConsole = true;
    failOnFailureLines = true;
    app.whatFunction = mode == 0 ? JobMoveOffline : mode == 1 ? JobMoveOnline : JobCopy;
    model.MoveMedia(mode, files, mode == 2, destFolder);
    model.waitUntilIdle();
}

} // namespace kv::cli
