/*
 * Opens a media file read-only through platform::mediaFileCalls(), refuses anything that is not a
 * regular file, and serves positioned reads from the kept descriptor. open asks the path's status
 * before opening, while openListed opens first; both finish in opened, which checks the type again
 * on the open descriptor and keeps that status in info. lastError holds the errno of the last
 * failure, and errorText turns it, or a refused type, into text.
 */
#include "core/media/FileByteSource.h"

#include "core/platform/NativePath.h"

#include <cerrno>
#include <cstring>

namespace kv {

using platform::EntryType;

namespace {

// ENOTDIR counts as missing because a path component that is no folder means no file stands there.
bool meansMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

FileByteSource::~FileByteSource() {
    close();
}

// Setting fd to -1 makes a second close, or the destructor after a failed open, close nothing.
void FileByteSource::close() {
    if (fd >= 0)
        platform::mediaFileCalls().close(fd);
    fd = -1;
}

FileByteSource::Status FileByteSource::open(const QString& path) {
    close();
    // Clearing lastError and info first means errorText afterwards describes only this open.
    lastError = 0;
    info = {};
    if (path.isEmpty())
        return Status::Missing;
    const QByteArray native = platform::toNative(path);
    platform::MediaFileCalls& calls = platform::mediaFileCalls();
    int error = 0;
    if (!calls.pathStatus(native, true, info, error)) {
        lastError = error;
        return meansMissing(error) ? Status::Missing : Status::Failed;
    }
    if (info.type == EntryType::Directory) {
        lastError = EISDIR;
        return Status::Directory;
    }
    if (info.type != EntryType::Regular)
        return Status::NotRegular;
    const int opened = calls.openNonBlocking(native, true, error);
    return this->opened(opened, error);
}

FileByteSource::Status FileByteSource::openListed(const QString& path) {
    close();
    lastError = 0;
    info = {};
    if (path.isEmpty())
        return Status::Missing;
    int error = 0;
    const int opened =
        platform::mediaFileCalls().openNonBlocking(platform::toNative(path), false, error);
    // ELOOP from an open that does not follow links means the entry is now a symbolic link.
    if (opened < 0 && error == ELOOP) {
        info.type = EntryType::Symlink; // replaced by a link since it was listed
        return Status::NotRegular;
    }
    return this->opened(opened, error);
}

FileByteSource::Status FileByteSource::opened(int descriptor, int error) {
    if (descriptor < 0) {
        lastError = error;
        return meansMissing(error) ? Status::Missing : Status::Failed;
    }
    fd = descriptor;
    platform::FileStatus now;
    // The status comes from the open descriptor, not the path, so an entry swapped after the check
    // is still caught.
    if (!platform::mediaFileCalls().status(fd, now, error)) {
        lastError = error;
        close();
        return Status::Failed;
    }
    info = now;
    if (info.type == EntryType::Regular)
        return Status::Opened;
    close();
    if (info.type == EntryType::Directory) {
        lastError = EISDIR;
        return Status::Directory;
    }
    return Status::NotRegular;
}

qint64 FileByteSource::readAt(quint64 offset, char* buffer, qint64 count) {
    if (fd < 0) {
        // Reading with no open file gives -1 with EBADF instead of calling the system.
        lastError = EBADF;
        return -1;
    }
    int error = 0;
    const qint64 got = platform::mediaFileCalls().readAt(fd, offset, buffer, count, error);
    if (got < 0)
        lastError = error;
    return got;
}

QString FileByteSource::errorText() const {
    if (lastError)
        return QString::fromLocal8Bit(std::strerror(lastError));
    // With no errno recorded, a refused entry is described by its type, for example "not a regular
    // file (named pipe)"; an Unknown type gives empty text.
    if (info.type != EntryType::Regular && info.type != EntryType::Unknown)
        return QStringLiteral("not a regular file (") + platform::entryTypeText(info.type) + u')';
    return QString();
}

} // namespace kv
