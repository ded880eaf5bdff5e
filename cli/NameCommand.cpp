// kelvara-cli name FILE...: the project name the scan reads for each file, its folder-safe
// form and the path, one TAB-separated line per file.

#include "Arguments.h"
#include "Commands.h"
#include "core/media/MediaReadError.h"
#include "core/media/ProjectNames.h"
#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::cli {

namespace {

void writeBytes(FILE* out, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

QString systemReason(int error) {
    return QStringLiteral("cannot open the file: ") + QString::fromLocal8Bit(std::strerror(error));
}

// Empty when the path names a file that can be opened for reading, otherwise why not. The
// readers give a made-up name to a file they cannot open; here that is an error.
QString openProblem(const QByteArray& nativePath) {
    // Without blocking on a FIFO, and never taking a terminal as the controlling one.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    struct stat st {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = systemReason(errno);
    else if (S_ISDIR(st.st_mode))
        problem = systemReason(EISDIR);
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a regular file");
    ::close(fd);
    return problem;
}

} // namespace

int runName(const Arguments& a) {
    if (a.operands.isEmpty())
        return usageError("name");
    int status = kOk;
    for (const QString& path : a.operands) {
        const QByteArray nativePath = platform::toNative(path);
        try {
            if (const QString problem = openProblem(nativePath); !problem.isEmpty())
                throw MediaReadError(problem);
            // Project names hold one character per byte: toLatin1 gives the bytes back.
            const QString name = FileUtilities::readProjectName(path);
            QByteArray line = name.toLatin1();
            line += '\t' + FileUtilities::projectFolderName(name).toLatin1() + '\t';
            line += nativePath + '\n';
            writeBytes(stdout, line);
        } catch (const MediaReadError& error) {
            std::fflush(stdout);
            writeBytes(stderr, "error: " + error.reason().toLocal8Bit() + ": " + nativePath + '\n');
            status = kFailed;
        }
    }
    std::fflush(stdout);
    return status;
}

} // namespace kv::cli
