// Verifying a backup folder against its ASC MHL history, and the report of what was found.

#include "gui/window/KVWindow.h"

#include "core/model/AppCore.h"
#include "core/model/VerificationReport.h"
#include "core/platform/FolderAccess.h"
#include "gui/app/MainMenu.h"
#include "gui/dialogs/FolderChooser.h"
#include "gui/reports/ReportExport.h"
#include "gui/reports/ReportPrinter.h"

#include <QAction>

namespace kv {

// Attaches the three verification commands by their menu item names. It is reached only from
// AddMenuHandlers, after the menu bar has been checked.
void KVWindow::AddBackupMenuHandlers() {
    const QVector<QPair<const char*, void (KVWindow::*)()>> handlers = {
        {"fileVerifyBackup", &KVWindow::fileVerifyBackup_Action},
        {"ReportsPrintVerification", &KVWindow::ReportsPrintVerification_Action},
        {"ReportsSaveVerification", &KVWindow::ReportsSaveVerification_Action},
    };
    for (const auto& [name, method] : handlers)
        menuBar_->attach(QString::fromLatin1(name), [this, method = method] { (this->*method)(); });
}

void KVWindow::EnableBackupMenuItems() {
    // The verification's result is the job's while a job runs.
    const bool idle = windowModel.runningWorkers() == 0;
    // The report items need both an idle model and a stored result; with no result yet they stay
    // off even when idle.
    const bool found = idle && windowModel.lastVerification != nullptr;
    menuBar_->item(QStringLiteral("fileVerifyBackup"))->setEnabled(idle);
    menuBar_->item(QStringLiteral("ReportsPrintVerification"))->setEnabled(found);
    menuBar_->item(QStringLiteral("ReportsSaveVerification"))->setEnabled(found);
}

void KVWindow::fileVerifyBackup_Action() {
    if (windowModel.runningWorkers() > 0)
        return;
    const CheckListModel& volumes = windowModel.list(ListId::Volumes);
    // The chooser opens at the first volume's tag, or at "/" when no volume is listed.
    const QString start = volumes.count() > 0 ? volumes.row(0).tag(0) : QStringLiteral("/");
    const QString chosen =
        FolderChooser::choose(this, {QStringLiteral("Select Folder"),
                                     QStringLiteral("Please select the backup folder to verify:"),
                                     QStringLiteral("Verify"), QStringLiteral("Cancel"), start});
    // A cancelled choice (empty) or a folder that no longer exists starts nothing.
    if (chosen.isEmpty() || !FileUtilities::DirectoryExists(chosen))
        return;
    windowModel.progress.progressEvent(QStringLiteral("Started verifying a backup."));
    // The job is marked before VerifyBackup starts it.
    app.whatFunction = JobVerifyBackup;
    windowModel.VerifyBackup(chosen);
}

void KVWindow::ReportsPrintVerification_Action() {
    // The same conditions as EnableBackupMenuItems are checked again here, so the command does
    // nothing while a job runs or before a result exists.
    if (windowModel.runningWorkers() == 0 && windowModel.lastVerification)
        printReport(this, verificationReport(*windowModel.lastVerification));
}

void KVWindow::ReportsSaveVerification_Action() {
    if (windowModel.runningWorkers() == 0 && windowModel.lastVerification)
        FileUtilities::ExportListBoxToFile(this, verificationReport(*windowModel.lastVerification),
                                           QStringLiteral("Backup Verification.txt"));
}

} // namespace kv
