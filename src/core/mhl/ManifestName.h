#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kv::mhl {

// The file name of a generation's manifest: "NNNN_<folder name>_<YYYY-MM-DD>_<HHMMSS>Z.mhl",
// the sequence number with at least four digits, the date and time of the job's start in
// UTC. Characters a manifest cannot hold (see isRecordablePath), and "/", become "_".
QString manifestFileName(int sequence, const QString& folderName, const QDateTime& start);

// The sequence number that begins a manifest's file name ("0012_..." or "0012.mhl"); empty
// when the name is no manifest's.
std::optional<int> sequenceOfManifestName(const QString& fileName);

// The name of the folder, the last name of its path ("/backups/Day 1/" gives "Day 1").
QString folderNameOf(const QString& folder);

} // namespace kv::mhl
