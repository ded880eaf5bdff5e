#pragma once

#include "core/jobs/WorkAhead.h"
#include "core/media/MediaFileProbe.h"
#include "core/platform/DirectoryLister.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

// What the scan does with an entry of a folder it visits.
enum class ScanEntry {
    Ignored,    // a link, a hidden entry, a folder, "creating...", "Quarantined Files", a database
    SubFolder,  // a folder visited in its turn (offline side only)
    Special,    // no regular file: named in the console and passed over, never opened
    StatusOnly, // a "+" file: counted without being opened
    Read,       // a media file whose project name is read
};
ScanEntry scanEntryKind(const platform::DirEntry& entry, bool recurse);
bool isSkippedScanName(const QString& name);

// One listing of a folder that the scan visits.
struct ScanVisit {
    QString folder;       // ends with "/"
    bool recurse = false; // its sub-folders are visited too, one level deep
    // Listed before in this scan: its files are counted once, so nothing of it is read ahead;
    // the scan reads a file of it only when it is not counted yet.
    bool repeat = false;
    int error = 0; // the listing's error number, 0 when listed
    std::vector<platform::DirEntry> entries;
    std::vector<ScanEntry> kinds; // what the scan does with each entry
};

// The scan's file system calls, started ahead of the scan and kept in flight: the listings of
// the folders it will visit next and the probes (status and project name) of the files it
// will count next. The scan takes visits and probes one by one in its own order, which is
// the order of a scan doing them one at a time; what it does with them stays its own.
class ScanAhead {
public:
    struct Folder {
        QString path; // ends with "/"; empty or relative: no folder
        bool recurse = false;
    };
    // The scan visits `folders` in order; cancelled() is asked before each call in flight.
    ScanAhead(QVector<Folder> folders, int inFlight, std::function<bool()> cancelled);
    ~ScanAhead();

    // The next visit in the scan's order: the next folder, or, while visiting a folder that
    // recurses, the sub-folder the scan has reached.
    std::shared_ptr<const ScanVisit> nextVisit();
    // The probe of the next file the scan reaches that is read ahead (every StatusOnly or Read
    // entry of a visit that is not a repeat); nullopt when the job was cancelled first.
    std::optional<MediaFileProbe> nextProbe();

private:
    struct Frame {
        std::shared_ptr<ScanVisit> visit;
        size_t next = 0; // the entry the plan looks at next
        std::deque<WorkAhead<ScanVisit>::Ticket> subFolders;
    };

    bool advance();
    void fill();
    void requestFolders();
    WorkAhead<ScanVisit>::Ticket requestListing(const QString& folder, bool recurse);
    void open(WorkAhead<ScanVisit>::Ticket ticket);

    const QVector<Folder> folders;
    const int inFlight;
    const std::function<bool()> cancelled;
    WorkAhead<ScanVisit> listings;
    OrderedWork<std::optional<MediaFileProbe>> probes;
    qsizetype nextFolder = 0;       // the next of `folders` to visit
    qsizetype foldersRequested = 0; // how many of `folders` have their listing asked for
    std::deque<WorkAhead<ScanVisit>::Ticket> folderListings;
    std::vector<Frame> stack; // the visit being planned, under it the one it recurses from
    std::deque<std::shared_ptr<const ScanVisit>> visits; // planned, not yet taken
    QSet<QString> listed;
};

} // namespace kv
