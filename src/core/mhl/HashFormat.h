#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <optional>

namespace kv::mhl {

// The hash formats a manifest may record for a file, in the order its schema lists their
// elements (and so the order a file's hashes are written in).
enum class HashFormat { C4, Md5, Sha1, Xxh128, Xxh3, Xxh64 };

// The element name of the format in a manifest: "c4", "md5", "sha1", "xxh128", "xxh3",
// "xxh64".
const char* formatName(HashFormat format);
// The format of an element name; empty for any other name.
std::optional<HashFormat> formatFromName(QStringView name);
// Every format, in schema order.
QList<HashFormat> allFormats();

// A hash of one format as a manifest writes it: lower-case hex, or the C4 id for c4.
struct HashValue {
    HashFormat format = HashFormat::Xxh64;
    QByteArray text;

    bool operator==(const HashValue&) const = default;
};

// The text as it compares: hex of either case as lower case; a C4 id as it is.
QByteArray normalizedHashText(HashFormat format, QByteArray text);

} // namespace kv::mhl
