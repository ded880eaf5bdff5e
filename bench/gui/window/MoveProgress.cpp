// The window's side of a big move, through the real main window on Qt's offscreen platform
// with its console open: a real MoveMediaThread, started by "Move Offline", moves 100,000
// files offline over a generated tree (small MXF files naming their project, warm in the page
// cache), while the window takes its console lines, title, bar and Cancel as the user sees
// them. The file operations are the system's, timed: the moment of the job's last rename is
// where the job's last file is done.
//
//  - BM_MoveShown: from the job's last file to the window showing it (the console's last line
//    is that file's, and the title reads "Moving files offline 100000 of 100000"), with an
//    empty console and with 1,000,000 lines already in it.
//  - BM_CancelDuringMove: a click on Cancel posted as a mouse press and release behind
//    whatever the window has queued, at a third of the move: until the button has handled it,
//    and until the job's last rename; the files moved after the click.
//  - BM_QuitDuringMove / BM_QuitRightAfterMove: closing the window (the whole shut-down: the
//    job stopped, empty offline folders removed) and deleting it, halfway through the move and
//    the moment its last file is moved.
//  - BM_ConsoleMemory: 1,000,000 console lines sent by a job thread: the heap the console takes
//    for each line beyond the bytes of its text and path.

#include "core/media/FileTypes.h"
#include "core/model/AppCore.h"
#include "core/model/MediaFolderPairs.h"
#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"
#include "gui/app/MainMenu.h"
#include "gui/window/KVWindow.h"
#include "support/FakeFileOperations.h"
#include "testmedia/MediaFixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using kv::platform::toNative;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 100000;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The system's file operations (through the tests' stand-in, with no delays or faults set),
// with the moment of each rename that moved a file.
class TimedRenames : public kv::test::FakeFileOperations {
public:
    int renameNoReplace(const QString& from, const QString& to) override {
        const int error = FakeFileOperations::renameNoReplace(from, to);
        if (error == 0) {
            last.store(Clock::now().time_since_epoch().count());
            count.fetch_add(1);
        }
        return error;
    }

    void reset() {
        count = 0;
        last = 0;
    }
    Clock::time_point lastRename() const { return Clock::time_point(Clock::duration(last.load())); }
    std::atomic<int> count{0};

private:
    std::atomic<Clock::rep> last{0};
};

// A volume with one media folder holding the files and its offline folder.
struct Tree {
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    QString media = root + "Avid MediaFiles/MXF/1/";
    QString offline = root + "Kelvara Offline/Avid MediaFiles/MXF/1/";
    QStringList names;

    Tree() {
        for (const QString& f :
             {root + "Avid MediaFiles/", root + "Avid MediaFiles/MXF/", media,
              root + "Kelvara Offline/", root + "Kelvara Offline/Avid MediaFiles/",
              root + "Kelvara Offline/Avid MediaFiles/MXF/", offline})
            ::mkdir(toNative(f).constData(), 0755);
        const QByteArray bytes = kv::MediaFixtures::mxfWithName("Spring");
        for (int i = 0; i < kFiles; ++i) {
            names << QStringLiteral("A%1C003_230415_R1ZK.V1.mxf").arg(i, 6, 10, QLatin1Char('0'));
            const int fd = ::open(toNative(media + names.last()).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                std::abort();
            ::close(fd);
        }
    }
    // Every file back in the media folder.
    void restore() {
        const QString spring = offline + "Spring/";
        for (const QString& n : names)
            ::rename(toNative(spring + n).constData(), toNative(media + n).constData());
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

// The real window over the tree, its console open, every file listed on "Online Media" and
// checked, as the scan and the project listing leave them.
struct Session {
    QTemporaryDir prefs;
    kv::AppCore app{prefs.filePath("Kelvara3.ini")};
    kv::KVWindow* window = nullptr;
    TimedRenames renames;

    explicit Session(int consoleLines) {
        window = new kv::KVWindow(app, new kv::MainMenu);
        window->show();
        window->control<QToolButton>(QStringLiteral("discloseConsole"))->click();
        kv::registerMediaFolder(window->model(), tree().media, tree().offline);
        if (consoleLines > 0)
            fillConsole(consoleLines);
    }
    ~Session() { quit(); }

    // Lines as a job sends them, from a thread of its own.
    void fillConsole(int lines) {
        kv::ProgressSupport& progress = window->model().progress;
        const QString folder = tree().offline + "Earlier/";
        const int target = window->consoleModel().count() + lines;
        QThread* job = QThread::create([&] {
            for (int i = 0; i < lines; ++i) {
                const QString name =
                    QStringLiteral("B%1C011_230416_R2QF.A1.mxf").arg(i, 7, 10, QLatin1Char('0'));
                progress.progressEvent(QStringLiteral("Moved: ") + name, folder + name);
            }
        });
        job->start();
        while (window->consoleModel().count() < target)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        job->wait();
        delete job;
    }

    void listFiles() {
        tree().restore();
        auto dict = std::make_shared<kv::FileDict>();
        kv::ListRows rows;
        rows.reserve(kFiles);
        for (const QString& name : tree().names) {
            auto r = std::make_shared<kv::FileInfoCache>();
            r->name = name;
            r->path = tree().media + name;
            r->length = 4500;
            r->projectName = "Spring";
            dict->insert(r->path, r);
            rows.append(kv::ListRow{{name, "4500", "4/15/23"}, {{}, r->path, "1681516800"}, true});
        }
        window->model().files = dict;
        window->model().offlineFiles = std::make_shared<kv::FileDict>();
        window->model().dirtyOnline = false;
        window->model().list(kv::ListId::Files).setRows(rows);
        window->showPage(1);
        QCoreApplication::processEvents();
        renames.reset();
    }

    // "Move Offline", then the UI thread's event loop until `done`, asked every millisecond.
    void move(const std::function<bool()>& done) {
        window->btnMoveOffline_Action();
        QEventLoop loop;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done())
                loop.quit();
        });
        poll.start(1);
        loop.exec();
    }

    double quit() {
        if (!window)
            return 0;
        const Clock::time_point start = Clock::now();
        window->close();
        delete window;
        window = nullptr;
        return msBetween(start, Clock::now());
    }
};

QString lastMovedLine() {
    return QStringLiteral("] Moved: ") + tree().names.last();
}

void BM_MoveShown(benchmark::State& state) {
    tree();
    Session session(int(state.range(0)));
    const QString expectedTitle = QStringLiteral("Moving files offline %1 of %1").arg(kFiles);
    double shownMs = 0, jobMs = 0, idleMs = 0;
    for (auto _ : state) {
        session.listFiles();
        Clock::time_point consoleShown{}, titleShown{};
        const Clock::time_point start = Clock::now();
        session.move([&] {
            const Clock::time_point now = Clock::now();
            const kv::ConsoleModel& console = session.window->consoleModel();
            // The job's last lines ("Finished" and the like) may come with it.
            for (int r = console.count() - 1; r >= 0 && r >= console.count() - 5; --r)
                if (consoleShown == Clock::time_point() &&
                    console.text(r).endsWith(lastMovedLine()))
                    consoleShown = now;
            if (titleShown == Clock::time_point() &&
                session.window->labelText(QStringLiteral("theJobFld")) == expectedTitle)
                titleShown = now;
            return consoleShown != Clock::time_point() && titleShown != Clock::time_point();
        });
        const Clock::time_point last = session.renames.lastRename();
        shownMs = msBetween(last, std::max(consoleShown, titleShown));
        jobMs = msBetween(start, last);
        session.window->model().waitUntilIdle();
        idleMs = msBetween(last, Clock::now());
        if (session.renames.count != kFiles)
            state.SkipWithError("not every file was moved");
        state.SetIterationTime(shownMs / 1000.0);
    }
    state.counters["shown_ms"] = shownMs;
    state.counters["job_ms"] = jobMs;
    state.counters["idle_after_ms"] = idleMs;
    state.counters["console_lines"] = session.window->consoleModel().count();
}
BENCHMARK(BM_MoveShown)
    ->ArgName("earlier_lines")
    ->Arg(0)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CancelDuringMove(benchmark::State& state) {
    tree();
    Session session(0);
    QAbstractButton* cancel = session.window->control<QAbstractButton>(QStringLiteral("btnCancel"));
    for (auto _ : state) {
        session.listFiles();
        std::atomic<Clock::rep> clicked{0};
        Clock::time_point handled{};
        int movedAtClick = 0;
        const QMetaObject::Connection c =
            QObject::connect(cancel, &QAbstractButton::clicked, [&] { handled = Clock::now(); });
        // The click is posted by another thread once a third of the files are moved, so that
        // it waits behind whatever the window has queued by then.
        QThread* user = QThread::create([&] {
            while (session.renames.count.load() < kFiles / 3)
                QThread::usleep(200);
            movedAtClick = session.renames.count.load();
            const QPointF at = QRectF(cancel->rect()).center();
            clicked.store(Clock::now().time_since_epoch().count());
            QCoreApplication::postEvent(
                cancel, new QMouseEvent(QEvent::MouseButtonPress, at, cancel->mapToGlobal(at),
                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                cancel, new QMouseEvent(QEvent::MouseButtonRelease, at, cancel->mapToGlobal(at),
                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
        user->start();
        session.move([&] { return session.window->model().runningWorkers() == 0; });
        user->wait();
        delete user;
        QObject::disconnect(c);
        const Clock::time_point click{Clock::duration(clicked.load())};
        const double handledMs = msBetween(click, handled);
        const double stoppedMs = msBetween(click, session.renames.lastRename());
        state.counters["click_handled_ms"] = handledMs;
        state.counters["stopped_after_ms"] = stoppedMs;
        state.counters["files_after_click"] = session.renames.count.load() - movedAtClick;
        // The move's last line; the regrouping scan that follows may add "Finished".
        const QStringList lines = session.window->consoleLines();
        qsizetype lastMoved = lines.size() - 1;
        while (lastMoved >= 0 && !lines[lastMoved].contains(QLatin1String("] Moved: ")))
            --lastMoved;
        if (!lines.value(lastMoved + 1).endsWith(QLatin1String("] Cancelled.")) ||
            cancel->isEnabled() || handled == Clock::time_point())
            state.SkipWithError(
                QStringLiteral("the move was not cancelled as it should be: last line %1, "
                               "Cancel %2, click %3")
                    .arg(lines.value(lastMoved + 1),
                         cancel->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                         handled == Clock::time_point() ? QStringLiteral("not handled")
                                                        : QStringLiteral("handled"))
                    .toStdString()
                    .c_str());
        state.SetIterationTime(stoppedMs / 1000.0);
    }
}
BENCHMARK(BM_CancelDuringMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void quitAt(benchmark::State& state, int movedFiles) {
    tree();
    for (auto _ : state) {
        Session session(0);
        session.listFiles();
        session.move([&] { return session.renames.count.load() >= movedFiles; });
        const double ms = session.quit();
        state.SetIterationTime(ms / 1000.0);
        state.counters["quit_ms"] = ms;
        state.counters["moved_files"] = session.renames.count.load();
    }
}

void BM_QuitDuringMove(benchmark::State& state) {
    quitAt(state, kFiles / 2);
}
BENCHMARK(BM_QuitDuringMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuitRightAfterMove(benchmark::State& state) {
    quitAt(state, kFiles);
}
BENCHMARK(BM_QuitRightAfterMove)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

qint64 heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

void BM_ConsoleMemory(benchmark::State& state) {
    tree();
    const int lines = int(state.range(0));
    for (auto _ : state) {
        Session session(0);
        QCoreApplication::processEvents();
        const qint64 before = heapBytes();
        const qint64 textBefore = session.window->consoleModel().textBytes();
        session.fillConsole(lines);
        QCoreApplication::processEvents();
        const qint64 grown = heapBytes() - before;
        const qint64 text = session.window->consoleModel().textBytes() - textBefore;
        state.counters["bytes_per_line_beyond_text"] = double(grown - text) / lines;
        state.counters["text_bytes_per_line"] = double(text) / lines;
    }
}
BENCHMARK(BM_ConsoleMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::FileTypes::initialize();
    QApplication app(argc, argv);
    // The jobs' logs go to a folder of this run's own, not to the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
