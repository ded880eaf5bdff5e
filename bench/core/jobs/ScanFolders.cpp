// The full online scan of 20,000 MXF files of 80,000 bytes in 20 media folders, each file's
// project name in the first search window, against the floor of listing the same folders
// (with sizes, as the scan lists them) and reading the first 75,000 bytes of each file
// (open, one positioned read, close). Target: at most 1.3 × the floor. Both run warm.
//
// BM_ScanOverFloor runs both passes in turn in each iteration and compares the process's CPU
// time (the worker's and the event handling of the main thread that takes its updates), which
// holds steadier than wall time while other work shares the machine; wall times are reported
// too.

#include "core/control/WindowModel.h"
#include "core/model/AppCore.h"
#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "testmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 1000;
constexpr int kFiles = kFolders * kFilesPerFolder;
constexpr qint64 kFileSize = 80000;
constexpr qint64 kWindow = 75000;

struct MediaTree {
    QTemporaryDir dir;
    QStringList folders;

    MediaTree() {
        const QString root = dir.path() + QStringLiteral("/Avid MediaFiles/MXF/");
        ::mkdir(platform::toNative(dir.path() + QStringLiteral("/Avid MediaFiles")).constData(),
                0755);
        ::mkdir(platform::toNative(root).constData(), 0755);
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = root + QString::number(f + 1) + u'/';
            ::mkdir(platform::toNative(folder).constData(), 0755);
            folders << folder;
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const int n = f * kFilesPerFolder + i;
                MediaFixtures::MXFFile file;
                file.size = kFileSize;
                file.noise = true;
                const qint64 offset = 16 + (qint64(n) * 7919) % (kWindow - 200);
                file.name(MediaFixtures::Pattern::A, offset,
                          "Project " + QByteArray::number(n % 50));
                const QString path = folder + QStringLiteral("A%1V%2.mxf").arg(f).arg(i);
                if (!MediaFixtures::writeFile(path, file.build())) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                    std::exit(1);
                }
            }
        }
    }
};

const MediaTree& tree() {
    static const MediaTree t;
    return t;
}

qint64 listAndReadFirstWindows(const QStringList& folders) {
    static char buffer[kWindow];
    std::vector<platform::DirEntry> entries;
    qint64 bytes = 0;
    for (const QString& folder : folders) {
        platform::directoryLister().list(folder, true, entries);
        for (const platform::DirEntry& e : entries) {
            const QString path = folder + e.name;
            const int fd = ::open(platform::toNative(path).constData(), O_RDONLY | O_CLOEXEC);
            bytes += ::pread(fd, buffer, kWindow, 0) + qint64(e.allocatedBytes % 2);
            ::close(fd);
        }
    }
    return bytes;
}

double cpuMs(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double processCpuMs() {
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

struct Scanner {
    QTemporaryDir prefs;
    AppCore app{prefs.filePath(QStringLiteral("Kelvara3.ini"))};
    WindowModel model{app};

    Scanner() {
        model.progress.setEndPauseMilliseconds(0);
        ListRows rows;
        for (const QString& folder : tree().folders)
            rows.append(ListRow{{folder, QString()}, {}, true});
        model.list(ListId::MediaFolders).setRows(rows);
    }
    // One full online scan to its end, its queued updates handled; false on a wrong result.
    bool scan() {
        model.ScanOnlineFolders(false);
        model.waitUntilIdle();
        QCoreApplication::processEvents();
        return model.files && model.files->size() == kFiles &&
               model.list(ListId::Projects).count() == 50;
    }
};

void BM_ListAndReadFirstWindow(benchmark::State& state) {
    const QStringList& folders = tree().folders;
    for (auto _ : state)
        benchmark::DoNotOptimize(listAndReadFirstWindows(folders));
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_FullScan(benchmark::State& state) {
    tree();
    Scanner s;
    for (auto _ : state)
        if (!s.scan())
            state.SkipWithError("the scan's result is wrong");
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ScanOverFloor(benchmark::State& state) {
    const QStringList& folders = tree().folders;
    Scanner s;
    double floorCpu = 0, scanCpu = 0, floorWall = 0, scanWall = 0, scanMainCpu = 0;
    for (auto _ : state) {
        // Each timed scan starts from a side never scanned: releasing the last scan's records
        // is not part of it.
        s.model.files.reset();
        s.model.projects.reset();
        QElapsedTimer wall;
        double t = processCpuMs();
        wall.start();
        benchmark::DoNotOptimize(listAndReadFirstWindows(folders));
        floorWall += double(wall.nsecsElapsed()) / 1e6;
        floorCpu += processCpuMs() - t;
        t = processCpuMs();
        const double mainStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        wall.start();
        if (!s.scan())
            state.SkipWithError("the scan's result is wrong");
        scanWall += double(wall.nsecsElapsed()) / 1e6;
        scanCpu += processCpuMs() - t;
        scanMainCpu += cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart;
    }
    const double n = double(state.iterations());
    state.counters["floor_cpu_ms"] = floorCpu / n;
    state.counters["scan_cpu_ms"] = scanCpu / n;
    state.counters["ratio_cpu"] = scanCpu / floorCpu;
    state.counters["scan_main_thread_cpu_ms"] = scanMainCpu / n;
    state.counters["floor_wall_ms"] = floorWall / n;
    state.counters["scan_wall_ms"] = scanWall / n;
    state.counters["ratio_wall"] = scanWall / floorWall;
}

} // namespace

BENCHMARK(BM_ListAndReadFirstWindow)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ScanOverFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
