#pragma once

#include "core/jobs/OfflineLevels.h"
#include "core/jobs/WorkAhead.h"
#include "core/jobs/WorkerThread.h"
#include "core/platform/DirectoryLister.h"

#include <QSet>
#include <QStringList>

#include <vector>

namespace kv {

// The job that finds the media folders on the chosen volumes: it walks "OMFI MediaFiles"
// and then "Avid MediaFiles" at the top of each selected row of the volume list, and every
// folder in them that directly holds a visible file becomes a row of the media folder list,
// paired with an offline folder that the job makes under "Kelvara Offline" on the same
// volume. Then it walks the volume's "Kelvara Offline" tree: an offline folder whose project
// folders still hold files makes its media folder a row too, when the walk of the media trees
// did not (its media folder may have been emptied, or deleted). It replaces the list and both
// folder maps and marks both sides dirty. Symbolic links are never followed; offline folders
// (anything named "Kelvara Offline" or ending in " (KV Offline)") are never taken for media
// folders.
//
// Several folders are listed at once, ahead of the walk, while the walk adds the media
// folders (and makes their offline folders) in its depth-first order: the rows, console lines
// and maps are those of a walk listing one folder at a time. A folder that cannot be read, a
// tree deeper than the search goes and an offline folder that cannot be made are console
// lines, and the search goes on; at the end one message says when offline folders are
// missing. Without making offline folders (an inventory that writes nothing), their paths
// are only computed.
class FindMediaFoldersThread : public WorkerThread {
    Q_OBJECT
public:
    explicit FindMediaFoldersThread(WindowState& window, bool makeOfflineFolders = true);

    // Deeper than any real tree: a guard against a file system that loops on itself.
    static constexpr int kMaxDepth = 256;

    // One folder's listing as the walk wants it.
    struct Listing {
        QString folder;
        int error = 0; // 0 when listed
        std::vector<platform::DirEntry> entries;
        // For a folder holding a visible file, while offline folders are made: what
        // OfflineLevels::checkWritable says of its offline folder (-1 when not checked).
        int offlineCheck = -1;
    };

protected:
    void Run() override;

private:
    enum class Outcome { Completed, Stopped };
    using Ticket = WorkAhead<Listing>::Ticket;

    Outcome searchVolumes();
    Ticket requestListing(const QString& folder, bool checkOffline);
    // Walks one media tree from its top; false when the search must stop.
    bool searchTree(const QString& top);
    bool ScanForMediaFolders(Ticket ticket, const QString& folder, int depth);
    // Walks the volume's offline folders of one media tree for offline media.
    bool searchOfflineTree(const QString& top);
    // holdsFile: the folder directly holds a visible file.
    bool walkOffline(Ticket ticket, const QString& folder, int depth, bool& holdsFile);
    // The listing of a folder the walk has reached, or nothing when it is gone or cannot be
    // read (then named in the console); stop when the job was cancelled meanwhile.
    bool takeListing(Ticket ticket, Listing& listing, bool& stop);
    // The listings of the sub-folders of a listing that the walk goes into: asked for ahead,
    // or, one call at a time, when the walk reaches each.
    struct SubFolders {
        std::vector<Ticket> tickets;
        size_t next = 0;
        bool checkOffline = false;
    };
    SubFolders requestSubFolders(const Listing& listing, int depth, bool checkOffline);
    Ticket listingOf(SubFolders& subs, const QString& folder);
    bool walksInto(const platform::DirEntry& entry, const QString& folder, int depth);
    // Adds one media folder; false when the search must stop.
    bool AddMediaFolder(const QString& folder, int offlineCheck);
    bool addMediaFolderOrReport(const QString& folder, int offlineCheck);
    // The volume root the offline folder of a media folder goes under.
    QString offlineVolumeRoot(const QString& folder) const;
    void reportEmptySearch(const QStringList& searched, const QStringList& passedOver);

    const bool makeOfflineFolders;
    QString volumeRoot;      // the volume being searched
    QStringList mountPoints; // where volumes begin, read once per search
    OfflineLevels levels;
    WorkAhead<Listing>* ahead = nullptr;
    QSet<QString> added;                // the media folders added so far
    bool offlineFoldersMissing = false; // some media folder got no offline folder
};

} // namespace kv
