#pragma once

#include <QString>

namespace kv::cli {

struct Command;

// The help texts, made from the command table and wrapped at kHelpWidth columns.

// The overview: the usage, what the tool does, the commands with their summaries and the
// options every command takes.
QString overviewText();

// A command's help: its usage, what it does, its options, its output and exit statuses.
QString commandHelpText(const Command& command);

// "usage: kelvara-cli NAME SYNOPSIS", wrapped under the synopsis.
QString usageText(const Command& command);

// The text of an option as help lists it: "--to DIR", "-h, --help".
QString optionTerm(const char* name, const char* value, const char* alias);

} // namespace kv::cli
