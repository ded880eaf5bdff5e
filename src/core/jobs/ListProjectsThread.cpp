#include "core/jobs/ListProjectsThread.h"

#include "core/base/Profiling.h"
#include "core/model/WindowState.h"
#include "core/platform/NativePath.h"

#include <QDateTime>

#include <sys/stat.h>

#include <utility>

namespace kv {

namespace {

const QString kRunProfile = QStringLiteral("ListProjectsThread.Run");

// Rows go to the list in batches, so that a long listing shows as it grows without a
// queued call per file.
constexpr int kBatchRows = 1000;

} // namespace

ListProjectsThread::ListProjectsThread(WindowState& window, int side)
    : WorkerThread(window, side == 0 ? QStringLiteral("ListProjectsOnline")
                                     : QStringLiteral("ListProjectsOffline")),
      side(side), locale(QLocale::system()) {}

void ListProjectsThread::Run() {
    {
        Profiling::Scope profile(kRunProfile);
        try {
            listProjects();
        } catch (...) {
            if (!theWindow.app.mQuitting.load())
                theWindow.requestMessage(
                    QStringLiteral("Error: a problem occurred while assembling the project list."));
        }
        progress().progressEnd(true);
    }
    theWindow.requestOnlineTotals();
    theWindow.requestControlEnabled(QStringLiteral("btnCancel"), false);
    theWindow.requestControlEnabled(QStringLiteral("ProjectList"), true);
    theWindow.requestControlEnabled(QStringLiteral("FileList"), true);
    if (side != 0) {
        // The offline pair too: the page that was listed is the one the user works on.
        theWindow.requestControlEnabled(QStringLiteral("OfflineProjectList"), true);
        theWindow.requestControlEnabled(QStringLiteral("OfflineFileList"), true);
    }
    theWindow.requestEnableControls(true);
    theWindow.requestButtonTimer(true);
}

void ListProjectsThread::listProjects() {
    const ListId fileList = fileListOf(side);
    const ListRows projectRows = theWindow.snapshot(projectListOf(side));
    const std::shared_ptr<FileDict> dict = theWindow.filesOf(side);
    int selected = 0;
    for (const ListRow& r : projectRows)
        selected += r.checked ? 1 : 0;
    const qsizetype n = dict ? dict->size() : 0;

    filters = FileFilters::fromPrefs(theWindow.app.prefs);
    theWindow.postClear(fileList);
    progress().progressStart(QStringLiteral("Scanning Projects"), true);

    ListRows pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            theWindow.postAppendRows(fileList, std::exchange(pending, {}));
    };

    int handled = 0; // checked rows handled before the current one
    bool stopped = false;
    for (const ListRow& projectRow : projectRows) {
        if (progressCancelled())
            break;
        if (!projectRow.checked)
            continue;
        const QString project = projectRow.cell(0);
        const int p = handled++;
        if (!dict)
            continue;
        int lastPercent = -1;
        qsizetype k = 0;
        dict->forEach([&](const QString& path, const FileRecord& record) {
            if (stopped)
                return;
            if (progressCancelled()) {
                stopped = true;
                return;
            }
            if (record->projectName.compare(project, Qt::CaseInsensitive) == 0) {
                pending.append(fileRow(path, *record));
                if (pending.size() >= kBatchRows)
                    flush();
            }
            const double fraction = (double(p) + double(k) / double(n)) / double(selected);
            ++k;
            // Only what the display would show differently is reported.
            const int percent = ProgressSupport::percentOf(fraction);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress().progressPercent(fraction, project);
            }
        });
        flush();
        if (stopped)
            break;
    }
    flush();
}

ListRow ListProjectsThread::fileRow(const QString& path, const FileInfoCache& record) const {
    QString name = record.name;
    if (name.isEmpty())
        name = path.mid(path.lastIndexOf(u'/') + 1);
    ListRow row;
    row.cells = QStringList{name, QString(), QString()};
    row.tags = QStringList{QString(), path, QString()};

    struct stat st {};
    if (::stat(platform::toNative(path).constData(), &st) == 0) {
        row.cells[1] = QString::number(quint64(st.st_size));
        const qint64 seconds = qint64(st.st_mtime);
        row.cells[2] =
            locale.toString(QDateTime::fromSecsSinceEpoch(seconds).date(), QLocale::ShortFormat);
        row.tags[2] = QString::number(seconds);
    } else {
        // Gone since the scan: what the record knows, and no date.
        row.cells[1] = QString::number(record.length);
    }
    row.checked = filters.startsChecked(name);
    return row;
}

} // namespace kv
