#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What simple tools take for the work of Kelvara's jobs, on the same tree.
namespace kv::bench {

constexpr std::size_t kHeaderBytes = 75000;

// Lists the tree, then reads the first `bytes` of every file with `threads` threads, as
// `find ROOT -type f | xargs -P16 head -c 75000` does without its processes. The files
// read, or -1 when one could not be read.
long readHeadersParallel(const std::string& root, int threads = 16,
                         std::size_t bytes = kHeaderBytes);

// Lists each folder of the tree with the attributes of its entries (as a scan lists them
// with sizes), reading the first `bytes` of each file in turn. The files read, or -1.
long listAndReadHeadersSerially(const std::string& root, std::size_t bytes = kHeaderBytes);

// `find ROOT -type f`: the lines it printed, or -1 when it failed.
long findFiles(const std::string& root);

struct Move {
    std::string from;
    std::string to;
};

// Renames each file in turn, after making its target's folder as `mkdir -p` does when
// `makeFolders` is set. The renames that succeeded.
long renameLoop(const std::vector<Move>& moves, bool makeFolders);

// `cp -r SOURCE TARGET`, then `sync`; false when either failed.
bool copyTreeAndSync(const std::string& source, const std::string& target);

} // namespace kv::bench
