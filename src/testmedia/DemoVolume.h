#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A small volume of made-up media for trying Kelvara without real media: a few projects of
// MXF and OMF files in the editing system's folder trees, with the things the media folder
// search and the scan pass over (folders being written or quarantined, hidden files, the
// editing system's database files, a folder of other documents). kelvara-cli make-demo
// writes it; the tests use it as a whole volume.
namespace kv::DemoVolume {

enum class Kind {
    MXF,  // an MXF media file holding `project`
    OMF,  // an OMF media file holding `project`
    Other // any other file: `project` is empty
};

// One file of the demo.
struct DemoFile {
    QString path; // relative to the demo's top folder
    Kind kind = Kind::Other;
    QByteArray project; // the project name the file holds
    qint64 size = 0;    // bytes
};

// Every file of the demo, in the order they are written.
const QVector<DemoFile>& files();

// The bytes of one file of the demo.
QByteArray contents(const DemoFile& file);

// The folders that "Find Media Folders" makes media folders of, relative to the top and
// ending with "/": those of "OMFI MediaFiles" first, then those of "Avid MediaFiles".
QStringList mediaFolders();

// The hidden file at the top of a demo that tells an earlier demo from other folders.
inline constexpr char kMarkerName[] = ".kelvara-demo";

enum class Outcome {
    Written,
    NotAFolder, // the path names something other than a folder
    NotEmpty,   // the folder holds entries and no earlier demo
    Failed      // a folder or file could not be made
};

struct WriteResult {
    Outcome outcome = Outcome::Failed;
    QString path;         // what could not be made or looked at (NotAFolder, Failed)
    int error = 0;        // the system's error number (Failed)
    bool renewed = false; // Written over an earlier demo
};

// Writes the demo into the folder, making it and its missing parents. A folder that already
// holds entries is written into only when it holds an earlier demo: its demo files are then
// written again and everything else in it is left alone. Nothing is ever deleted.
WriteResult write(const QString& folder);

} // namespace kv::DemoVolume
