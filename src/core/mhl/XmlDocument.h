#pragma once

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace kv::mhl {

// Starts a document as manifests and chain files are written: the UTF-8 declaration, two
// spaces of indent, the root element with its namespace as the default one.
void startXmlDocument(QXmlStreamWriter& xml, const QString& root, const char* nameSpace);

// Reads up to the root element; false, with `error` set, when the bytes are not XML or the
// root has another local name.
bool readXmlRoot(QXmlStreamReader& xml, const char* root, QString* error);

// Reads on to the end, so that anything malformed after what was read counts too; false,
// with `error` set, when the document is not well-formed.
bool readXmlToEnd(QXmlStreamReader& xml, QString* error);

} // namespace kv::mhl
