#pragma once

#include "core/media/ByteSource.h"
#include "core/platform/MediaFileCalls.h"

#include <QString>

namespace kv {

// A media file opened read-only through platform::mediaFileCalls() (the path goes through
// platform::toNative, so names that are not UTF-8 open too). Only regular files are opened,
// never in a way that can wait: a folder, named pipe, socket or device is refused. The file's
// status is taken once, when it is opened, so its length is known before the first read.
// Closed by the destructor.
class FileByteSource : public ByteSource {
public:
    enum class Status { Opened, Missing, Directory, NotRegular, Failed };

    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Opens the regular file at the path (or at the end of a symbolic link): the path's
    // status is asked first, so that nothing else is ever opened. Missing: an empty path, or
    // nothing there. Directory, NotRegular: not opened. Failed: there is a file but it cannot
    // be examined or opened (see errorText()).
    Status open(const QString& path);

    // Opens a file that a folder listing called regular, as the scan does: opened first (a
    // symbolic link is not followed), then the open file's status confirms that it is regular
    // (NotRegular, and closed, when it has been replaced by anything else) and gives its
    // length, space on disk and modification time.
    Status openListed(const QString& path);

    quint64 size() const override { return info.size; }
    // The status taken when the file was opened (its type also when it was refused).
    const platform::FileStatus& status() const { return info; }
    qint64 readAt(quint64 offset, char* buffer, qint64 count) override;

    // The system's text for the last failure, for example "Permission denied"; for a file
    // that is no regular file, what it is ("named pipe").
    QString errorText() const override;

private:
    Status opened(int fd, int error);
    void close();

    int fd = -1;
    int lastError = 0;
    platform::FileStatus info;
};

} // namespace kv
