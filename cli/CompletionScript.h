#pragma once

#include <QByteArray>

namespace kv::cli {

// The bash completion of kelvara-cli, made from the command table: the commands, each
// command's options, and folders, files or command names for the operands and option values
// that take them. Loading it defines the function _kelvara_cli and registers it for
// "kelvara-cli"; it needs nothing but bash.
QByteArray completionScript();

} // namespace kv::cli
