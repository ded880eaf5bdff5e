/*
 * Splits folder paths in the program's form, ending with "/", into parent and own name by the
 * positions of their slashes.
 */
#include "core/rules/FolderPaths.h"

namespace kv::FileUtilities {

QString parentFolder(const QString& path) {
    qsizetype end = path.size();
    if (end > 1 && path.endsWith(u'/'))
        --end;
    // The search starts before any trailing slash: "/a/b/c/" finds the slash at 4 and yields
    // "/a/b/".
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    if (slash < 0 || end <= 1)
        return QString();
    return path.left(slash + 1);
}

} // namespace kv::FileUtilities

namespace kv {

QString folderName(const QString& folder) {
    const QString parent = FileUtilities::parentFolder(folder);
    // For "/" the parent is empty, so the name is the whole path, chopped to "".
    QString name = folder.mid(parent.size());
    if (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

} // namespace kv
