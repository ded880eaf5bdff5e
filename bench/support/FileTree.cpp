#include "FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kv::bench {

bool makeFolders(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    if (errno == ENOENT) {
        const std::size_t slash = path.find_last_of('/', path.size() - 2);
        if (slash != std::string::npos && slash > 0 && makeFolders(path.substr(0, slash)))
            return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
        return false;
    }
    struct stat st {};
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeTree(const std::string& path) {
    ::nftw(
        path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 32,
        FTW_PHYS | FTW_DEPTH);
}

namespace {

void collect(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> subfolders;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            subfolders.push_back(folder + name + '/');
        else if (type == DT_REG)
            out.push_back(folder + name);
    }
    ::closedir(dir);
    for (const std::string& s : subfolders)
        collect(s, out);
}

} // namespace

std::vector<std::string> listFiles(const std::string& root) {
    std::vector<std::string> out;
    collect(root.empty() || root.back() == '/' ? root : root + '/', out);
    return out;
}

} // namespace kv::bench
