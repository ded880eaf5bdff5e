#include "core/model/FileDict.h"

#include <QHashFunctions>

#include <algorithm>

namespace kv {

namespace {

constexpr size_t kMinBuckets = 16;

// Keys share their text with the records' paths, so the same text is mostly found at once.
bool samePath(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The bucket count that keeps `n` keys at most half of it.
size_t bucketsFor(size_t n) {
    size_t count = kMinBuckets;
    while (count < 2 * n)
        count *= 2;
    return count;
}

} // namespace

quint32 FileDict::hashOf(const QString& path) const {
    const size_t h = qHash(QStringView(path), seed);
    return quint32(h ^ (h >> 32));
}

qsizetype FileDict::bucketOf(const QString& path, quint32 hash) const {
    if (buckets.empty())
        return -1;
    const size_t mask = buckets.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& b = buckets[i];
        if (b.at == 0)
            return -1;
        if (b.hash == hash && samePath(entries[b.at - 1].path, path))
            return qsizetype(i);
    }
}

FileRecord FileDict::value(const QString& path) const {
    const qsizetype b = bucketOf(path, hashOf(path));
    return b < 0 ? nullptr : entries[buckets[size_t(b)].at - 1].record;
}

void FileDict::insert(const QString& path, FileRecord record) {
    if (!record)
        return;
    const quint32 hash = hashOf(path);
    if (const qsizetype b = bucketOf(path, hash); b >= 0) {
        entries[buckets[size_t(b)].at - 1].record = std::move(record);
        return;
    }
    if (2 * size_t(live + 1) > buckets.size())
        rebuildIndex(bucketsFor(size_t(live + 1)));
    const size_t mask = buckets.size() - 1;
    size_t i = hash & mask;
    while (buckets[i].at != 0)
        i = (i + 1) & mask;
    entries.push_back({path, std::move(record)});
    buckets[i] = {hash, quint32(entries.size())};
    ++live;
}

bool FileDict::remove(const QString& path) {
    const qsizetype found = bucketOf(path, hashOf(path));
    if (found < 0)
        return false;
    size_t i = size_t(found);
    Slot& s = entries[buckets[i].at - 1];
    s.record.reset();
    s.path.clear();
    // Linear probing without markers of removed keys: the keys after the freed bucket that
    // would no longer be reached from their own bucket move back into it.
    const size_t mask = buckets.size() - 1;
    for (size_t j = (i + 1) & mask; buckets[j].at != 0; j = (j + 1) & mask) {
        const size_t home = buckets[j].hash & mask;
        if (((j - home) & mask) >= ((j - i) & mask)) {
            buckets[i] = buckets[j];
            i = j;
        }
    }
    buckets[i] = {};
    --live;
    if (entries.size() > 64 && qsizetype(entries.size()) > 2 * live)
        compact();
    return true;
}

void FileDict::clear() {
    entries.clear();
    buckets.clear();
    live = 0;
}

void FileDict::reserve(qsizetype n) {
    entries.reserve(size_t(n));
    if (bucketsFor(size_t(n)) > buckets.size())
        rebuildIndex(bucketsFor(size_t(n)));
}

std::vector<FileRecord> FileDict::records() const {
    std::vector<FileRecord> out;
    out.reserve(size_t(live));
    for (const Slot& s : entries)
        if (s.record)
            out.push_back(s.record);
    return out;
}

void FileDict::rebuildIndex(size_t bucketCount) {
    std::vector<Bucket> old(bucketCount);
    old.swap(buckets);
    const size_t mask = bucketCount - 1;
    for (const Bucket& b : old) {
        if (b.at == 0)
            continue;
        size_t i = b.hash & mask;
        while (buckets[i].at != 0)
            i = (i + 1) & mask;
        buckets[i] = b;
    }
}

void FileDict::compact() {
    // Where each kept entry goes, by its old position plus one.
    std::vector<quint32> moved(entries.size() + 1, 0);
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].record)
            continue;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        moved[i + 1] = quint32(++kept);
    }
    entries.resize(kept);
    entries.shrink_to_fit();
    for (Bucket& b : buckets)
        b.at = moved[b.at];
    // The index shrinks with the entries, as a new one would be.
    if (bucketsFor(kept) < buckets.size())
        rebuildIndex(bucketsFor(kept));
}

} // namespace kv
