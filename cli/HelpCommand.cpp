// kelvara-cli help [COMMAND]: the overview, or a command's help; and the usage errors, all
// made from the command table.

#include "CommandTable.h"
#include "Commands.h"
#include "HelpText.h"

#include "core/platform/NativePath.h"

#include <cstdio>

namespace kv::cli {

namespace {

// Converts to the native encoding and flushes after every write, so stdout and stderr lines keep
// their order when both go to one terminal.
void write(FILE* out, const QString& text) {
    const QByteArray bytes = platform::toNative(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fflush(out);
}

} // namespace

int runHelp(const Arguments& arguments) {
    // More than one operand is bad usage of help itself.
    if (arguments.operands.size() > 1)
        return usageError("help");
    if (arguments.operands.isEmpty()) {
        write(stdout, overviewText());
        return kOk;
    }
    const QString& name = arguments.operands.first();
    const Command* command = findCommand(name);
    // An unknown COMMAND gets its own error line, then help's usage line, and ends with kUsage.
    if (!command) {
        write(stderr, QStringLiteral("kelvara-cli help: no such command: ") + name + u'\n');
        return usageError("help");
    }
    write(stdout, commandHelpText(*command));
    return kOk;
}

int usageError(const Command& command) {
    write(stderr, usageText(command));
    return kUsage;
}

// Falls back to a generic usage line when name is no command in the table; either way the status
// is kUsage.
int usageError(const char* name) {
    if (const Command* command = findCommand(QString::fromLatin1(name)))
        return usageError(*command);
    write(stderr, QStringLiteral("usage: kelvara-cli COMMAND [OPTION...] [ARGUMENT...]\n"));
    return kUsage;
}

} // namespace kv::cli
