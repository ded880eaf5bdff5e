#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kv::cli {

// The operands of a command: its arguments, with a "--" ending the options (an operand
// beginning with "-" goes after it). The command takes no options, so any other argument
// beginning with "-" is reported on standard error as unknown and gives no operands.
std::optional<QStringList> operands(const char* command, const QStringList& args);

// The path as an absolute folder path ending with "/", taken from the working folder when it
// is relative. Empty when the working folder cannot be read.
QString absoluteFolder(QString path);

} // namespace kv::cli
