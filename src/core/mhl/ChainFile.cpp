/*
 * Writes and reads the chain file that lists a history folder's manifests. chainXml writes one
 * hashlist per entry, in list order. readChain walks the root's children, keeping each hashlist
 * that has a path and skipping everything else; a sequence number that is missing or not a number
 * is taken from the manifest name.
 */
#include "core/mhl/ChainFile.h"

#include "core/mhl/HistoryPath.h"
#include "core/mhl/ManifestName.h"
#include "core/mhl/XmlDocument.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kv::mhl {

QByteArray chainXml(const QList<ChainEntry>& entries) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startXmlDocument(xml, QStringLiteral("ascmhldirectory"), kChainNamespace);
    for (const ChainEntry& entry : entries) {
        xml.writeStartElement(QStringLiteral("hashlist"));
        xml.writeAttribute(QStringLiteral("sequencenr"), QString::number(entry.sequence));
        xml.writeTextElement(QStringLiteral("path"), entry.path);
        // The C4 id is stored as bytes and written out as Latin-1 text.
        xml.writeTextElement(QStringLiteral("c4"), QString::fromLatin1(entry.c4));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<QList<ChainEntry>> readChain(const QByteArray& bytes, QString* error) {
    QXmlStreamReader xml(bytes);
    QList<ChainEntry> entries;
    if (!readXmlRoot(xml, "ascmhldirectory", error))
        return std::nullopt;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("hashlist")) {
            xml.skipCurrentElement();
            continue;
        }
        ChainEntry entry;
        bool numbered = false;
        // The numbered flag stays false when the attribute is absent or is not an integer.
        entry.sequence = xml.attributes().value(QLatin1String("sequencenr")).toInt(&numbered);
        while (xml.readNextStartElement()) {
            // The text of each element is trimmed, and any child elements inside it are skipped;
            // if path or c4 appears twice, the last one wins.
            if (xml.name() == QLatin1String("path"))
                entry.path = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            else if (xml.name() == QLatin1String("c4"))
                entry.c4 =
                    xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toLatin1();
            else
                xml.skipCurrentElement();
        }
        if (entry.path.isEmpty())
            continue;
        if (!numbered)
            entry.sequence = sequenceOfManifestName(entry.path).value_or(0);
        entries << entry;
    }
    // A parse error after the entries still voids the whole read, even though entries were
    // collected.
    if (!readXmlToEnd(xml, error))
        return std::nullopt;
    return entries;
}

} // namespace kv::mhl
