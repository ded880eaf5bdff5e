#pragma once

#define FUSE_USE_VERSION 312
#include <fuse.h>

namespace latencyfs {

class OpCounter;
struct FsSettings;

// The file system's state that its operations reach through fuse_get_context().
struct FsState {
    const FsSettings& settings;
    OpCounter& counter;
};

// The operations of a passthrough of settings.backing, each metadata call (and each started
// MiB read or written) made to wait one round trip, every call counted. The init operation
// sets the kernel's caching (attributes and entries for 3 s) and keeps inode numbers. Paths
// go through libfuse's high-level interface, where each name of a hard-linked file is an
// inode of its own to the kernel (with the backing file's inode number): the link count seen
// through another name may be stale until its attributes expire.
fuse_operations passthroughOperations();

} // namespace latencyfs
