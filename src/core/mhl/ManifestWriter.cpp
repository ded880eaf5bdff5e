/*
 * Serializes a Manifest as manifest XML: the root with its namespace and version, then the creator
 * info, the process info and one "hash" element per entry. Free text goes through writeText, so
 * carriage returns survive a reader's line-end handling. The hashes of each entry pass through
 * hashesInSchemaOrder, which fixes their order and keeps one hash per format.
 */
#include "core/mhl/ManifestWriter.h"

#include "core/mhl/HistoryPath.h"
#include "core/mhl/XmlDateTime.h"
#include "core/mhl/XmlDocument.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace kv::mhl {

namespace {

// Text with each carriage return written as a character reference: a reader turns a bare one
// into a line feed.
void writeText(QXmlStreamWriter& xml, const QString& text) {
    // "a\rb" splits into "a" and "b" and is written as "a", "&#13;", "b"; a trailing carriage
    // return leaves an empty last part, so only the reference is written for it.
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            xml.writeCharacters(parts[i]);
    }
}

void writeTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    writeText(xml, text);
    xml.writeEndElement();
}

void writeEntry(QXmlStreamWriter& xml, const ManifestEntry& entry) {
    xml.writeStartElement(QStringLiteral("hash"));
    xml.writeStartElement(QStringLiteral("path"));
    // Size and modification date are written only when known, matching how the reader leaves them
    // empty or invalid when absent.
    if (entry.size)
        xml.writeAttribute(QStringLiteral("size"), QString::number(*entry.size));
    if (entry.lastModified.isValid())
        xml.writeAttribute(QStringLiteral("lastmodificationdate"), xmlDateTime(entry.lastModified));
    writeText(xml, entry.path);
    xml.writeEndElement();
    for (const RecordedHash& hash : hashesInSchemaOrder(entry.hashes)) {
        xml.writeStartElement(QLatin1String(formatName(hash.value.format)));
        // The action is written for every hash, including original ones.
        xml.writeAttribute(QStringLiteral("action"), QLatin1String(actionName(hash.action)));
        if (hash.hashDate.isValid())
            xml.writeAttribute(QStringLiteral("hashdate"), xmlDateTime(hash.hashDate));
        xml.writeCharacters(QString::fromLatin1(hash.value.text));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// Walks allFormats in its order and takes the first hash of each format. Formats with no hash are
// left out, and later hashes of a repeated format are dropped. With hashes in formats X, Y, X and
// Y listed before X, the result is the Y hash, then the first X hash.
QList<RecordedHash> hashesInSchemaOrder(const QList<RecordedHash>& hashes) {
    QList<RecordedHash> ordered;
    for (const HashFormat format : allFormats()) {
        const auto it = std::find_if(hashes.begin(), hashes.end(), [format](const RecordedHash& h) {
            return h.value.format == format;
        });
        if (it != hashes.end())
            ordered << *it;
    }
    return ordered;
}

QByteArray manifestXml(const Manifest& manifest) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startXmlDocument(xml, QStringLiteral("hashlist"), kManifestNamespace);
    // The version attribute goes on the root element, right after its default namespace.
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));

    const CreatorInfo& creator = manifest.creator;
    xml.writeStartElement(QStringLiteral("creatorinfo"));
    writeTextElement(xml, QStringLiteral("creationdate"), xmlDateTime(creator.creationDate));
    writeTextElement(xml, QStringLiteral("hostname"), creator.hostname);
    xml.writeStartElement(QStringLiteral("tool"));
    xml.writeAttribute(QStringLiteral("version"), creator.toolVersion);
    writeText(xml, creator.tool);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("processinfo"));
    writeTextElement(xml, QStringLiteral("process"), manifest.process);
    xml.writeEndElement();

    // The "hashes" element is left out when there are no entries.
    if (!manifest.entries.isEmpty()) {
        xml.writeStartElement(QStringLiteral("hashes"));
        for (const ManifestEntry& entry : manifest.entries)
            writeEntry(xml, entry);
        xml.writeEndElement();
    }

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace kv::mhl
