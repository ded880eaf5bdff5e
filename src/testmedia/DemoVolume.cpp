#include "testmedia/DemoVolume.h"

#include "core/platform/DirectoryLister.h"
#include "core/platform/NativePath.h"
#include "testmedia/MediaFixtures.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv::DemoVolume {

namespace {

using MediaFixtures::Pattern;

constexpr char kMXF1[] = "Avid MediaFiles/MXF/1/";
constexpr char kMXF2[] = "Avid MediaFiles/MXF/2/";
constexpr char kOMF[] = "OMFI MediaFiles/";

const QByteArray kHarbour = "Harbour Lights";
const QByteArray kNight = "Night Shift";
const QByteArray kCoast = "Coastline Promo: Cut 2"; // its offline folder becomes "..._ Cut 2"
const QByteArray kArchive = "Archive Reels";

DemoFile media(const char* folder, const char* name, Kind kind, const QByteArray& project,
               qint64 size) {
    return {QString::fromUtf8(folder) + QString::fromUtf8(name), kind, project, size};
}

DemoFile other(const QString& path, qint64 size) {
    return {path, Kind::Other, {}, size};
}

// The editing system's own files beside its media: the scan passes over both.
void addDatabaseFiles(QVector<DemoFile>& out, const char* folder) {
    const QString f = QString::fromUtf8(folder);
    out << other(f + QStringLiteral("msmFMID.pmr"), 2048)
        << other(f + QStringLiteral("msmMMOB.mdb"), 24576);
}

QVector<DemoFile> buildFiles() {
    QVector<DemoFile> out;
    // A folder of two projects, with a file still being written, a file the editing system
    // marked bad ("+"), and hidden files of the desktop.
    out << media(kMXF1, "HL_Sc01_Tk2 V1.mxf", Kind::MXF, kHarbour, 420000)
        << media(kMXF1, "HL_Sc01_Tk2 A1.mxf", Kind::MXF, kHarbour, 96000)
        << media(kMXF1, "HL_Sc01_Tk2 A2.mxf", Kind::MXF, kHarbour, 96000)
        << media(kMXF1, "HL_Sc02_Tk1 V1.mxf", Kind::MXF, kHarbour, 380000)
        << media(kMXF1, "NS_Sc01_Tk1 V1.mxf", Kind::MXF, kNight, 350000)
        << media(kMXF1, "NS_Sc01_Tk1 A1.mxf", Kind::MXF, kNight, 88000)
        << media(kMXF1, "+NS_Sc01_Tk2 V1.mxf", Kind::MXF, kNight, 64000)
        << media(kMXF1, "Creating HL_Sc02_Tk2 V1.mxf", Kind::MXF, kHarbour, 50000)
        << other(QString::fromUtf8(kMXF1) + QStringLiteral("._HL_Sc01_Tk2 V1.mxf"), 4096)
        << other(QString::fromUtf8(kMXF1) + QStringLiteral(".DS_Store"), 6148);
    addDatabaseFiles(out, kMXF1);

    // A second folder: a third project, and more of one from the first folder.
    out << media(kMXF2, "CP_Opening V1.mxf", Kind::MXF, kCoast, 460000)
        << media(kMXF2, "CP_Opening A1.mxf", Kind::MXF, kCoast, 104000)
        << media(kMXF2, "CP_Drone_03 V1.mxf", Kind::MXF, kCoast, 300000)
        << media(kMXF2, "NS_Sc04_Tk3 V1.mxf", Kind::MXF, kNight, 330000);
    addDatabaseFiles(out, kMXF2);

    // Folders the search passes over: one holding hidden files only, one being written, one
    // of files the editing system set aside.
    out << other(QStringLiteral("Avid MediaFiles/MXF/3/.DS_Store"), 6148)
        << media("Avid MediaFiles/MXF/Creating/", "CP_Drone_04 V1.mxf", Kind::MXF, kCoast, 200000)
        << media("Avid MediaFiles/MXF/Quarantined Files/", "NS_Sc02_Tk1 V1.mxf", Kind::MXF, kNight,
                 150000);

    // The older OMF media sit directly in their tree's top folder.
    out << media(kOMF, "HL Reel 1 V1.omf", Kind::OMF, kHarbour, 260000)
        << media(kOMF, "HL Reel 1 A1.omf", Kind::OMF, kHarbour, 70000)
        << media(kOMF, "AR Tape 07 V1.omf", Kind::OMF, kArchive, 240000)
        << media(kOMF, "AR Tape 07 A1.omf", Kind::OMF, kArchive, 64000)
        << media(kOMF, "AR Tape 12 V1.omf", Kind::OMF, kArchive, 220000);
    addDatabaseFiles(out, kOMF);

    // Outside the two trees nothing is searched, media files included.
    out << other(QStringLiteral("Documents/Edit notes.txt"), 1200)
        << media("Documents/", "Exported scene.mxf", Kind::MXF, "Stray Export", 120000);
    return out;
}

// Readable filler for the files that are not media.
QByteArray filler(const DemoFile& file) {
    const QByteArray line = "Kelvara demo: " + platform::toNative(file.path) + '\n';
    QByteArray out;
    out.reserve(file.size);
    while (out.size() < file.size)
        out += line;
    out.truncate(file.size);
    return out;
}

// Where each file keeps its name: the layout varies with the name, so that the readers meet
// all three of MXF's.
QByteArray mxf(const DemoFile& file) {
    MediaFixtures::MXFFile m;
    m.size = file.size;
    m.noise = true;
    switch (file.path.size() % 3) {
    case 0:
        m.name(Pattern::A, 4096, file.project);
        break;
    case 1:
        m.name(Pattern::B, 9000, file.project);
        break;
    default:
        m.name(Pattern::C, 2000, file.project);
        break;
    }
    return m.build();
}

bool isFolder(const QByteArray& native) {
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and its missing parents. False with errno set when one cannot be made.
bool makeFolders(const QByteArray& native) {
    for (qsizetype i = 1; i <= native.size(); ++i) {
        if (i < native.size() && native[i] != '/')
            continue;
        const QByteArray level = native.left(i);
        if (::mkdir(level.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (isFolder(native))
        return true;
    errno = ENOTDIR;
    return false;
}

WriteResult failed(const QString& path, int error) {
    WriteResult r;
    r.outcome = Outcome::Failed;
    r.path = path;
    r.error = error;
    return r;
}

// Makes the file's folder and writes it.
bool put(const QString& path, const QByteArray& bytes, int& error) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash > 0 && !makeFolders(platform::toNative(path.left(slash)))) {
        error = errno;
        return false;
    }
    errno = 0;
    if (MediaFixtures::writeFile(path, bytes))
        return true;
    error = errno ? errno : EIO;
    return false;
}

} // namespace

const QVector<DemoFile>& files() {
    static const QVector<DemoFile> all = buildFiles();
    return all;
}

QByteArray contents(const DemoFile& file) {
    switch (file.kind) {
    case Kind::MXF:
        return mxf(file);
    case Kind::OMF: {
        MediaFixtures::OMFFile omf;
        omf.size = file.size;
        omf.bytes(0, file.project + '\0');
        omf.toc = {MediaFixtures::projectMarker(1),
                   MediaFixtures::projectValue(1, 0, quint32(file.project.size() + 1))};
        return omf.build();
    }
    case Kind::Other:
        break;
    }
    return filler(file);
}

QStringList mediaFolders() {
    return {QString::fromUtf8(kOMF), QString::fromUtf8(kMXF1), QString::fromUtf8(kMXF2)};
}

WriteResult write(const QString& folder) {
    QString top = folder;
    if (!top.endsWith(u'/'))
        top += u'/';
    // Without its final "/", so that a file of that name is seen as one.
    QByteArray native = platform::toNative(top);
    if (native.size() > 1)
        native.chop(1);

    WriteResult result;
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            result.outcome = Outcome::NotAFolder;
            result.path = folder;
            return result;
        }
        std::vector<platform::DirEntry> entries;
        int error = 0;
        if (!platform::directoryLister().list(top, false, entries, &error))
            return failed(folder, error);
        for (const platform::DirEntry& e : entries)
            if (e.name == QLatin1String(kMarkerName) && !e.isDirectory)
                result.renewed = true;
        if (!entries.empty() && !result.renewed) {
            result.outcome = Outcome::NotEmpty;
            return result;
        }
    } else if (errno != ENOENT) {
        return failed(folder, errno);
    }

    // The marker goes first, so that a demo that could not be finished is still known as one.
    int error = 0;
    const QString marker = top + QLatin1String(kMarkerName);
    if (!put(marker, "Written by kelvara-cli make-demo; run it again to renew the demo.\n", error))
        return failed(marker, error);
    for (const DemoFile& f : files()) {
        const QString path = top + f.path;
        if (!put(path, contents(f), error))
            return failed(path, error);
    }
    result.outcome = Outcome::Written;
    return result;
}

} // namespace kv::DemoVolume
