// kelvara-cli find ROOT...: the media folder search of the window, over the given roots.

#include "Arguments.h"
#include "Commands.h"
#include "PathOutput.h"

#include "app/AppCore.h"
#include "mainwindow/WindowModel.h"
#include "platform/NativePath.h"
#include "transfer/FolderCreation.h"

#include <QObject>

#include <cstdio>

namespace kv::cli {

namespace {

void printError(const QString& text) {
    std::fprintf(stderr, "%s\n", platform::toNative(text).constData());
}

} // namespace

int runFind(const QStringList& args) {
    const std::optional<QStringList> roots = operands("find", args);
    if (!roots || roots->isEmpty())
        return usageError("find");

    // Each root is taken as the root of a volume, chosen as a selected row would be.
    ListRows volumes;
    for (const QString& r : *roots) {
        const QString root = absoluteFolder(r);
        if (root.isEmpty() || !FileUtilities::DirectoryExists(root)) {
            std::fprintf(stderr, "kelvara-cli find: not a folder: %s\n",
                         platform::toNative(r).constData());
            return kUsage;
        }
        volumes.append(ListRow{{r, QString()}, {root}, true});
    }

    AppCore app(QString{}); // reads and writes no preferences
    WindowModel model(app);
    model.progress.setEndPauseMilliseconds(0);
    bool failed = false;
    QObject::connect(&model, &WindowModel::messageRequested, [&](const QString& text) {
        printError(text);
        failed = true;
    });
    QObject::connect(&model.progress, &ProgressSupport::consoleLineAdded,
                     [](const QString& line, const QString&, bool failure) {
                         if (failure)
                             printError(line);
                     });

    model.list(ListId::Volumes).setRows(volumes);
    app.whatFunction = JobFindMediaFolders;
    model.FindMediaFolders();
    model.waitUntilIdle();

    const CheckListModel& found = model.list(ListId::MediaFolders);
    for (int r = 0; r < found.count(); ++r) {
        const ListRow& row = found.row(r);
        std::printf("%s\t%s\n", pathField(row.cell(0)).constData(),
                    pathField(row.cell(1)).constData());
        if (row.cell(1).isEmpty()) {
            // The search stops quietly when an offline folder cannot be made.
            printError(QStringLiteral("Error creating the offline folder of: ") + row.cell(0));
            failed = true;
        }
    }
    std::fflush(stdout);
    return failed ? kFailed : kOk;
}

} // namespace kv::cli
