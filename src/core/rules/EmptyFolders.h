#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Removes the offline folders left empty, with their empty project folders and their
// parent (one level) when that is empty too; never a volume root. An entry of any kind,
// hidden ones included, keeps a folder.
void DeleteEmptyFolders(const QStringList& offlineFolders, const QStringList& mountPoints);

} // namespace kv
