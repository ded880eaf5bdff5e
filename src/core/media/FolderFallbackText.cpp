#include "core/media/FolderFallbackText.h"

#include "core/media/ProjectNames.h"
#include "core/platform/NativePath.h"

#include <QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

// The whole file, through POSIX calls; false when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray& out) {
    const int fd = ::open(platform::toNative(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        out.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return ok;
}

} // namespace

QTextStream* FolderFallbackText::stream() {
    if (!opened) {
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
