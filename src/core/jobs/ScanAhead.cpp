#include "core/jobs/ScanAhead.h"

#include <algorithm>
#include <cerrno>

namespace kv {

namespace {

// Folders whose listings are asked for ahead of the one being visited.
constexpr qsizetype kFoldersAhead = 4;
// Visits planned ahead of the scan at most, while no probe is wanted yet.
constexpr size_t kVisitsAhead = 64;

// The editing system's databases and its "msmFMID.pmr" text, by the name's last four
// characters.
// (No character but the ASCII letters folds to m, d, b, p or r, so their two cases are all
// that is compared.)
bool isDatabaseFile(const QString& name) {
    const qsizetype n = name.size();
    if (n < 4 || name[n - 4] != u'.')
        return false;
    const auto is = [&name, n](qsizetype fromEnd, char16_t lower) {
        return (name[n - fromEnd].unicode() | 0x20) == lower;
    };
    return (is(3, u'm') && is(2, u'd') && is(1, u'b')) ||
           (is(3, u'p') && is(2, u'm') && is(1, u'r'));
}

// A folder's path and a name in it, in one allocation.
QString pathIn(const QString& folder, const QString& name) {
    QString path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

} // namespace

// Names the scan never lists besides hidden ones: media being written and the editing
// system's quarantine. (The first character and the length settle most names before any
// comparison.)
bool isSkippedScanName(const QString& name) {
    const QLatin1String creating("creating"), quarantine("Quarantined Files");
    if (name.isEmpty())
        return false;
    const char16_t first = name.front().unicode() | 0x20;
    return (first == 'c' && name.startsWith(creating, Qt::CaseInsensitive)) ||
           (name.size() == quarantine.size() && name.compare(quarantine, Qt::CaseInsensitive) == 0);
}

ScanEntry scanEntryKind(const platform::DirEntry& e, bool recurse) {
    // A link is not media of its own: moving it offline would move the link only.
    if (e.isSymlink)
        return ScanEntry::Ignored;
    if (e.isDirectory)
        return recurse ? ScanEntry::SubFolder : ScanEntry::Ignored;
    if (e.name.startsWith(u'.') || isSkippedScanName(e.name))
        return ScanEntry::Ignored;
    const bool badMedia = e.name.startsWith(u'+');
    if (!badMedia && isDatabaseFile(e.name))
        return ScanEntry::Ignored;
    if (!e.isRegular())
        return ScanEntry::Special;
    return badMedia ? ScanEntry::StatusOnly : ScanEntry::Read;
}

ScanAhead::ScanAhead(QVector<Folder> folders, int inFlight, std::function<bool()> cancelled)
    : folders(std::move(folders)), inFlight(std::max(1, inFlight)), cancelled(std::move(cancelled)),
      listings(std::min(this->inFlight, 4)), probes(this->inFlight) {}

ScanAhead::~ScanAhead() = default;

WorkAhead<ScanVisit>::Ticket ScanAhead::requestListing(const QString& folder, bool recurse) {
    return listings.submit([folder, recurse, cancelled = cancelled] {
        ScanVisit visit;
        visit.folder = folder;
        visit.recurse = recurse;
        if (cancelled())
            visit.error = ECANCELED;
        else if (!folder.startsWith(u'/'))
            visit.error = ENOENT; // no folder: as one that is gone
        else if (!platform::directoryLister().list(folder, false, visit.entries, &visit.error) &&
                 visit.error == 0)
            visit.error = EIO;
        return visit;
    });
}

void ScanAhead::requestFolders() {
    // One call at a time, a folder is listed when the scan reaches it.
    const qsizetype ahead = inFlight > 1 ? kFoldersAhead : 0;
    while (foldersRequested < folders.size() && foldersRequested <= nextFolder + ahead) {
        const Folder& f = folders[foldersRequested++];
        folderListings.push_back(requestListing(f.path, f.recurse));
    }
}

void ScanAhead::open(WorkAhead<ScanVisit>::Ticket ticket) {
    auto visit = std::make_shared<ScanVisit>(listings.take(ticket));
    visit->kinds.reserve(visit->entries.size());
    for (const platform::DirEntry& e : visit->entries)
        visit->kinds.push_back(scanEntryKind(e, visit->recurse));
    visit->repeat = visit->error == 0 && listed.contains(visit->folder);
    if (visit->error == 0)
        listed.insert(visit->folder);
    Frame frame{visit, 0, {}};
    if (visit->recurse && inFlight > 1)
        for (size_t i = 0; i < visit->entries.size(); ++i)
            if (visit->kinds[i] == ScanEntry::SubFolder)
                frame.subFolders.push_back(
                    requestListing(visit->folder + visit->entries[i].name + u'/', false));
    visits.push_back(visit);
    stack.push_back(std::move(frame));
}

// One step of the plan: opens a visit, starts a probe, or finishes a visit. False once the
// plan is through.
bool ScanAhead::advance() {
    if (stack.empty()) {
        if (nextFolder >= folders.size())
            return false;
        requestFolders();
        const auto ticket = folderListings.front();
        folderListings.pop_front();
        ++nextFolder;
        open(ticket);
        return true;
    }
    Frame& frame = stack.back();
    const std::vector<platform::DirEntry>& entries = frame.visit->entries;
    if (frame.next >= entries.size()) {
        stack.pop_back();
        return true;
    }
    const size_t i = frame.next++;
    const platform::DirEntry& e = entries[i];
    const ScanEntry kind = frame.visit->kinds[i];
    switch (kind) {
    case ScanEntry::SubFolder: {
        WorkAhead<ScanVisit>::Ticket ticket;
        if (frame.subFolders.empty()) {
            ticket = requestListing(frame.visit->folder + e.name + u'/', false);
        } else {
            ticket = frame.subFolders.front();
            frame.subFolders.pop_front();
        }
        open(ticket); // the frame reference is not used after this
        break;
    }
    case ScanEntry::StatusOnly:
    case ScanEntry::Read:
        if (!frame.visit->repeat) {
            const bool read = kind == ScanEntry::Read;
            probes.submit([path = pathIn(frame.visit->folder, e.name), name = e.name, read,
                           cancelled = &cancelled]() -> std::optional<MediaFileProbe> {
                if ((*cancelled)())
                    return std::nullopt;
                return MediaFileProbe::of(path, name, read);
            });
        }
        break;
    default:
        break;
    }
    return true;
}

// Plans ahead while fewer probes are in flight than the bound allows. One call at a time,
// nothing is planned before the scan asks for it, so the calls come in the scan's order.
void ScanAhead::fill() {
    if (inFlight <= 1)
        return;
    while (probes.pending() < inFlight && visits.size() < kVisitsAhead && !cancelled() &&
           advance()) {
    }
}

std::shared_ptr<const ScanVisit> ScanAhead::nextVisit() {
    while (visits.empty() && advance()) {
    }
    if (visits.empty())
        return nullptr;
    std::shared_ptr<const ScanVisit> visit = std::move(visits.front());
    visits.pop_front();
    fill();
    return visit;
}

std::optional<MediaFileProbe> ScanAhead::nextProbe() {
    fill();
    while (probes.empty() && advance()) {
    }
    if (probes.empty())
        return std::nullopt;
    return probes.takeNext();
}

} // namespace kv
