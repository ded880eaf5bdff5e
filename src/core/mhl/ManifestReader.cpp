/*
 * Parses manifest XML into a Manifest by descent. readManifest checks the root and passes each
 * known child to readCreator, readProcess or readHashes, and readHashes passes each "hash" element
 * to readEntry. Every reader loops on readNextStartElement, which returns false at the end of its
 * own element, and skips any element it does not know, so the stream stays in step. Afterwards
 * readXmlToEnd consumes the rest, so malformed text after the last known element still fails the
 * read.
 */
#include "core/mhl/ManifestReader.h"

#include "core/mhl/XmlDateTime.h"
#include "core/mhl/XmlDocument.h"

#include <QXmlStreamReader>

namespace kv::mhl {

namespace {

QString textOf(QXmlStreamReader& xml) {
    // SkipChildElements reads the text of an element that has children instead of failing, and it
    // leaves the reader at the element's end.
    return xml.readElementText(QXmlStreamReader::SkipChildElements);
}

void readCreator(QXmlStreamReader& xml, CreatorInfo& creator) {
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("creationdate")) {
            creator.creationDate = parseXmlDateTime(textOf(xml));
        } else if (name == QLatin1String("hostname")) {
            creator.hostname = textOf(xml);
        } else if (name == QLatin1String("tool")) {
            // The version attribute must be read first: textOf moves the reader past the start
            // element, after which its attributes are no longer available.
            creator.toolVersion = xml.attributes().value(QLatin1String("version")).toString();
            creator.tool = textOf(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readProcess(QXmlStreamReader& xml, Manifest& manifest) {
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("process"))
            manifest.process = textOf(xml).trimmed();
        else
            xml.skipCurrentElement();
    }
}

std::optional<ManifestEntry> readEntry(QXmlStreamReader& xml) {
    ManifestEntry entry;
    bool hasPath = false;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("path")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            bool ok = false;
            // A size that is missing, not a number or negative leaves the entry's size empty.
            const qint64 size = attributes.value(QLatin1String("size")).toLongLong(&ok);
            if (ok && size >= 0)
                entry.size = size;
            // A missing attribute gives empty text, which parses as an invalid date-time, meaning
            // not written.
            entry.lastModified = parseXmlDateTime(
                attributes.value(QLatin1String("lastmodificationdate")).toString());
            entry.path = textOf(xml);
            hasPath = true;
        } else if (const auto format = formatFromName(name)) {
            const QXmlStreamAttributes attributes = xml.attributes();
            RecordedHash hash;
            // Starts as Original, so a hash without an action attribute counts as original; an
            // action name actionFromName does not know empties it and the hash is dropped.
            std::optional<HashAction> action = HashAction::Original;
            if (attributes.hasAttribute(QLatin1String("action")))
                action = actionFromName(attributes.value(QLatin1String("action")).trimmed());
            hash.hashDate =
                parseXmlDateTime(attributes.value(QLatin1String("hashdate")).toString());
            hash.value = {*format, normalizedHashText(*format, textOf(xml).toLatin1())};
            // A hash is kept only when its action is known and its normalized text is not empty.
            if (action && !hash.value.text.isEmpty()) {
                hash.action = *action;
                entry.hashes << hash;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // An entry without a path element is dropped together with any hashes already read for it.
    if (!hasPath)
        return std::nullopt;
    return entry;
}

void readHashes(QXmlStreamReader& xml, Manifest& manifest) {
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("hash")) {
            xml.skipCurrentElement();
            continue;
        }
        if (auto entry = readEntry(xml))
            manifest.entries << *entry;
    }
}

} // namespace

std::optional<Manifest> readManifest(const QByteArray& bytes, QString* error) {
    QXmlStreamReader xml(bytes);
    Manifest manifest;
    // The struct's default "transfer" is cleared, so a manifest without a process element reads
    // back with an empty process.
    manifest.process.clear();
    if (!readXmlRoot(xml, "hashlist", error))
        return std::nullopt;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("creatorinfo"))
            readCreator(xml, manifest.creator);
        else if (name == QLatin1String("processinfo"))
            readProcess(xml, manifest);
        else if (name == QLatin1String("hashes"))
            readHashes(xml, manifest);
        else
            xml.skipCurrentElement();
    }
    // A well-formed start is not enough: an error anywhere after the last element read also
    // rejects the manifest.
    if (!readXmlToEnd(xml, error))
        return std::nullopt;
    return manifest;
}

} // namespace kv::mhl
