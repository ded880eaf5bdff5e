/*
 * Word-wraps help text into indented lines and lays out term and description entries; listEntry
 * wraps the description at the column, then puts the term in place of the first line's leading
 * spaces.
 */
#include "TextWrap.h"

#include <QStringList>

namespace kv::cli {

QString wrapText(const QString& text, int indent, int width, int firstIndent) {
    if (firstIndent < 0)
        firstIndent = indent;
    QString out;
    QString line = QString(firstIndent, u' ');
    int lineIndent = firstIndent;
    bool empty = true;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // A line breaks only once it already holds a word, so an overlong word stands alone on its
        // line.
        if (!empty && line.size() + 1 + word.size() > width) {
            out += line + u'\n';
            line = QString(indent, u' ');
            lineIndent = indent;
            empty = true;
        }
        if (!empty)
            line += u' ';
        line += word;
        empty = false;
    }
    // A text with no words leaves line as bare indent, and adds nothing.
    if (!empty || line.size() > lineIndent)
        out += line + u'\n';
    return out;
}

QString listEntry(const QString& term, const QString& description, int indent, int column,
                  int width) {
    const QString head = QString(indent, u' ') + term;
    const QString body = wrapText(description, column, width);
    if (body.isEmpty())
        return head + u'\n';
    // The description's first line starts with `column` spaces: the term takes their place.
    if (head.size() + 2 <= column)
        return head + body.mid(head.size());
    return head + u'\n' + body;
}

} // namespace kv::cli
