/*
 * Reads a folder's fall-back text at most once, when first needed, and lends the same stream to
 * every project-name lookup of that folder.
 */
#include "core/media/FolderFallbackText.h"

#include "core/media/FileByteSource.h"
#include "core/media/ProjectNames.h"

#include <QIODevice>

namespace kv {

namespace {

// The whole file, if it is a regular file; false when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray& out) {
    FileByteSource file;
    // open refuses anything but a regular file, so a pipe or device is never read here.
    if (file.open(path) != FileByteSource::Status::Opened)
        return false;
    quint64 at = 0;
    char buffer[65536];
    for (;;) {
        const qint64 got = file.readAt(at, buffer, sizeof buffer);
        if (got < 0)
            return false;
        // Only a read of 0 ends the loop; a short read just moves the offset on.
        if (got == 0)
            return true;
        out.append(buffer, qsizetype(got));
        at += quint64(got);
    }
}

} // namespace

QTextStream* FolderFallbackText::stream() {
    if (!opened) {
        // Set before reading, so a missing or unreadable file is tried only once and later calls
        // get a null stream.
        opened = true;
        if (!filePath.isEmpty() && readWholeFile(filePath, bytes))
            text = std::make_unique<QTextStream>(&bytes, QIODevice::ReadOnly);
    }
    return text.get();
}

QString FolderFallbackText::projectName(const QString& fileName) {
    return FileUtilities::DBGetProjectName(fileName, stream());
}

} // namespace kv
