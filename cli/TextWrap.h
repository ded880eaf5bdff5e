#pragma once

#include <QString>

namespace kv::cli {

// The width the help is wrapped to, in columns.
inline constexpr int kHelpWidth = 80;

// The text's words in lines of at most `width` columns, each line starting with `indent`
// spaces (the first with `firstIndent`), each ending with "\n". A word longer than a line
// stands alone on its line. An empty text gives nothing.
QString wrapText(const QString& text, int indent, int width = kHelpWidth, int firstIndent = -1);

// A term and its description as help lists them: the term at `indent`, the description
// wrapped at `column`, beginning on the term's line when the term leaves room for it (two
// spaces at least), on the next line otherwise.
QString listEntry(const QString& term, const QString& description, int indent, int column,
                  int width = kHelpWidth);

} // namespace kv::cli
