#pragma once

#include "Arguments.h"
#include "CommandOption.h"

#include <QStringView>
#include <QVector>

namespace kv::cli {

// A command of kelvara-cli: the one description its help, its usage errors, its argument
// parsing, the manual page and the shell's completion are all made from.
struct Command {
    const char* name;
    const char* synopsis;    // the arguments after the name
    const char* summary;     // one line of the overview
    const char* description; // what it does, for its own help
    QVector<CommandOption> options;
    Completes operands;   // what its operands are
    const char* output;   // what it prints on standard output, or null
    const char* statuses; // its exit statuses
    bool cancellable;     // runs jobs that a signal cancels
    int (*run)(const Arguments& arguments);
};

// The exit statuses of a command that runs jobs when a signal cancels its job.
inline constexpr const char* kCancelledStatuses =
    "130, 143 or 129 when SIGINT, SIGTERM or SIGHUP cancelled the job (\"Cancelled.\" on "
    "standard error, nothing on standard output).";

// Every command of kelvara-cli, in the order the overview lists them.
const QVector<Command>& commands();

// The command of that name, or null.
const Command* findCommand(QStringView name);

// The options every command takes besides its own.
const QVector<CommandOption>& commonOptions();

// The options of the command that its help, its manual page section and the completion
// show: its own, then the common ones, without the hidden ones.
QVector<CommandOption> shownOptions(const Command& command);

} // namespace kv::cli
