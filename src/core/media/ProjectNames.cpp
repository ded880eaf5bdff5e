#include "core/media/ProjectNames.h"

#include "core/media/MXFReader.h"
#include "core/media/MediaReadError.h"
#include "core/media/OMFReader.h"
#include "core/media/PrefetchedByteSource.h"

#include <QTextStream>

#include <algorithm>

namespace kv::FileUtilities {

namespace {

constexpr qsizetype kFolderNameLimit = 33;
// The block read ahead: the MXF reader's first search window, or as much of an OMF file's end.
constexpr qint64 kReadAhead = 75000;

QString omfName(ByteSource& file) {
    const quint64 size = file.size();
    const quint64 tail = size > quint64(kReadAhead) ? size - quint64(kReadAhead) : 0;
    PrefetchedByteSource end(file, tail, kReadAhead);
    return OMFReadProjectName(end);
}

bool keptInFolderName(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '_' || u == ' ';
}

} // namespace

QString readProjectName(const QString& path) {
    if (path.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive))
        return MXFGetProjectName(path);
    if (path.endsWith(QLatin1String(".omf"), Qt::CaseInsensitive))
        return OMFGetProjectName(path);
    return IsMXF(path) ? MXFGetProjectName(path) : OMFGetProjectName(path);
}

ProjectNameRead readProjectName(FileByteSource& file, FileByteSource::Status status,
                                const QString& fileName) {
    const bool mxfEnding = fileName.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive);
    const bool omfEnding =
        !mxfEnding && fileName.endsWith(QLatin1String(".omf"), Qt::CaseInsensitive);
    ProjectNameRead read;
    if (status != FileByteSource::Status::Opened) {
        // As the readers answer for a file they cannot open: the MXF reader's "not found",
        // the OMF reader's "does not exist" or its error (IsMXF is false for such a file).
        if (mxfEnding) {
            read.byMXF = true;
            read.name = QStringLiteral("~ No Project Name: MXF key not found");
        } else if (status == FileByteSource::Status::Missing) {
            read.name = QStringLiteral("~ No Project Name: File does not exist");
        } else {
            throw MediaReadError(QStringLiteral("cannot open the file: ") + file.errorText());
        }
        return read;
    }
    if (mxfEnding) {
        read.byMXF = true;
        read.name = MXFReadProjectName(file);
    } else if (omfEnding) {
        read.name = omfName(file);
    } else {
        PrefetchedByteSource head(file, 0, kReadAhead);
        read.byMXF = IsMXF(head);
        read.name = read.byMXF ? MXFReadProjectName(head) : omfName(head);
    }
    read.readFailed = read.byMXF && read.name.isEmpty();
    return read;
}

QString DBGetProjectName(const QString& fileName, QTextStream* stream) {
    if (stream && stream->readAll().contains(fileName, Qt::CaseInsensitive))
        return QStringLiteral("Found it!");
    return QStringLiteral("No Project Name");
}

QString projectFolderName(const QString& projectName) {
    QString name = projectName.left(kFolderNameLimit);
    if (name.isEmpty())
        return QStringLiteral("Unknown");
    // Most names are kept as they are: their text is then shared, not copied.
    const QStringView view(name);
    if (std::all_of(view.begin(), view.end(), keptInFolderName))
        return name;
    for (QChar& c : name)
        if (!keptInFolderName(c))
            c = u'_';
    return name;
}

QString GetProjectFolderName(const QString& path) {
    return projectFolderName(readProjectName(path));
}

QString fileExtension(const QString& fileName) {
    return fileName.section(u'.', -1);
}

} // namespace kv::FileUtilities
