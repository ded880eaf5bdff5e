#pragma once

// Walks every entry below a folder, not following symbolic links, and hands each to a
// function with its path relative to the folder. Header-only; not for several threads at once.

#include "core/platform/NativePath.h"

#include <QByteArray>
#include <QString>

#include <ftw.h>
#include <functional>
#include <sys/stat.h>

namespace kv::test {

// type: nftw's FTW_F, FTW_D, FTW_SL, ...
using TreeVisit = std::function<void(const QString& relative, const struct stat& st, int type)>;

inline void walkTree(const QString& root, const TreeVisit& visit) {
    static const TreeVisit* current = nullptr;
    static qsizetype prefix = 0;
    const QByteArray top = platform::toNative(root);
    current = &visit;
    prefix = top.size();
    ::nftw(
        top.constData(),
        [](const char* p, const struct stat* st, int type, FTW*) {
            (*current)(platform::fromNative(QByteArray(p).mid(prefix)), *st, type);
            return 0;
        },
        16, FTW_PHYS);
    current = nullptr;
}

} // namespace kv::test
