/*
 * Finds hidden copy parts in one folder whose writing process no longer exists on this machine,
 * then deletes each one that no open-file-description lock still covers. It returns the names
 * removed. Names are gathered first and deleted only after the listing ends.
 */
#include "core/platform/CopyLeftovers.h"

#include "core/platform/NativePath.h"

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace kv::platform {

namespace {

bool processIsGone(qint64 pid) {
    // Only ESRCH counts as gone: EPERM means the process lives under another user, and the
    // process's own pid is never treated as gone.
    return pid > 0 && pid != qint64(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Some process (here or, on a network volume, on another machine) holds the copy's lock.
bool someoneHoldsIt(int dirfd, const char* name) {
    const int fd = ::openat(dirfd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true; // not to be judged: left alone
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_GETLK leaves l_type as F_UNLCK when no lock would block a write lock.
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

QStringList removeCopyLeftovers(const QString& folder) {
    static const QRegularExpression pattern(QStringLiteral("^\\.kelvara-copy-(\\d+)-\\d+\\.part$"));
    QStringList removed;
    const int dirfd =
        ::open(toNative(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0)
        return removed;
    DIR* dir = ::fdopendir(dirfd);
    if (!dir) {
        ::close(dirfd);
        return removed;
    }
    QList<QByteArray> candidates;
    while (const dirent* e = ::readdir(dir)) {
        // DT_UNKNOWN passes as well, for filesystems that do not report the entry type.
        if (e->d_name[0] != '.' || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN))
            continue;
        const QByteArray name(e->d_name);
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(name));
        if (m.hasMatch() && processIsGone(m.captured(1).toLongLong()))
            candidates << name;
    }
    for (const QByteArray& name : std::as_const(candidates)) {
        if (someoneHoldsIt(::dirfd(dir), name.constData()))
            continue;
        // The name is resolved relative to the open folder descriptor, so the folder is not looked
        // up by path again.
        if (::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            removed << fromNative(name);
    }
    ::closedir(dir);
    return removed;
}

} // namespace kv::platform
