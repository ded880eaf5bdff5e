// Peak memory of a full online scan of 200,000 small MXF files in 200 media folders, per
// record, beyond the path strings (each record's path and name). Target: under 300 bytes a
// record. The peak is the process's resident high-water mark during the scan (reset before
// it through /proc/self/clear_refs) less its resident size before the scan, so it holds the
// records, the dictionary and its index, the project rows, and whatever the scan's queued
// updates and transient allocations hold at their worst.

#include "core/control/WindowModel.h"
#include "core/model/AppCore.h"
#include "core/platform/NativePath.h"
#include "testmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 1000;
constexpr int kFiles = kFolders * kFilesPerFolder;

// Kilobytes of one line of /proc/self/status ("VmRSS:", "VmHWM:").
long statusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0)
            kb = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return kb;
}

bool resetPeak() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

// The heap bytes of a string's text, as malloc hands them out.
size_t stringBytes(const QString& s) {
    const auto* d = const_cast<QString&>(s).data_ptr().d_ptr();
    return d ? malloc_usable_size(const_cast<void*>(static_cast<const void*>(d))) + 8 : 0;
}

QString makeTree(const QTemporaryDir& dir) {
    const QByteArray top = platform::toNative(dir.path());
    MediaFixtures::MXFFile file;
    file.size = 256;
    QByteArray bytes[10];
    for (int p = 0; p < 10; ++p) {
        MediaFixtures::MXFFile f = file;
        f.name(MediaFixtures::Pattern::A, 32, "Project " + QByteArray::number(p));
        bytes[p] = f.build();
    }
    for (int d = 0; d < kFolders; ++d) {
        const QByteArray folder = top + '/' + QByteArray::number(d + 1);
        ::mkdir(folder.constData(), 0755);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/A%03dC%04d_1505%02X.V%08X.mxf", d, i, i % 256,
                          unsigned(d * 7919 + i));
            const QByteArray path = folder + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const QByteArray& b = bytes[(d + i) % 10];
            if (fd < 0 || ::write(fd, b.constData(), size_t(b.size())) != b.size()) {
                std::fprintf(stderr, "cannot write %s\n", path.constData());
                std::exit(1);
            }
            ::close(fd);
        }
    }
    return dir.path() + u'/';
}

void BM_ScanPeakMemoryPerRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const QString root = makeTree(dir);
    QTemporaryDir prefs;
    AppCore app(prefs.filePath(QStringLiteral("Kelvara3.ini")));
    WindowModel model(app);
    model.progress.setEndPauseMilliseconds(0);
    ListRows rows;
    for (int d = 0; d < kFolders; ++d)
        rows.append(ListRow{{root + QString::number(d + 1) + u'/', QString()}, {}, true});
    model.list(ListId::MediaFolders).setRows(rows);

    double perRecord = 0, pathBytes = 0, nameBytes = 0, peakBytes = 0;
    for (auto _ : state) {
        model.files.reset();
        model.projects.reset();
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the resident high-water mark");
            return;
        }
        model.ScanOnlineFolders(false);
        model.waitUntilIdle();
        QCoreApplication::processEvents();
        const long peak = statusKb("VmHWM:");
        if (!model.files || model.files->size() != kFiles) {
            state.SkipWithError("the scan's result is wrong");
            return;
        }
        size_t paths = 0, names = 0;
        model.files->forEach([&](const QString&, const FileRecord& r) {
            paths += stringBytes(r->path);
            names += stringBytes(r->name);
        });
        peakBytes = double(peak - before) * 1024.0;
        pathBytes = double(paths);
        nameBytes = double(names);
        perRecord = (peakBytes - pathBytes - nameBytes) / kFiles;
    }
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["path_strings_MB"] = pathBytes / 1e6;
    state.counters["name_strings_MB"] = nameBytes / 1e6;
    // Beyond the path and name strings; and with each record's copy of its name counted in.
    state.counters["bytes_per_record"] = perRecord;
    state.counters["with_name_per_record"] = perRecord + nameBytes / kFiles;
}

} // namespace

BENCHMARK(BM_ScanPeakMemoryPerRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
