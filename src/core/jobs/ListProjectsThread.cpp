/*
 * Fills one side's file list from the projects checked in its project list. Run wraps listProjects
 * in a profiling scope and an exception guard, then re-enables the lists and controls.
 * listProjects walks the side's dictionary once per checked project to gather that project's
 * files, submits their status calls to an OrderedWork ahead of need, and takes the results back in
 * dictionary order, turning each into a row through fileRow. Rows are sent in batches, and the
 * percent is reported only when its shown value changes.
 */
#include "core/jobs/ListProjectsThread.h"

#include "core/base/OrderedWork.h"
#include "core/base/Profiling.h"
#include "core/jobs/CallsInFlight.h"
#include "core/model/WindowState.h"
#include "core/platform/NativePath.h"

#include <QDateTime>

#include <utility>
#include <vector>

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
        // Runs inside the profiling scope, before the totals and controls are requested, also
        // after an exception.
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
    // n is 0 when the side has no dictionary; each checked project is then counted but adds no
    // rows.
    const qsizetype n = dict ? dict->size() : 0;

    // Read from the preferences at each run, so a change to the filters counts from the next
    // listing on.
    filters = FileFilters::fromPrefs(theWindow.app.prefs);
    theWindow.postClear(fileList);
    progress().progressStart(QStringLiteral("Scanning Projects"), true);

    ListRows pending;
    // std::exchange sends the pending rows and leaves pending empty in one step.
    auto flush = [&] {
        if (!pending.isEmpty())
            theWindow.postAppendRows(fileList, std::exchange(pending, {}));
    };

    // One OrderedWork serves every project; it is drained at the end of each, so no result carries
    // over into the next project.
    OrderedWork<FileNow> stats(callsInFlight());
    int handled = 0; // checked rows handled before the current one
    for (const ListRow& projectRow : projectRows) {
        if (progressCancelled())
            break;
        if (!projectRow.checked)
            continue;
        const QString project = projectRow.cell(0);
        // p counts the checked projects before this one, for the progress fraction.
        const int p = handled++;
        if (!dict)
            continue;
        // The project's files, found in one pass over the dictionary; their status is then
        // asked for ahead, while the rows and the progress follow the dictionary's order.
        struct Match {
            qsizetype k;
            QString path;
            FileRecord record;
        };
        std::vector<Match> matches;
        qsizetype k = 0;
        // k is each entry's position in the dictionary's order, which the loop below walks again;
        // project names match without regard to letter case.
        dict->forEach([&](const QString& path, const FileRecord& record) {
            if (record->projectName.compare(project, Qt::CaseInsensitive) == 0)
                matches.push_back({k, path, record});
            ++k;
        });
        size_t submitted = 0, taken = 0;
        // Keeps the work full, submitting the next matches until OrderedWork is full or all are
        // submitted; each call checks for a cancel first and returns a skipped result instead of
        // asking.
        auto submitAhead = [&] {
            while (submitted < matches.size() && !stats.full())
                stats.submit([path = matches[submitted++].path, this]() -> FileNow {
                    return progressCancelled() ? FileNow{false, true, {}} : fileNow(path);
                });
        };
        int lastPercent = -1;
        bool stopped = false;
        // Every position is walked, not just the matches, so the bar rises with the position: with
        // n = 200, at k = 50 in the second of 4 checked projects (p = 1) the fraction is (1 +
        // 0.25) / 4 = 0.3125.
        for (k = 0; k < n; ++k) {
            if (progressCancelled()) {
                stopped = true;
                break;
            }
            // matches are in rising k, so taken advances only when the walk reaches the next
            // match; takeNext returns results in the order they were submitted, which is that of
            // matches.
            if (taken < matches.size() && matches[taken].k == k) {
                submitAhead();
                const FileNow now = stats.takeNext();
                // A skipped result means the cancel came before its call ran; the listing stops
                // without a row for it.
                if (now.skipped) {
                    stopped = true; // cancelled meanwhile
                    break;
                }
                const Match& m = matches[taken++];
                pending.append(fileRow(m.path, *m.record, now));
                if (pending.size() >= kBatchRows)
                    flush();
            }
            const double fraction = (double(p) + double(k) / double(n)) / double(selected);
            // Only what the display would show differently is reported.
            const int percent = ProgressSupport::percentOf(fraction);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress().progressPercent(fraction, project);
            }
        }
        // Leaves the work empty, so the next project starts with none of this one's results.
        while (!stats.empty())
            stats.takeNext(); // asked ahead of a cancel: not shown
        flush();
        if (stopped)
            break;
    }
    flush();
}

ListProjectsThread::FileNow ListProjectsThread::fileNow(const QString& path) {
    FileNow now;
    int error = 0;
    // The error code is dropped: any failure counts as the file being gone.
    now.found =
        platform::mediaFileCalls().pathStatus(platform::toNative(path), true, now.status, error);
    return now;
}

ListRow ListProjectsThread::fileRow(const QString& path, const FileInfoCache& record,
                                    const FileNow& now) const {
    // The record's name is preferred; with none, the last part of the path is used.
    QString name = record.name;
    if (name.isEmpty())
        name = path.mid(path.lastIndexOf(u'/') + 1);
    ListRow row;
    row.cells = QStringList{name, QString(), QString()};
    // tags[1] holds the full path and, when the file is found, tags[2] its modification time in
    // seconds since the epoch.
    row.tags = QStringList{QString(), path, QString()};

    if (now.found) {
        row.cells[1] = QString::number(now.status.size);
        // Rounds toward minus infinity for times before the epoch: -1500000000 ns gives -2 s
        // rather than -1, the second the time falls in.
        const qint64 seconds = now.status.modifiedNs >= 0
                                   ? now.status.modifiedNs / 1000000000
                                   : -((-now.status.modifiedNs + 999999999) / 1000000000);
        row.cells[2] =
            locale.toString(QDateTime::fromSecsSinceEpoch(seconds).date(), QLocale::ShortFormat);
        row.tags[2] = QString::number(seconds);
    } else {
        // Gone since the scan: what the record knows, and no date.
        row.cells[1] = QString::number(record.length);
    }
    // Whether the row starts checked depends only on the name and the filters, also for a file
    // that has gone.
    row.checked = filters.startsChecked(name);
    return row;
}

} // namespace kv
