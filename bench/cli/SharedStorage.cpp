// Kelvara's jobs (kelvara-cli, run as a program) against simple tools doing the same work on
// the same tree, side by side in one run: on a network volume imitated by latencyfs, each
// call a round trip of 1 ms (latency_us:1000), and on the local disk itself (latency_us:0).
// Every run of either side starts from the same state: the tree put back as it was, and
// through latencyfs the volume mounted anew, so that the kernel's caches of it start empty;
// on the local disk the scan, search and move trees are read once before the first run, so
// that both sides find them in the cache.
//
//  - BM_Scan: `kelvara-cli scan` against 16 threads reading the first 75,000 bytes of every
//    file; on the local disk also over 20,000 files against `find -type f` followed by
//    listing every folder and reading those bytes of each file in turn;
//  - BM_Search: `kelvara-cli find` over 409 media folders against `find -type f`;
//  - BM_MoveOffline, BM_MoveOnline: `kelvara-cli move-offline` (`move-online`) of every file
//    against a loop that, for each file, makes its target's folder as `mkdir -p` does, then
//    renames it; on the local disk also against the renames alone;
//  - BM_Backup: `kelvara-cli copy` (verified) against the same copy unverified (the hidden
//    --no-verify) and against `cp -r` followed by `sync`.
//
// Counters: kelvara_ms, ref_ms and ratio = kelvara_ms / ref_ms. The move and copy commands
// search, scan and list the files before their job: listing_ms is `kelvara-cli files` on the
// same state, job_ms = kelvara_ms - listing_ms and job_ratio = job_ms / ref_ms. Through
// latencyfs, "<call>/file" are the Kelvara run's calls of each kind per file (getattr counts
// the kernel's lookups too; read_mib and write_mib the 1 MiB blocks that paid a round trip,
// round_trips every round trip paid), calls/file all of them; ref_calls/file and
// ref_round_trips/file are the reference's.
//
// The runs through latencyfs need FUSE (root, or /dev/fuse and fusermount3); without it they
// are skipped with the reason. Choose benchmarks with --benchmark_filter (BM_Scan, ...).

#include "FileTree.h"
#include "KelvaraCli.h"
#include "LatencyMount.h"
#include "MeasuredRun.h"
#include "MediaVolume.h"
#include "ReferenceTools.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kv::bench;

constexpr int kNetworkLatencyUs = 1000;
constexpr std::int64_t kMiB = std::int64_t(1) << 20;
// Media files whose header is all a job reads are this long, a hole after the header.
constexpr std::int64_t kPaddedSize = 4 * kMiB;

std::string projectName(int i) {
    static const char* names[] = {"Harbour Lights",  "Night Shift",     "Archive Reels",
                                  "Coastline Promo", "Spring Campaign", "River Doc",
                                  "Studio Session",  "Late News",       "Winter Trailer",
                                  "City Lights",     "Field Notes",     "Open Water"};
    return names[i % 12];
}

std::string folderOfMedia(int folder) {
    return "Avid MediaFiles/MXF/" + std::to_string(folder + 1) + "/";
}

std::string clipName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "A%06dV01.mxf", i);
    return name;
}

// The offline folders of a volume, made once by a search of Kelvara on the backing folder so
// that every measured run starts with them in place.
std::string makeOfflineFolders(const MediaVolume& v) {
    KelvaraCli cli;
    const ProcessResult r = cli.run({"find", v.backing()});
    return r.ok() ? std::string() : "setting up: " + cli.describe(r);
}

// The folder name Kelvara gives each project, as `kelvara-cli name` prints it.
std::map<std::string, std::string> folderNamesOfProjects(const MediaVolume& v,
                                                         const std::vector<std::string>& samples) {
    KelvaraCli cli;
    std::vector<std::string> args{"name"};
    for (const std::string& s : samples)
        args.push_back(v.backing() + s);
    std::map<std::string, std::string> folders;
    if (!cli.run(args).ok())
        return folders;
    std::istringstream lines(cli.output());
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            folders[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
    }
    return folders;
}

// The number of files in the rows `kelvara-cli scan` printed: name, files, bytes.
long filesInScan(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    long files = 0;
    while (std::getline(lines, line)) {
        const std::size_t last = line.rfind('\t');
        const std::size_t a =
            last == std::string::npos || last == 0 ? last : line.rfind('\t', last - 1);
        if (a != std::string::npos)
            files += std::atol(line.c_str() + a + 1);
    }
    return files;
}

long lineCount(const std::string& text) {
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// --- Volumes ----------------------------------------------------------------------------------

// `files` media files spread over `folders` media folders, the projects interleaved.
struct ScanTree {
    MediaVolume volume;
    int files;
    std::string error;

    ScanTree(int files, int folders, int projects) : files(files) {
        for (int i = 0; i < files && error.empty(); ++i)
            if (!volume.writeMedia(folderOfMedia(i % folders) + clipName(i),
                                   projectName(i % projects), kPaddedSize, false))
                error = "cannot write the volume under " + volume.backing();
        if (error.empty())
            error = makeOfflineFolders(volume);
    }
};

ScanTree& scanTree(int files) {
    static std::map<int, std::unique_ptr<ScanTree>> trees;
    auto& t = trees[files];
    if (!t)
        t = std::make_unique<ScanTree>(files, files > 5000 ? 20 : 40, 12);
    return *t;
}

// 409 media folders of five files each: 400 in "Avid MediaFiles/MXF", 9 in "OMFI MediaFiles".
struct SearchTree {
    static constexpr int kFolders = 409;
    static constexpr int kFilesEach = 5;
    MediaVolume volume;
    std::string error;

    SearchTree() {
        for (int f = 0; f < kFolders && error.empty(); ++f) {
            const std::string folder =
                f < 400 ? folderOfMedia(f)
                        : "OMFI MediaFiles/Disk " + std::to_string(f - 399) + "/";
            for (int i = 0; i < kFilesEach && error.empty(); ++i)
                if (!volume.writeMedia(folder + clipName(f * kFilesEach + i), projectName(f),
                                       kPaddedSize, false))
                    error = "cannot write the volume under " + volume.backing();
        }
        if (error.empty())
            error = makeOfflineFolders(volume);
    }
};

SearchTree& searchTree() {
    static SearchTree t;
    return t;
}

// Media files in media folders, each with the place a move offline puts it: the project
// folder of its project in the media folder's offline folder. Each media folder also holds a
// file of another project, which stays, so that the search finds it with all else offline.
struct MoveTree {
    static constexpr int kProjects = 8;
    MediaVolume volume;
    std::vector<Move> moves; // relative to the volume's root: media folder -> offline
    std::vector<std::string> projectFolders;
    std::string error;

    MoveTree(int files, int folders) {
        std::vector<std::string> samples;
        for (int i = 0; i < files && error.empty(); ++i) {
            const std::string path = folderOfMedia(i % folders) + clipName(i);
            if (!volume.writeMedia(path, projectName(i % kProjects), kPaddedSize, false))
                error = "cannot write the volume under " + volume.backing();
            if (i < kProjects)
                samples.push_back(path);
        }
        for (int f = 0; f < folders && error.empty(); ++f)
            if (!volume.writeMedia(folderOfMedia(f) + "Stays.mxf", "Stays", kPaddedSize, false))
                error = "cannot write the volume under " + volume.backing();
        if (!error.empty() || !(error = makeOfflineFolders(volume)).empty())
            return;
        const std::map<std::string, std::string> folderOf = folderNamesOfProjects(volume, samples);
        if (int(folderOf.size()) != kProjects) {
            error = "kelvara-cli name did not name the projects";
            return;
        }
        for (int i = 0; i < files; ++i) {
            const std::string offline = "Kelvara Offline/" + folderOfMedia(i % folders) +
                                        folderOf.at(projectName(i % kProjects)) + "/";
            moves.push_back({folderOfMedia(i % folders) + clipName(i), offline + clipName(i)});
            if (i < folders * kProjects)
                projectFolders.push_back(offline);
        }
    }

    std::vector<std::string> projectArgs() const {
        std::vector<std::string> args;
        for (int p = 0; p < kProjects; ++p) {
            args.push_back("--project");
            args.push_back(projectName(p));
        }
        return args;
    }
    std::vector<Move> movesUnder(const std::string& root, bool offline) const {
        std::vector<Move> out;
        for (const Move& m : moves)
            out.push_back(offline ? Move{root + m.from, root + m.to}
                                  : Move{root + m.to, root + m.from});
        return out;
    }
    // Every file back in its media folder (offline false) or in its project folder, with
    // the project folders there only when something is in them or `keepFolders` is set.
    void restore(bool offline, bool keepFolders) const {
        const std::string& b = volume.backing();
        if (offline || keepFolders)
            for (const std::string& f : projectFolders)
                makeFolders(b + f);
        for (const Move& m : moves)
            if (offline)
                ::rename((b + m.from).c_str(), (b + m.to).c_str());
            else
                ::rename((b + m.to).c_str(), (b + m.from).c_str());
        if (!offline && !keepFolders)
            for (const std::string& f : projectFolders)
                ::rmdir((b + f).c_str());
    }
    long filesAt(bool offline) const {
        long n = 0;
        struct stat st {};
        for (const Move& m : moves)
            n += ::lstat((volume.backing() + (offline ? m.to : m.from)).c_str(), &st) == 0;
        return n;
    }
};

MoveTree& moveTree(int files) {
    static std::map<int, std::unique_ptr<MoveTree>> trees;
    auto& t = trees[files];
    if (!t)
        t = std::make_unique<MoveTree>(files, files > 5000 ? 20 : 10);
    return *t;
}

// Offline media of one project to back up, each file `size` bytes of data, and one online
// file so that its media folder is found.
struct BackupTree {
    static constexpr const char* kProject = "Spring Campaign";
    MediaVolume volume;
    int files;
    std::int64_t size;
    std::string source; // the project folder, relative to the root
    std::string error;

    BackupTree(int files, std::int64_t size) : files(files), size(size) {
        if (!volume.writeMedia(folderOfMedia(0) + "Online.mxf", "Harbour Lights", 8192, true) ||
            !(error = makeOfflineFolders(volume)).empty()) {
            error = error.empty() ? "cannot write the volume" : error;
            return;
        }
        source = "Kelvara Offline/" + folderOfMedia(0) + kProject + "/";
        for (int i = 0; i < files && error.empty(); ++i)
            if (!volume.writeMedia(source + clipName(i), kProject, size, true))
                error = "cannot write the volume under " + volume.backing();
    }
    std::string backup() const { return volume.backing() + "Backup/"; }
    void clear() const {
        removeTree(backup());
        ::mkdir(backup().c_str(), 0755);
        ::sync();
    }
    long filesCopied() const {
        long n = 0;
        struct stat st {};
        for (int i = 0; i < files; ++i)
            n += ::lstat((backup() + kProject + "/" + clipName(i)).c_str(), &st) == 0 &&
                 st.st_size == size;
        return n;
    }
};

// --- Reporting --------------------------------------------------------------------------------

struct Side {
    double seconds = 0;
    int runs = 0;
    RunResult last;
    void add(const RunResult& r) {
        seconds += r.seconds;
        ++runs;
        last = r;
    }
    double ms() const { return runs ? seconds * 1e3 / runs : 0; }
};

// Runs one side; false (and the benchmark skipped with the reason) on a failure.
bool run(benchmark::State& state, Side& side, const MediaVolume& v, int latencyUs,
         const std::function<void()>& prepare,
         const std::function<std::string(const std::string&)>& work) {
    if (prepare)
        prepare();
    const RunResult r = measureRun(v, latencyUs, work);
    if (!r.ok()) {
        state.SkipWithError(r.error.c_str());
        return false;
    }
    side.add(r);
    return true;
}

void report(benchmark::State& state, const Side& kelvara, const Side& reference, int files,
            const Side* listing = nullptr) {
    state.counters["kelvara_ms"] = kelvara.ms();
    state.counters["ref_ms"] = reference.ms();
    state.counters["ratio"] = kelvara.ms() / reference.ms();
    if (listing) {
        const double job = kelvara.ms() - listing->ms();
        state.counters["listing_ms"] = listing->ms();
        state.counters["job_ms"] = job;
        state.counters["job_ratio"] = job / reference.ms();
    }
    state.counters["files"] = files;
    if (kelvara.last.counts.empty())
        return;
    for (const auto& [op, count] : kelvara.last.counts)
        if (count > 0)
            state.counters[op + "/file"] = double(count) / files;
    state.counters["calls/file"] = double(kelvara.last.calls()) / files;
    state.counters["ref_calls/file"] = double(reference.last.calls()) / files;
    const auto trips = reference.last.counts.find("round_trips");
    if (trips != reference.last.counts.end())
        state.counters["ref_round_trips/file"] = double(trips->second) / files;
}

bool usable(benchmark::State& state, int latencyUs) {
    if (latencyUs > 0) {
        if (const std::string reason = LatencyMount::unavailableReason(); !reason.empty()) {
            state.SkipWithError(reason.c_str());
            return false;
        }
    }
    return true;
}

bool ready(benchmark::State& state, const std::string& error) {
    if (!error.empty())
        state.SkipWithError(error.c_str());
    return error.empty();
}

// A kelvara-cli command as a run's work: an error text on a failed status or a wrong result.
std::function<std::string(const std::string&)>
cliWork(KelvaraCli& cli, std::function<std::vector<std::string>(const std::string&)> args,
        std::function<std::string()> check = {}) {
    return [&cli, args, check](const std::string& root) {
        const ProcessResult r = cli.run(args(root));
        if (!r.ok())
            return cli.describe(r);
        return check ? check() : std::string();
    };
}

// On the local disk both sides run on a warm cache, as a scan of a folder just scanned does:
// the tree's first reads (the headers, and the holes behind them brought into the cache) are
// made before either side is timed. Through latencyfs each run mounts the volume anew and
// its caches start empty.
void warmUp(const MediaVolume& volume, int latencyUs) {
    if (latencyUs == 0)
        readHeadersParallel(volume.backing(), 16);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- Benchmarks -------------------------------------------------------------------------------

void BM_Scan(benchmark::State& state) {
    const int latency = int(state.range(0));
    const int files = int(state.range(1));
    if (!usable(state, latency))
        return;
    ScanTree& tree = scanTree(files);
    if (!ready(state, tree.error))
        return;
    const bool serialReference = files > 5000;
    KelvaraCli cli;
    Side kelvara, reference;
    auto scan = cliWork(
        cli,
        [](const std::string& root) {
            return std::vector<std::string>{"scan", root};
        },
        [&] {
            const long n = filesInScan(cli.output());
            return n == files ? std::string() : "the scan counted " + std::to_string(n) + " files";
        });
    auto readHeaders = [&](const std::string& root) {
        long n = 0;
        if (serialReference)
            n = findFiles(root) == files ? listAndReadHeadersSerially(root) : -1;
        else
            n = readHeadersParallel(root, 16);
        return n == files ? std::string() : "the reference read " + std::to_string(n) + " files";
    };
    warmUp(tree.volume, latency);
    for (auto _ : state) {
        if (!run(state, kelvara, tree.volume, latency, {}, scan) ||
            !run(state, reference, tree.volume, latency, {}, readHeaders))
            return;
        state.SetIterationTime(kelvara.last.seconds);
    }
    report(state, kelvara, reference, files);
}
BENCHMARK(BM_Scan)
    ->ArgNames({"latency_us", "files"})
    ->Args({kNetworkLatencyUs, 2093})
    ->Args({0, 2093})
    ->Args({0, 20000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_Search(benchmark::State& state) {
    const int latency = int(state.range(0));
    if (!usable(state, latency))
        return;
    SearchTree& tree = searchTree();
    if (!ready(state, tree.error))
        return;
    constexpr int files = SearchTree::kFolders * SearchTree::kFilesEach;
    KelvaraCli cli;
    Side kelvara, reference;
    auto search = cliWork(
        cli,
        [](const std::string& root) {
            return std::vector<std::string>{"find", root};
        },
        [&] {
            const long n = lineCount(cli.output());
            return n == SearchTree::kFolders
                       ? std::string()
                       : "the search found " + std::to_string(n) + " media folders";
        });
    auto find = [&](const std::string& root) {
        // The offline folders hold nothing: find meets the same files.
        const long n = findFiles(root);
        return n == files ? std::string() : "find listed " + std::to_string(n) + " files";
    };
    warmUp(tree.volume, latency);
    for (auto _ : state) {
        if (!run(state, kelvara, tree.volume, latency, {}, search) ||
            !run(state, reference, tree.volume, latency, {}, find))
            return;
        state.SetIterationTime(kelvara.last.seconds);
    }
    report(state, kelvara, reference, files);
    state.counters["media_folders"] = SearchTree::kFolders;
}
BENCHMARK(BM_Search)
    ->ArgName("latency_us")
    ->Arg(kNetworkLatencyUs)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// A move of every file, offline (the files start in their media folders) or back online.
void moveBenchmark(benchmark::State& state, bool offline) {
    const int latency = int(state.range(0));
    const int files = int(state.range(1));
    if (!usable(state, latency))
        return;
    MoveTree& tree = moveTree(files);
    if (!ready(state, tree.error))
        return;
    KelvaraCli cli;
    Side kelvara, listing, reference, bare;
    const std::vector<std::string> projects = tree.projectArgs();
    auto prepare = [&] { tree.restore(!offline, false); };
    auto list = cliWork(
        cli,
        [&](const std::string& root) {
            return std::vector<std::string>{"files"} +
                   (offline ? std::vector<std::string>{root}
                            : std::vector<std::string>{"--offline", root}) +
                   projects;
        },
        [&] {
            const long n = lineCount(cli.output());
            return n == files ? std::string() : "the listing held " + std::to_string(n) + " files";
        });
    auto move = cliWork(
        cli,
        [&](const std::string& root) {
            return std::vector<std::string>{offline ? "move-offline" : "move-online", root} +
                   projects + std::vector<std::string>{"--all"};
        },
        [&] {
            const long n = tree.filesAt(offline);
            return n == files ? std::string() : "the job moved " + std::to_string(n) + " files";
        });
    auto renames = [&](bool makeFolders) {
        return [&tree, offline, files, makeFolders](const std::string& root) {
            const long n = renameLoop(tree.movesUnder(root, offline), makeFolders);
            return n == files ? std::string() : "the loop renamed " + std::to_string(n) + " files";
        };
    };
    prepare();
    warmUp(tree.volume, latency);
    for (auto _ : state) {
        if (!run(state, kelvara, tree.volume, latency, prepare, move) ||
            !run(state, listing, tree.volume, latency, prepare, list) ||
            !run(state, reference, tree.volume, latency, prepare, renames(true)))
            return;
        if (latency == 0 && !run(
                                state, bare, tree.volume, latency,
                                [&] { tree.restore(!offline, true); }, renames(false)))
            return;
        state.SetIterationTime(kelvara.last.seconds);
    }
    tree.restore(false, false);
    report(state, kelvara, reference, files, &listing);
    if (bare.runs) {
        state.counters["bare_ms"] = bare.ms();
        state.counters["ratio_bare"] = kelvara.ms() / bare.ms();
        state.counters["job_ratio_bare"] = (kelvara.ms() - listing.ms()) / bare.ms();
    }
}

// 2,000 files through latencyfs and on the local disk, 20,000 on the local disk.
void moveSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"latency_us", "files"})
        ->Args({kNetworkLatencyUs, 2000})
        ->Args({0, 2000})
        ->Args({0, 20000})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

void BM_MoveOffline(benchmark::State& state) {
    moveBenchmark(state, true);
}
BENCHMARK(BM_MoveOffline)->Apply(moveSizes);

void BM_MoveOnline(benchmark::State& state) {
    moveBenchmark(state, false);
}
BENCHMARK(BM_MoveOnline)->Apply(moveSizes);

// A verified backup (hashed as read, read back from the disk, recorded in the folder's
// history) side by side with the same backup unverified (the hidden --no-verify) and with
// `cp -r` and `sync`: verify_ratio = kelvara_ms / unverified_ms, and verify_job_ratio the
// same without the search, scan and listing both runs make first.
void BM_Backup(benchmark::State& state) {
    const int latency = int(state.range(0));
    const int files = int(state.range(1));
    const std::int64_t size = state.range(2) * kMiB;
    if (!usable(state, latency))
        return;
    // Each size's files are written for its benchmark and removed after it.
    BackupTree tree(files, size);
    if (!ready(state, tree.error))
        return;
    KelvaraCli cli;
    Side kelvara, unverified, listing, reference;
    const std::vector<std::string> project{"--project", BackupTree::kProject};
    auto prepare = [&] { tree.clear(); };
    auto list = cliWork(
        cli,
        [&](const std::string& root) {
            return std::vector<std::string>{"files", "--offline", root} + project;
        },
        [&] {
            const long n = lineCount(cli.output());
            return n == files ? std::string() : "the listing held " + std::to_string(n) + " files";
        });
    auto copy = [&](bool verify) {
        return cliWork(
            cli,
            [&, verify](const std::string& root) {
                std::vector<std::string> args =
                    std::vector<std::string>{"copy", root} + project +
                    std::vector<std::string>{"--all", "--to", root + "Backup/"};
                if (!verify)
                    args.push_back("--no-verify");
                return args;
            },
            [&] {
                const long n = tree.filesCopied();
                return n == files ? std::string()
                                  : "the job copied " + std::to_string(n) + " files";
            });
    };
    auto cp = [&](const std::string& root) {
        if (!copyTreeAndSync(root + tree.source, root + "Backup/" + BackupTree::kProject))
            return std::string("cp or sync failed");
        const long n = tree.filesCopied();
        return n == files ? std::string() : "cp copied " + std::to_string(n) + " files";
    };
    for (auto _ : state) {
        if (!run(state, kelvara, tree.volume, latency, prepare, copy(true)) ||
            !run(state, unverified, tree.volume, latency, prepare, copy(false)) ||
            !run(state, listing, tree.volume, latency, prepare, list) ||
            !run(state, reference, tree.volume, latency, prepare, cp))
            return;
        state.SetIterationTime(kelvara.last.seconds);
    }
    report(state, kelvara, reference, files, &listing);
    state.counters["unverified_ms"] = unverified.ms();
    state.counters["verify_ratio"] = kelvara.ms() / unverified.ms();
    state.counters["verify_job_ratio"] =
        (kelvara.ms() - listing.ms()) / (unverified.ms() - listing.ms());
    state.counters["MiB/s"] = double(size) * files / kMiB / kelvara.last.seconds;
}
BENCHMARK(BM_Backup)
    ->ArgNames({"latency_us", "files", "MiB"})
    ->Args({kNetworkLatencyUs, 2000, 1})
    ->Args({0, 2000, 1})
    ->Args({kNetworkLatencyUs, 1, 2048})
    ->Args({0, 1, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
