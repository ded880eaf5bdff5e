/*
 * Makes a scratch volume for the benchmarks and fills it with media files. The constructor creates
 * a unique folder under TMPDIR, or /tmp when TMPDIR is unset or empty, holding a backing folder
 * and a mount folder, and the destructor removes the whole tree. writeMedia writes an MXF header
 * built by the test fixtures, then either extends the file sparsely to the requested size or fills
 * it from one shared pseudo-random block of 1 MiB.
 */
#include "MediaVolume.h"

#include "FileTree.h"

#include "testmedia/MediaFixtures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kv::bench {

namespace {

const std::vector<char>& randomBlock() {
    // The block is built once, on first use, and shared by every later write; the fixed seed gives
    // the same bytes in every run.
    static const std::vector<char> block = [] {
        std::vector<char> b(1 << 20);
        std::uint32_t x = 12345;
        for (char& c : b) {
            x = x * 1103515245u + 12345u;
            // Only the top eight bits of each 32-bit state become the byte.
            c = char(x >> 24);
        }
        return b;
    }();
    return block;
}

} // namespace

MediaVolume::MediaVolume() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvara-volume-XXXXXX";
    // When mkdtemp fails, top stays empty, so valid() is false and the destructor removes nothing.
    if (!::mkdtemp(pattern.data()))
        return;
    top = pattern;
    backingFolder = top + "/volume/";
    mountFolder = top + "/mount";
    ::mkdir(backingFolder.c_str(), 0755);
    ::mkdir(mountFolder.c_str(), 0755);
}

MediaVolume::~MediaVolume() {
    if (!top.empty())
        removeTree(top);
}

bool MediaVolume::writeMedia(const std::string& relativePath, const std::string& project,
                             std::int64_t size, bool filled) const {
    const std::string path = backingFolder + relativePath;
    // The text before the last slash names the file's folder, so "a/b.mxf" makes backing + "a"
    // first.
    if (!makeFolders(path.substr(0, path.rfind('/'))))
        return false;
    MediaFixtures::MXFFile file;
    file.size = 8192;
    file.name(MediaFixtures::Pattern::A, 1024, QByteArray::fromStdString(project));
    const QByteArray header = file.build();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, header.constData(), size_t(header.size())) == header.size();
    std::int64_t done = header.size();
    // Filler is written in pieces of at most one block: with a header of h bytes and size h + 1.5
    // MiB, one full block and then half a block are written.
    while (ok && filled && done < size) {
        const std::int64_t n =
            std::min<std::int64_t>(std::int64_t(randomBlock().size()), size - done);
        ok = ::write(fd, randomBlock().data(), size_t(n)) == n;
        done += n;
    }
    // When the writes succeeded but stopped short of size, as they always do without filled,
    // ftruncate extends the file with a hole rather than written bytes; after a failed write
    // nothing is truncated.
    ok = ok && (done >= size || ::ftruncate(fd, size) == 0);
    return ::close(fd) == 0 && ok;
}

} // namespace kv::bench
