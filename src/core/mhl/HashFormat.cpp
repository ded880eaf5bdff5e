/*
 * Keeps one table pairing each hash format with its manifest element name, and derives the name
 * lookup, the format lookup and the full format list from it, so the table's order is the order
 * allFormats returns.
 */
#include "core/mhl/HashFormat.h"

#include <QString>

namespace kv::mhl {

namespace {

struct Named {
    HashFormat format;
    const char* name;
};

constexpr Named kNames[] = {
    {HashFormat::C4, "c4"},         {HashFormat::Md5, "md5"},   {HashFormat::Sha1, "sha1"},
    {HashFormat::Xxh128, "xxh128"}, {HashFormat::Xxh3, "xxh3"}, {HashFormat::Xxh64, "xxh64"},
};

} // namespace

const char* formatName(HashFormat format) {
    for (const Named& n : kNames)
        if (n.format == format)
            return n.name;
    return "";
}

std::optional<HashFormat> formatFromName(QStringView name) {
    for (const Named& n : kNames)
        if (name == QLatin1String(n.name))
            return n.format;
    return std::nullopt;
}

QList<HashFormat> allFormats() {
    QList<HashFormat> all;
    for (const Named& n : kNames)
        all << n.format;
    return all;
}

// Surrounding whitespace is trimmed and hex is lower-cased, while c4 text keeps its case. Example:
// md5 " AB12 " becomes "ab12".
QByteArray normalizedHashText(HashFormat format, QByteArray text) {
    text = text.trimmed();
    return format == HashFormat::C4 ? text : text.toLower();
}

} // namespace kv::mhl
