/*
 * Escapes and unescapes one field of a TAB-separated line byte by byte. Every backslash that
 * escapedTabField writes is followed by \, t, n or r, so unescapedTabField gives back the original
 * bytes.
 */
#include "core/rules/TabFields.h"

namespace kv {

QByteArray escapedTabField(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray unescapedTabField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash that is the field's last byte is kept as it is.
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[i + 1]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            // An unknown escape keeps its backslash, and the next byte is then read normally: "\x"
            // stays "\x".
            out += c;
            continue;
        }
        // Skips the escape's second byte once it has been translated.
        ++i;
    }
    return out;
}

} // namespace kv
