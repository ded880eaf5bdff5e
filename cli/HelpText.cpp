/*
 * Builds kelvara-cli's help texts from the command table: the overview, a command's full help and
 * its usage line. Each text is made of sections, each with a heading line. Option and command
 * lists go through listEntry in a shared term column, and prose goes through wrapText. usageText
 * keeps each part of a synopsis together by turning the spaces inside it into no-break spaces
 * before wrapping and back into plain spaces afterwards.
 */
#include "HelpText.h"

#include "CommandTable.h"
#include "TextWrap.h"

#include "core/base/Version.h"

#include <algorithm>

namespace kv::cli {

namespace {

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// Options listed with their descriptions from one column, the widest term's less cramped.
QString optionList(const QVector<CommandOption>& options) {
    // The column is the widest term plus four, capped at 24. For "--project NAME", 14 characters,
    // it is 18; a term longer than 20 characters no longer widens it.
    int column = 0;
    for (const CommandOption& o : options)
        column = std::max(column, int(optionTerm(o.name, o.value, o.alias).size()) + 4);
    column = std::min(column, 24);
    QString out;
    for (const CommandOption& o : options) {
        QString text = latin1(o.text);
        // Added only to the help text; the table's own text stays as written.
        if (o.repeats)
            text += QStringLiteral("; may be given more than once");
        out += listEntry(optionTerm(o.name, o.value, o.alias), text, 2, column);
    }
    return out;
}

// Each section begins with a blank line, then "Heading:" on its own line and the body as given.
QString section(const char* heading, const QString& body) {
    return QStringLiteral("\n") + latin1(heading) + QStringLiteral(":\n") + body;
}

} // namespace

// The alias comes first when set: "-h, --help" for --help, and "--project NAME" for an option with
// a value.
QString optionTerm(const char* name, const char* value, const char* alias) {
    QString term = alias ? latin1(alias) + QStringLiteral(", ") : QString();
    term += latin1(name);
    if (value)
        term += u' ' + latin1(value);
    return term;
}

QString usageText(const Command& command) {
    // The synopsis breaks between its parts only: an option stays with its value, and a
    // bracketed part stays whole.
    QString synopsis = latin1(command.synopsis);
    // depth counts the open brackets, so every space inside "[--project NAME...]" is protected.
    int depth = 0;
    for (qsizetype i = 0; i < synopsis.size(); ++i) {
        const QChar c = synopsis[i];
        depth += c == u'[' ? 1 : c == u']' ? -1 : 0;
        // This is true when the last word before position i starts with "-" and the next character
        // is upper case. In "--to DIR" the space before DIR is then protected, but the space after
        // DIR is not, because the last word there is DIR. It is only used when c is a space.
        const bool joinsValue = synopsis.mid(0, i).section(u' ', -1).startsWith(u'-') &&
                                i + 1 < synopsis.size() && synopsis[i + 1].isUpper();
        if (c == u' ' && (depth > 0 || joinsValue))
            synopsis[i] = QChar::Nbsp;
    }
    const QString head = QStringLiteral("usage: kelvara-cli ") + latin1(command.name) + u' ';
    // The no-break spaces are turned back into plain spaces only after wrapping, so the synopsis
    // cannot be broken inside a protected part.
    return wrapText(head + synopsis, int(head.size()), kHelpWidth, 0).replace(QChar::Nbsp, u' ');
}

QString overviewText() {
    QString out = QStringLiteral("Usage: kelvara-cli COMMAND [OPTION...] [ARGUMENT...]\n"
                                 "  or:  kelvara-cli help [COMMAND]\n"
                                 "  or:  kelvara-cli --help | --version\n");
    out += wrapText(QStringLiteral("The command-line tool of Kelvara ") + latin1(kProductVersion) +
                        QStringLiteral(". It finds a video editing system's media folders "
                                       "(\"Avid MediaFiles\", \"OMFI MediaFiles\") under the "
                                       "volume roots it is given, reads from every media file "
                                       "the project it belongs to, and moves chosen projects' "
                                       "media offline, back online, or copies it to a backup "
                                       "folder, as the window does."),
                    0);

    // The command column is the longest name plus four: "move-offline" has 12 characters, so the
    // column is 16.
    int column = 0;
    for (const Command& c : commands())
        column = std::max(column, int(qstrlen(c.name)) + 4);
    QString list;
    for (const Command& c : commands())
        list += listEntry(latin1(c.name), latin1(c.summary), 2, column);
    out += section("Commands", list);
    // The overview builds its own option list here, not from commonOptions(), with a wider --help
    // text and --version.
    out += section("Options", optionList(QVector<CommandOption>{
                                  {"--help", nullptr,
                                   "print this help, or after a command that command's, and exit",
                                   Completes::Nothing, false, "-h"},
                                  {"--version", nullptr, "print the version and exit"}}));
    // A fixed status table, laid out in a seven-character column.
    const char* const statuses[][2] = {
        {"0", "done"},
        {"1", "a failure was reported on standard error"},
        {"2", "bad usage"},
        {"129", "a job cancelled by SIGHUP"},
        {"130", "a job cancelled by SIGINT"},
        {"143", "a job cancelled by SIGTERM"},
    };
    QString statusList;
    for (const auto& [status, meaning] : statuses)
        statusList += listEntry(latin1(status), latin1(meaning), 2, 7);
    out += section("Exit status", statusList);
    out += u'\n';
    out += wrapText(QStringLiteral("Run \"kelvara-cli help COMMAND\" for a command's options, "
                                   "output and exit statuses. On a terminal, long jobs show "
                                   "their progress on one line of standard error. A signal "
                                   "cancels a running job as the window's Cancel button does."),
                    0);
    return out;
}

// Made of the usage line, the description, the shown options, the Output section when there is
// one, and the statuses, with kCancelledStatuses appended for a cancellable command.
QString commandHelpText(const Command& command) {
    QString out = usageText(command);
    out += u'\n' + wrapText(latin1(command.description), 0);
    out += section("Options", optionList(shownOptions(command)));
    // A null output gives no Output section at all.
    if (command.output)
        out += section("Output", wrapText(latin1(command.output), 2));
    QString statuses = latin1(command.statuses);
    if (command.cancellable)
        statuses += u' ' + latin1(kCancelledStatuses);
    out += section("Exit status", wrapText(statuses, 2));
    return out;
}

} // namespace kv::cli
