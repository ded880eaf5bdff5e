#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kv::mhl {

// One manifest the chain file lists.
struct ChainEntry {
    int sequence = 0;
    QString path;  // relative to the history folder: the manifest's file name
    QByteArray c4; // the C4 id of the manifest's bytes

    bool operator==(const ChainEntry&) const = default;
};

// The chain file as UTF-8 XML: "ascmhldirectory" with one "hashlist" per entry, in order.
QByteArray chainXml(const QList<ChainEntry>& entries);

// Reads a chain file written by any tool; elements it does not know are skipped, and an
// entry without a path is. A missing "sequencenr" is taken from the digits that begin the
// manifest's name. Empty when the bytes are not well-formed XML or the root is not
// "ascmhldirectory"; `error` then says why.
std::optional<QList<ChainEntry>> readChain(const QByteArray& xml, QString* error = nullptr);

} // namespace kv::mhl
