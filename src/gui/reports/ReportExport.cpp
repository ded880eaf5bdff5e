/*
 * Saves a report snapshot as a text file: PlatformDialogs asks for the path, listBoxText formats
 * the headings and rows, writeFileAtomically writes the UTF-8 bytes, and a failed write is shown
 * in a message box.
 */
#include "gui/reports/ReportExport.h"

#include "core/platform/AtomicFile.h"
#include "core/rules/ReportText.h"
#include "gui/dialogs/MessageBox.h"
#include "gui/dialogs/PlatformDialogs.h"

namespace kv::FileUtilities {

void ExportListBoxToFile(QWidget* parent, const ReportSnapshot& list, const QString& proposedName) {
    const QString path = PlatformDialogs::saveFile(
        parent, proposedName, QStringLiteral("Text (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = listBoxText(list.headings, list.rows).toUtf8();
    if (!platform::writeFileAtomically(path, bytes))
        MessageBox::show(parent, QStringLiteral("Error: problem saving file."));
}

} // namespace kv::FileUtilities
