#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace kv::cli {

// A command's arguments: the options it takes that were given, and its operands. A "--"
// ends the options (an operand beginning with "-" goes after it).
struct Arguments {
    QStringList options;
    QStringList operands;
};

// Splits the arguments of the command, which takes the named options (such as "--offline").
// Any other argument beginning with "-" before a "--" is reported on standard error as
// unknown, and nothing is returned.
std::optional<Arguments> parseArguments(const char* command, const QStringList& args,
                                        std::initializer_list<const char*> options = {});

// The path as an absolute folder path ending with "/", taken from the working folder when it
// is relative. Empty when the working folder cannot be read.
QString absoluteFolder(QString path);

} // namespace kv::cli
