/*
 * Helpers shared by the manifest and chain-file code: one starts an indented document with a
 * default namespace, one checks the root's local name, and one reads the remaining input to catch
 * malformed text.
 */
#include "core/mhl/XmlDocument.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kv::mhl {

void startXmlDocument(QXmlStreamWriter& xml, const QString& root, const char* nameSpace) {
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    xml.writeDefaultNamespace(QLatin1String(nameSpace));
}

bool readXmlRoot(QXmlStreamReader& xml, const char* root, QString* error) {
    // readNextStartElement skips the prolog to the first element; only the local name is compared,
    // so any namespace prefix is accepted.
    if (xml.readNextStartElement() && xml.name() == QLatin1String(root))
        return true;
    if (error)
        *error = xml.hasError()
                     ? xml.errorString()
                     : QStringLiteral("the root element is not \"%1\"").arg(QLatin1String(root));
    return false;
}

bool readXmlToEnd(QXmlStreamReader& xml, QString* error) {
    // Stops at the end of the input or at the first error, whichever comes first.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (!xml.hasError())
        return true;
    if (error)
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return false;
}

} // namespace kv::mhl
