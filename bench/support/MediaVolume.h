#pragma once

#include <cstdint>
#include <string>

namespace kv::bench {

// A volume for the benchmarks: a new temporary folder holding the volume's files (the
// backing folder) and an empty folder to mount it at, removed with the object.
class MediaVolume {
public:
    MediaVolume();
    ~MediaVolume();
    MediaVolume(const MediaVolume&) = delete;
    MediaVolume& operator=(const MediaVolume&) = delete;

    bool valid() const { return !top.empty(); }
    const std::string& backing() const { return backingFolder; } // ends with "/"
    const std::string& mountPoint() const { return mountFolder; }

    // Writes a media file at `relativePath` under the backing folder, making its folders: an
    // MXF header naming `project`, then up to `size` bytes a hole (sparse, as the header is
    // all a scan reads) or, with `filled`, pseudo-random bytes. False on failure.
    bool writeMedia(const std::string& relativePath, const std::string& project, std::int64_t size,
                    bool filled) const;

private:
    std::string top;
    std::string backingFolder;
    std::string mountFolder;
};

} // namespace kv::bench
