// The move and copy job against the system's own tools on the same data, warm (the sources
// are in the page cache):
//  - a backup of one 2 GiB media file, and of 2,000 files of 1 MiB, against "cp" (and "cp"
//    followed by "sync" of the copies: the job flushes every copy to the disk before it
//    takes its name, which cp alone does not);
//  - moving 20,000 files offline, against a bare loop of rename() over the same files, and
//    against a loop of the system calls the job used to make for each file (it now makes a
//    status call, an access test and the rename);
//  - moving 2,000 files offline while every file system call waits 1 ms, with one file at a
//    time and with the job's files in flight.

#include "core/control/WindowModel.h"
#include "core/jobs/MoveMediaThread.h"
#include "core/media/ProjectNames.h"
#include "core/model/AppCore.h"
#include "core/model/MediaFolderPairs.h"
#include "core/platform/FileOperations.h"
#include "core/platform/NativePath.h"
#include "core/platform/ProgramRun.h"
#include "support/FakeFileOperations.h"
#include "testmedia/MediaFixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

using kv::platform::toNative;

constexpr qint64 kLargeFile = qint64(2) << 30;
constexpr int kSmallFiles = 2000;
constexpr qint64 kSmallFile = qint64(1) << 20;
constexpr int kMovedFiles = 20000;

// A media file: an MXF header naming the project, then pseudo-random bytes.
void writeMedia(const QByteArray& path, qint64 size) {
    static const QByteArray block = [] {
        QByteArray b(1 << 20, '\0');
        quint32 x = 12345;
        for (char& c : b) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        return b;
    }();
    const QByteArray header = kv::MediaFixtures::mxfWithName("Spring");
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    qint64 done = 0;
    while (done < size) {
        const QByteArray& bytes = done == 0 ? header : block;
        const qint64 n = std::min<qint64>(bytes.size(), size - done);
        if (::write(fd, bytes.constData(), size_t(n)) != n)
            break;
        done += n;
    }
    ::close(fd);
}

void removeTree(const QByteArray& path) {
    ::nftw(
        path.constData(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); },
        16, FTW_PHYS | FTW_DEPTH);
}

// A volume with one media folder and its offline folder; the files of a test lie in the
// offline project folder "Spring" (for copies) or in the media folder (for moves).
struct Volume {
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    QString media = root + "Avid MediaFiles/MXF/1/";
    QString offline = root + "Kelvara Offline/Avid MediaFiles/MXF/1/";
    QString spring = offline + "Spring/";
    Volume() {
        for (const QString& f :
             {root + "Avid MediaFiles/", root + "Avid MediaFiles/MXF/", media,
              root + "Kelvara Offline/", root + "Kelvara Offline/Avid MediaFiles/",
              root + "Kelvara Offline/Avid MediaFiles/MXF/", offline, spring})
            ::mkdir(toNative(f).constData(), 0755);
    }
};

// The window model of a job over the files of one folder, each listed and checked.
struct Job {
    QTemporaryDir prefs;
    kv::AppCore app{prefs.filePath("Kelvara3.ini")};
    kv::WindowModel model{app};

    Job(const Volume& v) {
        model.progress.setEndPauseMilliseconds(0);
        kv::registerMediaFolder(model, v.media, v.offline);
    }
    void fill(int side, const QString& folder, const QStringList& names, qint64 size) {
        auto dict = std::make_shared<kv::FileDict>();
        kv::ListRows rows;
        for (const QString& name : names) {
            auto r = std::make_shared<kv::FileInfoCache>();
            r->name = name;
            r->path = folder + name;
            r->projectName = "Spring";
            // What the scan saw of the file: a job need not read it again.
            struct stat st {};
            ::stat(toNative(r->path).constData(), &st);
            r->length = quint64(st.st_blocks) * 512u;
            r->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            r->projectFolder = "Spring";
            dict->insert(r->path, r);
            rows.append(
                kv::ListRow{{name, QString::number(size), "1/1/25"}, {{}, r->path, "0"}, true});
        }
        model.filesOf(side) = dict;
        model.list(kv::fileListOf(side)).setRows(rows);
    }
    void run(int job, int mode, const QString& destFolder) {
        app.whatFunction = job;
        model.MoveMedia(mode, mode == 0 ? kv::ListId::Files : kv::ListId::OfflineFiles, mode == 2,
                        destFolder);
        model.waitUntilIdle();
        QCoreApplication::processEvents();
    }
};

QStringList names(int count, const char* stem) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(stem) + QString::number(i) + ".mxf";
    return out;
}

// --- Copies ---------------------------------------------------------------------------------

struct CopyData {
    Volume volume;
    QStringList files;
    qint64 size;
    CopyData(int count, qint64 size) : files(names(count, "A")), size(size) {
        for (const QString& f : files)
            writeMedia(toNative(volume.spring + f), size);
    }
};

CopyData& largeData() {
    static CopyData d(1, kLargeFile);
    return d;
}
CopyData& smallData() {
    static CopyData d(kSmallFiles, kSmallFile);
    return d;
}

void copyWithJob(benchmark::State& state, CopyData& data) {
    Job job(data.volume);
    const QString backup = data.volume.root + "Backup/";
    for (auto _ : state) {
        state.PauseTiming();
        // The rescan at the end of a job lists the side anew: each copy starts from the rows.
        job.fill(1, data.volume.spring, data.files, data.size);
        removeTree(toNative(backup));
        ::mkdir(toNative(backup).constData(), 0755);
        ::sync();
        state.ResumeTiming();
        job.run(kv::JobCopy, 2, backup);
    }
    struct stat st {};
    if (::stat(toNative(backup + "Spring/" + data.files.last()).constData(), &st) != 0 ||
        st.st_size != data.size)
        state.SkipWithError("the copy is missing");
    state.SetBytesProcessed(state.iterations() * data.size * data.files.size());
}

// cp copies the project folder's files; with sync, "sync FILE..." then flushes each copy.
void copyWithCp(benchmark::State& state, CopyData& data) {
    const bool flush = state.range(0) != 0;
    const QByteArray backup = toNative(data.volume.root + "Backup/");
    QList<QByteArray> copies;
    for (const QString& f : data.files)
        copies << backup + "Spring/" + toNative(f);
    for (auto _ : state) {
        state.PauseTiming();
        removeTree(backup);
        ::mkdir(backup.constData(), 0755);
        ::sync();
        state.ResumeTiming();
        kv::platform::ProgramResult r = kv::platform::runProgram(
            "/bin/cp", {"-r", toNative(data.volume.spring), backup + "Spring"}, false);
        if (r.started && r.exitStatus == 0 && flush)
            r = kv::platform::runProgram("/bin/sync", copies, false);
        if (!r.started || r.exitStatus != 0)
            state.SkipWithError("cp or sync failed");
    }
    state.SetBytesProcessed(state.iterations() * data.size * data.files.size());
}

void BM_CopyLargeFile(benchmark::State& state) {
    copyWithJob(state, largeData());
}
BENCHMARK(BM_CopyLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CpLargeFile(benchmark::State& state) {
    copyWithCp(state, largeData());
}
BENCHMARK(BM_CpLargeFile)
    ->ArgName("sync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_Copy2000Files(benchmark::State& state) {
    copyWithJob(state, smallData());
}
BENCHMARK(BM_Copy2000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Cp2000Files(benchmark::State& state) {
    copyWithCp(state, smallData());
}
BENCHMARK(BM_Cp2000Files)
    ->ArgName("sync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// --- Moves ----------------------------------------------------------------------------------

struct MoveData {
    Volume volume;
    QStringList files = names(kMovedFiles, "M");
    MoveData() {
        for (const QString& f : files)
            writeMedia(toNative(volume.media + f), 16384);
    }
    // Puts every file back into the media folder.
    void restore() {
        for (const QString& f : files)
            ::rename(toNative(volume.spring + f).constData(),
                     toNative(volume.media + f).constData());
    }
};

MoveData& moveData() {
    static MoveData d;
    return d;
}

void BM_MoveOffline20000Files(benchmark::State& state) {
    MoveData& data = moveData();
    Job job(data.volume);
    for (auto _ : state) {
        state.PauseTiming();
        data.restore();
        job.fill(0, data.volume.media, data.files, 16384);
        state.ResumeTiming();
        job.run(kv::JobMoveOffline, 0, QString());
    }
    if (::access(toNative(data.volume.spring + data.files.last()).constData(), F_OK) != 0)
        state.SkipWithError("the files were not moved");
    state.counters["files"] = kMovedFiles;
}
BENCHMARK(BM_MoveOffline20000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shared storage: every file system call of the job waits 1 ms (a round trip to a NAS), as
// many at once as are made. 2,000 of the files, with one file at a time (in flight 1) and with
// the job's default.
void BM_MoveOffline2000FilesAt1msACall(benchmark::State& state) {
    MoveData& data = moveData();
    const QStringList files = data.files.mid(0, 2000);
    Job job(data.volume);
    kv::MoveMediaThread::setMaxInFlight(int(state.range(0)));
    kv::test::FakeFileOperations slow;
    slow.minDelayMicroseconds = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        data.restore();
        job.fill(0, data.volume.media, files, 16384);
        state.ResumeTiming();
        job.run(kv::JobMoveOffline, 0, QString());
    }
    kv::MoveMediaThread::setMaxInFlight(kv::MoveMediaThread::kDefaultInFlight);
    state.counters["ms_per_file"] = benchmark::Counter(
        2000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveOffline2000FilesAt1msACall)
    ->ArgName("in_flight")
    ->Arg(1)
    ->Arg(kv::MoveMediaThread::kDefaultInFlight)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_RenameLoop20000Files(benchmark::State& state) {
    MoveData& data = moveData();
    QList<QByteArray> from, to;
    for (const QString& f : data.files) {
        from << toNative(data.volume.media + f);
        to << toNative(data.volume.spring + f);
    }
    for (auto _ : state) {
        state.PauseTiming();
        data.restore();
        state.ResumeTiming();
        for (qsizetype i = 0; i < from.size(); ++i)
            ::rename(from[i].constData(), to[i].constData());
    }
    state.counters["files"] = kMovedFiles;
}
BENCHMARK(BM_RenameLoop20000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

// The system calls the job used to make for each file, and nothing else: the access test,
// the locked test before and just before the move, the project name read from the file (its
// project folder), and the no-replace rename.
void BM_ChecksAndRenameLoop20000Files(benchmark::State& state) {
    MoveData& data = moveData();
    kv::platform::FileOperations& ops = kv::platform::systemFileOperations();
    QStringList from, to;
    for (const QString& f : data.files) {
        from << data.volume.media + f;
        to << data.volume.spring + f;
    }
    for (auto _ : state) {
        state.PauseTiming();
        data.restore();
        state.ResumeTiming();
        for (qsizetype i = 0; i < from.size(); ++i) {
            const QByteArray native = toNative(from[i]);
            if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0 ||
                ops.isLocked(from[i]))
                continue;
            const QString folder = kv::FileUtilities::GetProjectFolderName(from[i]);
            if (folder.isEmpty() || ops.isLocked(from[i]))
                continue;
            ops.renameNoReplace(from[i], to[i]);
        }
    }
    state.counters["files"] = kMovedFiles;
}
BENCHMARK(BM_ChecksAndRenameLoop20000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The jobs' logs go to a folder of this run's own, not to the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
