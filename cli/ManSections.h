#pragma once

#include <QByteArray>

namespace kv::cli {

// The manual page's section of the commands, in the include format of help2man: each
// command's synopsis, description, options, output and exit statuses, from the command
// table. help2man makes the rest of the page from the overview (--help) and --version.
QByteArray manSections();

// Text as roff shows it literally: backslashes and hyphens escaped, and a line never taken
// as a request or as the start of a section of the include file.
QByteArray roffText(const QByteArray& text);

} // namespace kv::cli
