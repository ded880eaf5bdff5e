#pragma once

#include "core/model/AppCore.h"
#include "core/model/BackupVerification.h"
#include "core/model/CheckListModel.h"
#include "core/model/FileDict.h"
#include "core/model/ListId.h"
#include "core/model/ProgressSupport.h"

#include <QHash>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace kv {

// Project name (folded) -> row index in the side's project list.
using ProjectIndex = QHash<QString, int>;
// Folder path -> folder path: a media folder to its offline folder, or back.
using FolderMap = QHash<QString, QString>;

// The state the main window shows and the jobs change, without any widget: the six lists'
// rows, the online and offline dictionaries, the folder maps, the dirty flags, the one-job
// lock, and the display updates that the jobs send to the UI thread. What starts the jobs
// (WindowModel) builds on it; the jobs see only this.
//
// Threading rules. The object and its lists live on the UI thread. The dictionaries, maps
// and project indexes are touched by the job that holds ThreadLock, or by the UI thread
// while no job runs. A worker never touches a list or a widget: it reads a list through
// snapshot() and changes it through the post... calls, which run on the UI thread in the
// order they were made.
class WindowState : public QObject {
    Q_OBJECT
public:
    explicit WindowState(AppCore& app, QObject* parent = nullptr);

    AppCore& app;
    ProgressSupport progress;

    CheckListModel& list(ListId id) { return *lists[size_t(id)]; }
    const CheckListModel& list(ListId id) const { return *lists[size_t(id)]; }

    // The online and offline data. Null means "none yet": the first job that fills a side
    // creates it; a full scan replaces a side wholesale.
    std::shared_ptr<FileDict> files;
    std::shared_ptr<FileDict> offlineFiles;
    std::shared_ptr<ProjectIndex> projects;
    std::shared_ptr<ProjectIndex> offlineProjects;
    std::shared_ptr<FolderMap> OnlineToOffline;
    std::shared_ptr<FolderMap> OfflineToOnline;

    std::shared_ptr<FileDict>& filesOf(int side) { return side == 0 ? files : offlineFiles; }
    std::shared_ptr<ProjectIndex>& projectsOf(int side) {
        return side == 0 ? projects : offlineProjects;
    }

    // The last verification of a backup folder; null before the first.
    std::shared_ptr<const BackupVerification> lastVerification;

    std::atomic<bool> dirtyOnline{false};
    std::atomic<bool> dirtyOffline{false};
    // The summed size of the checked (selected) rows of the offline file list, kept up to
    // date on every change of them.
    std::atomic<quint64> selectedFilesTotalBytes{0};

    // One permit: held by the worker whose job runs.
    QSemaphore ThreadLock{1};
    // The worker of the current or last job; null once that worker is gone.
    std::atomic<QThread*> ThreadActive{nullptr};

    // --- Display updates from any thread, carried to the UI thread in order --------------
    void onUi(std::function<void()> f);
    // A copy of a list's rows, taken on the UI thread (blocks a worker until it is taken).
    ListRows snapshot(ListId id);
    void postClear(ListId id);
    void postSetRows(ListId id, ListRows rows);
    void postAppendRows(ListId id, ListRows rows);
    void postSetCell(ListId id, int row, int column, const QString& text);
    void postSetAllChecked(ListId id, bool on);

    void requestEnableControls(bool on);
    void requestControlEnabled(const QString& controlName, bool on);
    void requestLabel(const QString& labelName, const QString& text);
    void requestButtonTimer(bool running);
    void requestUpdateTotals();
    void requestOnlineTotals();
    void requestPage(int page);
    void requestMessage(const QString& text);
    void requestQuit();
    // After a move from a side: that side regrouped (quick) and the other marked dirty.
    void requestRefreshFolders(int side, bool quick);

Q_SIGNALS:
    void enableControlsRequested(bool on);
    void controlEnabledRequested(const QString& controlName, bool on);
    void labelRequested(const QString& labelName, const QString& text);
    void buttonTimerRequested(bool running);
    // The scan's UpdateTotals: totals of the page shown, and its two lists enabled.
    void updateTotalsRequested();
    void onlineTotalsRequested();
    void pageRequested(int page);
    void messageRequested(const QString& text);
    void quitRequested();
    void refreshFoldersRequested(int side, bool quick);

private:
    std::array<CheckListModel*, kListCount> lists{};
};

} // namespace kv
