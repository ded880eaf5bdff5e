/*
 * Replaces a file whole: it writes to a fresh hidden sibling, syncs it and renames it over the
 * target, and removes the temporary on any failure.
 */
#include "core/platform/AtomicFile.h"

#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

namespace {

// Loops on partial writes and interrupted calls; a write of zero bytes counts as failure rather
// than as a retry.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QByteArray target = toNative(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray("./");
    const QByteArray name = slash >= 0 ? target.mid(slash + 1) : target;

    QByteArray temp;
    int fd = -1;
    // O_EXCL never reuses an existing name; only EEXIST moves on to the next of 100 names built
    // from the process id and the attempt number.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + '.' + name + ".tmp" + QByteArray::number(qint64(::getpid())) + '-' +
               QByteArray::number(attempt);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    // Keep the permissions of the file being replaced.
    struct stat old {};
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, bytes.constData(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is released on every path.
    ok = (::close(fd) == 0) && ok;
    // The fsync before this makes the file that takes the target's name already hold its data.
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace kv::platform
