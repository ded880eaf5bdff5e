/*
 * Holds the six list models and the job-facing state of the main window, and carries each display
 * change from a job to the UI thread through the app's UiQueue. Each post or request wraps its
 * work in a lambda queued with this object as context, so changes run on the UI thread in the
 * order made. snapshot reads a list the same way and blocks the worker until the copy is taken.
 */
#include "core/model/WindowState.h"

#include "core/rules/NiceSize.h"

#include <QSemaphore>
#include <QThread>

namespace kv {

namespace {

// Size cells hold the decimal byte count; they are drawn as a nice size.
QString sizeText(const QString& bytes) {
    // The cell keeps the byte count as text, so the Number sort kind still applies; only what is
    // drawn changes.
    return FileUtilities::niceSize(bytes);
}

// Returns the model for one list id with its name, headings and column settings; an id outside the
// switch gives null.
CheckListModel* makeList(ListId id, QObject* parent) {
    using Kind = CheckListModel::SortKind;
    switch (id) {
    case ListId::Volumes: {
        auto* m = new CheckListModel(QStringLiteral("VolumeList"),
                                     {QStringLiteral("Volume"), QStringLiteral("Free")}, parent);
        m->setSortKind(1, Kind::Number);
        return m;
    }
    case ListId::MediaFolders:
        return new CheckListModel(
            QStringLiteral("MediaFolderList"),
            {QStringLiteral("Media Folder Location"), QStringLiteral("Offline Folder")}, parent);
    case ListId::Projects:
    case ListId::OfflineProjects: {
        auto* m = new CheckListModel(
            id == ListId::Projects ? QStringLiteral("ProjectList")
                                   : QStringLiteral("OfflineProjectList"),
            {QStringLiteral("Project"), QStringLiteral("Files"), QStringLiteral("Size")}, parent);
        m->setRightAligned(1, true);
        m->setSortKind(1, Kind::Number);
        m->setSortKind(2, Kind::Number);
        m->setDisplayFormatter(2, sizeText);
        return m;
    }
    case ListId::Files:
    case ListId::OfflineFiles: {
        auto* m = new CheckListModel(
            id == ListId::Files ? QStringLiteral("FileList") : QStringLiteral("OfflineFileList"),
            {QStringLiteral("Media File"), QStringLiteral("Size"), QStringLiteral("Date")}, parent);
        m->setSortKind(1, Kind::Number);
        m->setSortKind(2, Kind::TagNumber);
        m->setDisplayFormatter(1, sizeText);
        return m;
    }
    }
    return nullptr;
}

} // namespace

WindowState::WindowState(AppCore& app, QObject* parent)
    : QObject(parent), app(app), progress(app, this) {
    qRegisterMetaType<ListRows>();
    // Makes one list per index from 0 to kListCount - 1, cast to ListId.
    for (int i = 0; i < kListCount; ++i)
        lists[size_t(i)] = makeList(ListId(i), this);
    // What a copy measures its progress against: the sizes of the selected offline files.
    CheckListModel& offlineFiles = list(ListId::OfflineFiles);
    // Column 1 of the offline file list is Size in bytes; the sum is redone on every change of the
    // checks.
    connect(&offlineFiles, &CheckListModel::checkedChanged, this,
            [this, &offlineFiles] { selectedFilesTotalBytes = offlineFiles.sumColumn(1, true); });
}

// --- Display updates ------------------------------------------------------------------

void WindowState::onUi(std::function<void()> f) {
    // This object is the context, so an update still queued when it is destroyed is dropped rather
    // than run.
    app.uiQueue.post(this, std::move(f));
}

ListRows WindowState::snapshot(ListId id) {
    // On the UI thread the list is read directly, because posting and then waiting would block the
    // very thread that must run the update.
    if (QThread::currentThread() == thread())
        return list(id).rows();
    // Read through the queue of updates, so that the list is as the job's own earlier updates
    // left it, and the job waits while the UI thread runs them in its event loop (a quit,
    // a message box) rather than inside a blocked call.
    ListRows rows;
    QSemaphore read;
    // Posted with now set, so the read is not held back by the gathering delay.
    app.uiQueue.post(
        this,
        [this, id, &rows, &read] {
            rows = list(id).rows();
            // rows and read live on the worker's stack and stay valid because the worker waits at
            // acquire until this release.
            read.release();
        },
        true);
    read.acquire();
    return rows;
}

void WindowState::postClear(ListId id) {
    onUi([this, id] { list(id).clear(); });
}

void WindowState::postSetRows(ListId id, ListRows rows) {
    onUi([this, id, rows = std::move(rows)]() mutable { list(id).setRows(std::move(rows)); });
}

void WindowState::postAppendRows(ListId id, ListRows rows) {
    onUi([this, id, rows = std::move(rows)] { list(id).appendRows(rows); });
}

void WindowState::postSetCell(ListId id, int row, int column, const QString& text) {
    // The text is captured by value because the caller's string may be gone when the update runs.
    onUi([this, id, row, column, text] { list(id).setCell(row, column, text); });
}

void WindowState::postSetAllChecked(ListId id, bool on) {
    onUi([this, id, on] { list(id).setAllChecked(on); });
}

void WindowState::requestEnableControls(bool on) {
    // The signal is emitted from the queued update, so its receivers run on the UI thread in step
    // with the list changes.
    onUi([this, on] { Q_EMIT enableControlsRequested(on); });
}

void WindowState::requestControlEnabled(const QString& controlName, bool on) {
    onUi([this, controlName, on] { Q_EMIT controlEnabledRequested(controlName, on); });
}

void WindowState::requestLabel(const QString& labelName, const QString& text) {
    onUi([this, labelName, text] { Q_EMIT labelRequested(labelName, text); });
}

void WindowState::requestButtonTimer(bool running) {
    onUi([this, running] { Q_EMIT buttonTimerRequested(running); });
}

void WindowState::requestUpdateTotals() {
    onUi([this] { Q_EMIT updateTotalsRequested(); });
}

void WindowState::requestOnlineTotals() {
    onUi([this] { Q_EMIT onlineTotalsRequested(); });
}

void WindowState::requestPage(int page) {
    onUi([this, page] { Q_EMIT pageRequested(page); });
}

void WindowState::requestMessage(const QString& text) {
    onUi([this, text] { Q_EMIT messageRequested(text); });
}

void WindowState::requestQuit() {
    onUi([this] { Q_EMIT quitRequested(); });
}

void WindowState::requestRefreshFolders(int side, bool quick) {
    onUi([this, side, quick] { Q_EMIT refreshFoldersRequested(side, quick); });
}

} // namespace kv
