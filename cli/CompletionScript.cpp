/*
 * Generates the bash completion script as text from the command table. For each command it emits a
 * case arm that sets the option words and the operand kind. It also emits one arm per shown option
 * that takes a value, keyed as "command:option" and matched against the previous word. The fixed
 * script text is assembled around those arms, and the space-joined command names are spliced in
 * twice: once for the offer of commands and once for the first word.
 */
#include "CompletionScript.h"

#include "CommandTable.h"

#include <QStringList>

namespace kv::cli {

namespace {

// Maps a completion kind to the word that _kelvara_cli_offer switches on; Nothing, and any value
// outside the enum, fall through to "nothing", for which the script clears COMPREPLY.
const char* kindWord(Completes kind) {
    switch (kind) {
    case Completes::Folders:
        return "folders";
    case Completes::Files:
        return "files";
    case Completes::Commands:
        return "commands";
    case Completes::Nothing:
        break;
    }
    return "nothing";
}

// Space-joins the option names, each alias right after its option; for --help with -h this gives
// "--help -h", which is placed inside single quotes in the script.
QByteArray words(const QVector<CommandOption>& options) {
    QByteArrayList out;
    for (const CommandOption& o : options) {
        out << QByteArray(o.name);
        if (o.alias)
            out << QByteArray(o.alias);
    }
    return out.join(' ');
}

} // namespace

QByteArray completionScript() {
    QByteArrayList commandNames;
    QByteArray cases;
    QByteArray valueCases;
    for (const Command& c : commands()) {
        commandNames << QByteArray(c.name);
        cases += QByteArray("    ") + c.name + ") options='" + words(shownOptions(c)) +
                 "'; operands=" + kindWord(c.operands) + " ;;\n";
        // Only options with a value name get an arm; after a flag, the next word is an operand or
        // another option, so it falls through to the later tests.
        for (const CommandOption& o : shownOptions(c))
            if (o.value)
                valueCases += QByteArray("    ") + c.name + ':' + o.name + ") _kelvara_cli_offer " +
                              kindWord(o.completes) + "; return 0 ;;\n";
    }
    // Spliced into single-quoted -W lists, so a command name holding a single quote would end the
    // quoting.
    const QByteArray names = commandNames.join(' ');

    // In the generated function the value arms are tested before the leading-dash test, so after
    // "--to" folders are offered even when the current word starts with "-". A "--" earlier on the
    // line makes the function offer operands only.
    QByteArray s;
    s += "# Bash completion of kelvara-cli, made from its command table when it was built.\n"
         "\n"
         "# Sets COMPREPLY to what compgen gives for the word being completed ($cur).\n"
         "_kelvara_cli_reply() {\n"
         "    mapfile -t COMPREPLY < <(compgen \"$@\" -- \"$cur\")\n"
         "}\n"
         "\n"
         "# Offers folders, files, command names or nothing.\n"
         "_kelvara_cli_offer() {\n"
         "    case $1 in\n"
         "    folders) compopt -o filenames 2>/dev/null; _kelvara_cli_reply -d ;;\n"
         "    files) compopt -o filenames 2>/dev/null; _kelvara_cli_reply -f ;;\n"
         "    commands) _kelvara_cli_reply -W '" +
         names +
         "' ;;\n"
         "    *) COMPREPLY=() ;;\n"
         "    esac\n"
         "}\n"
         "\n"
         "_kelvara_cli() {\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev= command options operands i\n"
         "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "    COMPREPLY=()\n"
         "    if ((COMP_CWORD <= 1)); then\n"
         "        _kelvara_cli_reply -W '" +
         names +
         " --help -h --version'\n"
         "        return 0\n"
         "    fi\n"
         "    command=${COMP_WORDS[1]}\n"
         "    case $command in\n" +
         cases +
         "    *) return 0 ;;\n"
         "    esac\n"
         "    # After \"--\" every word is an operand.\n"
         "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
         "        if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
         "            _kelvara_cli_offer \"$operands\"\n"
         "            return 0\n"
         "        fi\n"
         "    done\n"
         "    # The value of an option.\n"
         "    case $command:$prev in\n" +
         valueCases +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        _kelvara_cli_reply -W \"$options\"\n"
         "        return 0\n"
         "    fi\n"
         "    _kelvara_cli_offer \"$operands\"\n"
         "}\n"
         "\n"
         "complete -F _kelvara_cli kelvara-cli\n";
    return s;
}

} // namespace kv::cli
