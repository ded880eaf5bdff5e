#pragma once

#include "core/platform/FileStatus.h"

#include <QByteArray>

namespace kv::platform {

// The calls through which media files are read, one system call each: opening without ever
// waiting (a named pipe does not wait for a writer, a terminal is not taken as the
// controlling one), the status of an open file or of a path, positioned reads and closing.
// Errors come back as the system's error numbers. Callable from any thread; tests replace
// it to delay or fail calls.
class MediaFileCalls {
public:
    virtual ~MediaFileCalls() = default;
    // Opens read-only; with followLinks false a symbolic link as the last part fails
    // (ELOOP). The descriptor, or -1 with the error in error.
    virtual int openNonBlocking(const QByteArray& path, bool followLinks, int& error) = 0;
    virtual bool status(int fd, FileStatus& status, int& error) = 0;
    // The path's status, following links or not.
    virtual bool pathStatus(const QByteArray& path, bool followLinks, FileStatus& status,
                            int& error) = 0;
    // Reads up to count bytes at offset: the number read (short only at the end), or -1.
    virtual qint64 readAt(int fd, quint64 offset, char* buffer, qint64 count, int& error) = 0;
    virtual void close(int fd) = 0;
};

// The calls in use: the system's own unless a test replaced them.
MediaFileCalls& mediaFileCalls();
// Replaces the calls (not owned); nullptr restores the system's own.
void setMediaFileCalls(MediaFileCalls* replacement);
MediaFileCalls& systemMediaFileCalls();

} // namespace kv::platform
