/*
 * Builds the history folder and chain file paths from a root, and checks relative paths before
 * they are read from or written into a manifest.
 */
#include "core/mhl/HistoryPath.h"

#include <QStringList>

namespace kv::mhl {

namespace {

QString asFolder(QString root) {
    if (!root.endsWith(u'/'))
        root += u'/';
    return root;
}

} // namespace

QString historyFolder(const QString& root) {
    return asFolder(root) + QLatin1String(kHistoryFolderName) + u'/';
}

QString chainFilePath(const QString& root) {
    return historyFolder(root) + QLatin1String(kChainFileName);
}

QString relativeHistoryPath(const QString& root, const QString& absolutePath) {
    const QString folder = asFolder(root);
    // The prefix includes the trailing slash, so "/a/bc" is not under root "/a/b", and the root
    // itself gives empty.
    if (!absolutePath.startsWith(folder) || absolutePath.size() == folder.size())
        return QString();
    return absolutePath.mid(folder.size());
}

bool isSafeRelativePath(const QString& relative) {
    if (relative.isEmpty() || relative.startsWith(u'/'))
        return false;
    // Splitting on "/" turns a doubled or trailing slash into an empty name, so "a//b" and "a/"
    // are rejected.
    for (const QString& name : relative.split(u'/'))
        if (name.isEmpty() || name == QLatin1String(".."))
            return false;
    return true;
}

bool isRecordablePath(const QString& path) {
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        // A well-formed surrogate pair is one character outside the BMP and is skipped whole; any
        // other surrogate is unpaired and rejected.
        if (c.isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
        const char16_t u = c.unicode();
        // Tab, LF and CR are the only controls below 0x20 that XML 1.0 allows, and U+FFFE and
        // U+FFFF are not allowed at all.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace kv::mhl
