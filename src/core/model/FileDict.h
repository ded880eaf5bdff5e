#pragma once

#include "core/model/FileInfoCache.h"

#include <QHashFunctions>
#include <QString>

#include <vector>

namespace kv {

// A dictionary from a media file's path to its record that keeps the order in which keys
// were first inserted (replacing a value keeps its place). Removal is O(1); iteration
// skips removed entries, which are compacted away once they are the majority.
//
// The index is an open-addressing table of the keys' hashes and positions: a look-up
// compares a key's text only where its hash matches, and growing or compacting never
// hashes a key again. A scan files tens of thousands of records and a move looks up,
// removes and re-files each of them, so this is on their paths for every file.
class FileDict {
public:
    qsizetype size() const { return live; }
    bool isEmpty() const { return live == 0; }
    bool contains(const QString& path) const { return bucketOf(path, hashOf(path)) >= 0; }
    FileRecord value(const QString& path) const;
    void insert(const QString& path, FileRecord record);
    bool remove(const QString& path);
    void clear();
    void reserve(qsizetype n);

    // Visits every entry in order: f(const QString& path, const FileRecord& record).
    template <typename F> void forEach(F&& f) const {
        for (const Slot& s : entries)
            if (s.record)
                f(s.path, s.record);
    }
    // The records in order.
    std::vector<FileRecord> records() const;

private:
    struct Slot {
        QString path;
        FileRecord record; // null once removed
    };
    // A key in the index: its hash and its position in `entries` plus one (0: empty).
    struct Bucket {
        quint32 hash = 0;
        quint32 at = 0;
    };
    quint32 hashOf(const QString& path) const;
    // The bucket holding `path`, or -1.
    qsizetype bucketOf(const QString& path, quint32 hash) const;
    void rebuildIndex(size_t bucketCount);
    void compact();

    std::vector<Slot> entries;
    std::vector<Bucket> buckets; // a power of two of them, at most half in use
    qsizetype live = 0;
    // The keys' hashes are kept, so the seed they were made with is kept too: the global seed
    // may be changed later (as QHash allows) without a key going missing.
    size_t seed = QHashSeed::globalSeed();
};

} // namespace kv
