/*
 * Times plain tools and system calls on work like the jobs' work: reading file headers in parallel
 * after a listing, listing and reading folder by folder, running find, renaming in a loop, and cp
 * -r followed by sync. The in-process readers share readHeader, which issues one read of the
 * buffer's size at offset 0. findFiles and copyTreeAndSync run the real programs through
 * runProcess, after program() looks for each one in /usr/bin and then /bin.
 */
#include "ReferenceTools.h"

#include "FileTree.h"
#include "Subprocess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace kv::bench {

namespace {

bool readHeader(const char* path, char* buffer, std::size_t bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short read, as from a file smaller than bytes, still counts as read; only an error fails.
    const bool ok = ::pread(fd, buffer, bytes, 0) >= 0;
    ::close(fd);
    return ok;
}

long listAndRead(const std::string& folder, char* buffer, std::size_t bytes) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    long files = 0;
    std::vector<std::string> subfolders;
    while (dirent* e = ::readdir(dir)) {
        // Only "." and ".." are skipped; other names beginning with a dot are read or walked like
        // any other.
        if (e->d_name[0] == '.' &&
            (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        struct stat st {};
        // Not following links, a link is neither a folder nor a regular file here, so it is
        // neither walked nor read; an entry that cannot be stat'ed is skipped.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string path = folder + e->d_name;
        if (S_ISDIR(st.st_mode)) {
            // Subfolders are walked only after this folder's stream is closed, so one directory
            // stream is open at a time; the trailing slash lets names be appended directly.
            subfolders.push_back(path + '/');
        } else if (S_ISREG(st.st_mode)) {
            if (!readHeader(path.c_str(), buffer, bytes)) {
                files = -1;
                break;
            }
            ++files;
        }
    }
    ::closedir(dir);
    for (const std::string& s : subfolders) {
        if (files < 0)
            break;
        const long n = listAndRead(s, buffer, bytes);
        // Once a subfolder fails, the count stays -1 and the check at the top of the loop stops
        // the walk.
        files = n < 0 ? -1 : files + n;
    }
    return files;
}

// When neither folder holds an executable of that name, the bare name is returned as it stands.
std::string program(const char* name) {
    for (const char* dir : {"/usr/bin/", "/bin/"})
        if (::access((std::string(dir) + name).c_str(), X_OK) == 0)
            return std::string(dir) + name;
    return name;
}

} // namespace

long readHeadersParallel(const std::string& root, int threads, std::size_t bytes) {
    const std::vector<std::string> files = listFiles(root);
    // Threads take indexes from one shared atomic counter, so each file is read by exactly one
    // thread, and a faster thread takes more files.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back([&] {
            // Each thread has its own buffer, since every read overwrites it.
            std::unique_ptr<char[]> buffer(new char[bytes]);
            for (std::size_t i = next++; i < files.size(); i = next++)
                if (!readHeader(files[i].c_str(), buffer.get(), bytes))
                    failed = true;
        });
    for (std::thread& r : readers)
        r.join();
    // Every thread is joined before the result is read; the count is the listed files, or -1 when
    // any read failed.
    return failed ? -1 : long(files.size());
}

long listAndReadHeadersSerially(const std::string& root, std::size_t bytes) {
    std::unique_ptr<char[]> buffer(new char[bytes]);
    // listAndRead appends names directly to the folder, so the root gets a trailing slash: "/data"
    // becomes "/data/".
    return listAndRead(root.empty() || root.back() == '/' ? root : root + '/', buffer.get(), bytes);
}

long findFiles(const std::string& root) {
    // mkstemp makes a unique empty file for find's output; its descriptor is closed at once,
    // because the child opens the path itself.
    char output[] = "/tmp/find-output-XXXXXX";
    const int fd = ::mkstemp(output);
    if (fd < 0)
        return -1;
    ::close(fd);
    ProcessRequest request;
    request.argv = {program("find"), root, "-type", "f"};
    request.stdoutPath = output;
    const ProcessResult r = runProcess(request);
    long lines = -1;
    if (r.ok()) {
        std::ifstream in(output);
        std::string line;
        lines = 0;
        while (std::getline(in, line))
            ++lines;
    }
    // The output file is removed whether find succeeded or not.
    std::remove(output);
    return lines;
}

long renameLoop(const std::vector<Move>& moves, bool makeFolders) {
    long done = 0;
    for (const Move& m : moves) {
        if (makeFolders)
            kv::bench::makeFolders(m.to.substr(0, m.to.rfind('/')));
        if (std::rename(m.from.c_str(), m.to.c_str()) == 0)
            ++done;
    }
    return done;
}

bool copyTreeAndSync(const std::string& source, const std::string& target) {
    ProcessRequest cp;
    cp.argv = {program("cp"), "-r", source, target};
    if (!runProcess(cp).ok())
        return false;
    ProcessRequest sync;
    sync.argv = {program("sync")};
    // sync runs only after cp succeeded, so the measured work includes flushing the copied data.
    return runProcess(sync).ok();
}

} // namespace kv::bench
