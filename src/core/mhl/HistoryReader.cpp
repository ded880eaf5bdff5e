/*
 * Reads an ASC MHL history from disk. It lists the manifests lying in the history folder, then
 * reads the chain file, or uses those manifests as the chain when there is none. Each listed
 * manifest is then read and parsed in sequence order and folded into the per-file records through
 * record. lastSequence takes the highest number seen in the folder or the chain, so a writer never
 * reuses a name. An unreadable chain file ends the reading at once, while problems with single
 * manifests are reported and the other manifests are still read.
 */
#include "core/mhl/HistoryReader.h"

#include "core/mhl/C4Id.h"
#include "core/mhl/HistoryPath.h"
#include "core/mhl/ManifestName.h"
#include "core/mhl/ManifestReader.h"
#include "core/mhl/WholeFile.h"
#include "core/platform/DirectoryLister.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kv::mhl {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The manifests lying in the history folder, by their numbers.
QList<ChainEntry> manifestsInFolder(const QString& folder) {
    std::vector<platform::DirEntry> entries;
    QList<ChainEntry> found;
    // A listing failure gives an empty list.
    if (!platform::directoryLister().list(folder, false, entries))
        return found;
    for (const platform::DirEntry& entry : entries)
        if (!entry.isDirectory)
            if (const auto sequence = sequenceOfManifestName(entry.name))
                found << ChainEntry{*sequence, entry.name, QByteArray()};
    // Ties on sequence are broken by name, so the order does not depend on the order of the
    // listing.
    std::sort(found.begin(), found.end(), [](const ChainEntry& a, const ChainEntry& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.path < b.path;
    });
    return found;
}

// Folds one generation into the per-file records. Generations must come in sequence order, since
// each later one overwrites the sequence, the hashes and the size.
void record(History& history, const Generation& generation, const QString& manifestPath) {
    for (const ManifestEntry& entry : generation.manifest.entries) {
        if (!isSafeRelativePath(entry.path)) {
            history.problems << HistoryProblem{HistoryProblem::Kind::UnsafePath, manifestPath,
                                               entry.path};
            continue;
        }
        // -1 marks a path not seen yet; such a path is appended, so files keeps the order in which
        // paths were first recorded.
        qsizetype at = history.index.value(entry.path, -1);
        if (at < 0) {
            at = history.files.size();
            history.index.insert(entry.path, at);
            history.files << RecordedFile{entry.path, std::nullopt, {}, {}, 0};
        }
        RecordedFile& file = history.files[at];
        file.sequence = generation.sequence;
        bool trusted = false;
        // Failed hashes are skipped, so a file keeps its last good hash per format. Example: md5
        // "aa" in generation 1 and a failed md5 "bb" in generation 2 leave "aa" and generation 1's
        // size.
        for (const RecordedHash& hash : entry.hashes) {
            if (hash.action == HashAction::Failed)
                continue;
            trusted = true;
            const auto same =
                std::find_if(file.hashes.begin(), file.hashes.end(),
                             [&](const HashValue& v) { return v.format == hash.value.format; });
            if (same != file.hashes.end())
                same->text = hash.value.text;
            else
                file.hashes << hash.value;
        }
        // A size found beside failed hashes only says what was found; it replaces no size
        // recorded beside good ones.
        if (entry.size && (trusted || file.hashes.isEmpty())) {
            file.size = entry.size;
            file.lastModified = entry.lastModified;
        }
        // Sorted by enum value, which is schema order, because a new format is appended at the
        // end.
        std::sort(file.hashes.begin(), file.hashes.end(),
                  [](const HashValue& a, const HashValue& b) { return a.format < b.format; });
    }
}

} // namespace

History readHistory(const QString& rootFolder) {
    History history;
    history.root = rootFolder.endsWith(u'/') ? rootFolder : rootFolder + u'/';
    const QString folder = historyFolder(history.root);
    // Manifests that lie in the folder but are not listed still raise lastSequence, so their names
    // are not reused.
    const QList<ChainEntry> lying = manifestsInFolder(folder);
    for (const ChainEntry& entry : lying)
        history.lastSequence = std::max(history.lastSequence, entry.sequence);

    const QString chainPath = chainFilePath(history.root);
    QByteArray chainBytes;
    // The result is an errno value: 0 means read, ENOENT means there is no chain file, and
    // anything else means the chain cannot be read.
    const int chainError = readWholeFile(chainPath, chainBytes);
    if (chainError == 0) {
        history.found = history.chainFileFound = true;
        QString why;
        if (const auto chain = readChain(chainBytes, &why)) {
            history.chain = *chain;
        } else {
            history.problems << HistoryProblem{HistoryProblem::Kind::ChainUnreadable, chainPath,
                                               why};
            // Returning before any manifest is read leaves the chain empty; writeGeneration
            // refuses to write when it sees this problem.
            return history;
        }
    } else if (chainError != ENOENT) {
        history.found = history.chainFileFound = true;
        history.problems << HistoryProblem{HistoryProblem::Kind::ChainUnreadable, chainPath,
                                           systemError(chainError)};
        return history;
    } else {
        // Without a chain file, the manifests lying in the folder serve as the chain, with empty
        // C4 ids that are filled in as each one is read.
        history.found = !lying.isEmpty();
        history.chain = lying;
    }

    QList<ChainEntry> listed = history.chain;
    // Stable, so entries with the same sequence keep the chain file's order.
    std::stable_sort(listed.begin(), listed.end(), [](const ChainEntry& a, const ChainEntry& b) {
        return a.sequence < b.sequence;
    });
    // Listed sequences count too, even those of manifests that are missing.
    for (ChainEntry& entry : history.chain)
        history.lastSequence = std::max(history.lastSequence, entry.sequence);

    for (const ChainEntry& entry : listed) {
        const QString path = folder + entry.path;
        // A chain path with ".." or a leading "/" could reach outside the history folder, so it is
        // skipped before any read.
        if (!isSafeRelativePath(entry.path)) {
            history.problems << HistoryProblem{HistoryProblem::Kind::UnsafePath, chainPath,
                                               entry.path};
            continue;
        }
        QByteArray bytes;
        if (const int error = readWholeFile(path, bytes); error != 0) {
            history.problems << HistoryProblem{error == ENOENT
                                                   ? HistoryProblem::Kind::ManifestMissing
                                                   : HistoryProblem::Kind::ManifestUnreadable,
                                               path, systemError(error)};
            continue;
        }
        QString why;
        const auto manifest = readManifest(bytes, &why);
        if (!manifest) {
            history.problems << HistoryProblem{HistoryProblem::Kind::ManifestUnreadable, path, why};
            continue;
        }
        const QByteArray c4 = c4Id(bytes);
        // Without a chain file there is nothing to check against, so the id just computed is
        // stored in each chain entry of that name.
        if (!history.chainFileFound) {
            for (ChainEntry& own : history.chain)
                if (own.path == entry.path)
                    own.c4 = c4;
        } else if (c4 != entry.c4) {
            // Still read: its records are the best there are, and the problem is reported.
            history.problems << HistoryProblem{
                HistoryProblem::Kind::ManifestChanged, path,
                QStringLiteral("C4 id %1, the chain lists %2")
                    .arg(QString::fromLatin1(c4), QString::fromLatin1(entry.c4))};
        }
        history.generations << Generation{entry.sequence, entry.path, *manifest};
        record(history, history.generations.last(), path);
    }
    // Without a chain file, the manifests that could be read make the chain a writer starts.
    if (!history.chainFileFound)
        history.chain.removeIf([](const ChainEntry& entry) { return entry.c4.isEmpty(); });
    return history;
}

} // namespace kv::mhl
