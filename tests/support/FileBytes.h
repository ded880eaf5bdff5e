#pragma once

// Reading back what tests wrote: a file's bytes and checksum, the entries of a folder, and
// pseudo-random contents; changing a byte of a file in place. Header-only. Paths are the program's
// (through toNative).

#include "core/platform/NativePath.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kv::test {

// The file's bytes; "<unreadable>" when it cannot be read.
inline QByteArray contents(const QString& path) {
    const int fd = ::open(platform::toNative(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArrayLiteral("<unreadable>");
    QByteArray out;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, qsizetype(n));
    ::close(fd);
    return out;
}

// SHA-256 of the file's bytes, in hexadecimal.
inline QByteArray checksum(const QString& path) {
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
}

// Every entry of the folder, hidden ones too, sorted; empty when it cannot be listed.
inline QStringList entries(const QString& folder) {
    QStringList out;
    DIR* dir = ::opendir(platform::toNative(folder).constData());
    if (!dir)
        return out;
    while (const dirent* d = ::readdir(dir)) {
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            out << platform::fromNative(d->d_name, qsizetype(std::strlen(d->d_name)));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

// Changes the byte at the offset in place (its 0x20 bit: a letter changes case), keeping the
// file's size; false when it cannot.
inline bool flipByte(const QString& path, qint64 offset) {
    const int fd = ::open(platform::toNative(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    char byte = 0;
    bool ok = ::pread(fd, &byte, 1, off_t(offset)) == 1;
    byte = char(byte ^ 0x20);
    ok = ok && ::pwrite(fd, &byte, 1, off_t(offset)) == 1;
    return (::close(fd) == 0) && ok;
}

// The same pseudo-random bytes for the same size and seed.
inline QByteArray noise(qsizetype size, quint32 seed = 42) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i + 4 <= size; i += 4) {
        const quint32 v = generator.generate();
        std::memcpy(bytes.data() + i, &v, 4);
    }
    return bytes;
}

} // namespace kv::test
