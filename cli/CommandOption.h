#pragma once

namespace kv::cli {

// What the shell's completion offers for a word: an option's value or a command's operand.
enum class Completes { Nothing, Folders, Files, Commands };

// An option of a command, as its help, its parsing and the shell's completion know it.
struct CommandOption {
    const char* name;  // "--offline"
    const char* value; // the value's name ("NAME"), or null for an option without a value
    const char* text;  // what it does, for the help
    Completes completes = Completes::Nothing; // for the value
    bool repeats = false;                     // may be given more than once
    const char* alias = nullptr;              // a short form of the name, such as "-h"
    bool hidden = false; // taken, but left out of the help, the manual page and the completion
};

} // namespace kv::cli
