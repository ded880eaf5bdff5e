#include "CliWindow.h"

#include "Arguments.h"
#include "Commands.h"

#include "platform/NativePath.h"
#include "transfer/FolderCreation.h"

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
                     [](const QString& line, const QString&, bool failure) {
                         if (failure)
                             printError(line);
                     });
}

int CliWindow::setRoots(const char* command, const QStringList& roots) {
    ListRows volumes;
    for (const QString& r : roots) {
        const QString root = absoluteFolder(r);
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
    model.FindMediaFolders();
    model.waitUntilIdle();
    for (const ListRow& row : model.list(ListId::MediaFolders).rows()) {
        if (row.cell(1).isEmpty()) {
            // The search stops quietly when an offline folder cannot be made.
            printError(QStringLiteral("Error creating the offline folder of: ") + row.cell(0));
            failed = true;
        }
    }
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

} // namespace kv::cli
