// The search, the full online scan and the listing of every project's files over 2,000 MXF
// files of 80,000 bytes in 40 media folders, on storage that answers each call after 1 ms
// (the tests' stand-in file layer delays every listing, open, status call and read), with one
// call at a time and with the jobs' default calls in flight. The floor is reading the first
// 75,000 bytes of every file with 16 reads in flight (open, one read, close, each delayed),
// as 16 parallel "head -c 75000" would. Wall times: the calls wait, they do not work.

#include "core/base/OrderedWork.h"
#include "core/control/WindowModel.h"
#include "core/jobs/CallsInFlight.h"
#include "core/model/AppCore.h"
#include "core/platform/DirectoryLister.h"
#include "core/platform/MediaFileCalls.h"
#include "core/platform/NativePath.h"
#include "support/DelayedFiles.h"
#include "testmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

using namespace kv;

namespace {

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;
constexpr int kDelayMicroseconds = 1000;

const QString& volume() {
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString top = dir.path() + u'/';
        const QString mxf = top + QStringLiteral("Avid MediaFiles/MXF/");
        ::mkdir(platform::toNative(top + QStringLiteral("Avid MediaFiles")).constData(), 0755);
        ::mkdir(platform::toNative(mxf).constData(), 0755);
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = mxf + QString::number(f + 1) + u'/';
            ::mkdir(platform::toNative(folder).constData(), 0755);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                MediaFixtures::MXFFile file;
                file.size = 80000;
                file.name(MediaFixtures::Pattern::A, 16 + (f * 7919 + i * 104729) % 70000,
                          "Project " + QByteArray::number(i % 7));
                const QString path = folder + QStringLiteral("A%1V%2.mxf").arg(f).arg(i);
                if (!MediaFixtures::writeFile(path, file.build())) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                    std::exit(1);
                }
            }
        }
        return top;
    }();
    return root;
}

struct Window {
    QTemporaryDir prefs;
    AppCore app{prefs.filePath(QStringLiteral("Kelvara3.ini"))};
    WindowModel model{app};
    Window() {
        model.progress.setEndPauseMilliseconds(0);
        model.list(ListId::Volumes).setRows({ListRow{{"V", "50.00"}, {volume()}, true}});
    }
    void run(const std::function<void()>& start) {
        start();
        model.waitUntilIdle();
        QCoreApplication::processEvents();
    }
};

// range(0): calls in flight (1, or 0 for the jobs' default).
void BM_SearchScanAndList(benchmark::State& state) {
    volume();
    setCallsInFlightForTests(int(state.range(0)));
    Window w;
    w.run([&] { w.model.FindMediaFolders(); }); // the offline folders, made once
    test::DelayedFiles files(kDelayMicroseconds, kDelayMicroseconds);
    double search = 0, scan = 0, list = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.run([&] { w.model.FindMediaFolders(); });
        search += double(t.nsecsElapsed()) / 1e6;
        t.start();
        w.run([&] { w.model.ScanOnlineFolders(false); });
        scan += double(t.nsecsElapsed()) / 1e6;
        if (!w.model.files || w.model.files->size() != kFolders * kFilesPerFolder)
            state.SkipWithError("the scan's result is wrong");
        w.model.list(ListId::Projects).setAllChecked(true);
        t.start();
        w.run([&] { w.model.ListProjects(0); });
        list += double(t.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["search_ms"] = search / n;
    state.counters["scan_ms"] = scan / n;
    state.counters["list_ms"] = list / n;
    setCallsInFlightForTests(0);
}

// Reading the first window of every file, 16 reads in flight.
void BM_ParallelHeadFloor(benchmark::State& state) {
    volume();
    test::DelayedFiles files(kDelayMicroseconds, kDelayMicroseconds);
    QStringList paths;
    std::vector<platform::DirEntry> entries;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder =
            volume() + QStringLiteral("Avid MediaFiles/MXF/") + QString::number(f + 1) + u'/';
        platform::systemDirectoryLister().list(folder, false, entries);
        for (const platform::DirEntry& e : entries)
            paths << folder + e.name;
    }
    for (auto _ : state) {
        OrderedWork<qint64> reads(16);
        for (const QString& p : paths) {
            if (reads.full())
                benchmark::DoNotOptimize(reads.takeNext());
            reads.submit([p] {
                platform::MediaFileCalls& calls = platform::mediaFileCalls();
                int error = 0;
                const int fd = calls.openNonBlocking(platform::toNative(p), true, error);
                thread_local char buffer[75000];
                const qint64 got = calls.readAt(fd, 0, buffer, sizeof buffer, error);
                calls.close(fd);
                return got;
            });
        }
        while (!reads.empty())
            benchmark::DoNotOptimize(reads.takeNext());
    }
}

} // namespace

BENCHMARK(BM_SearchScanAndList)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_ParallelHeadFloor)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
