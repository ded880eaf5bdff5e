// kelvara-cli's help: asked for in any of its ways it goes to standard output with status 0,
// made from the one command table and wrapped at 80 columns.

#include "CommandTable.h"
#include "TextWrap.h"
#include "support/CliRun.h"

#include <gtest/gtest.h>

using namespace kv;
using cli::Command;
using test::runCli;

namespace {

// Splits text into lines; the final newline leaves an empty last piece, which is dropped, so empty
// text gives no lines.
QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> out = text.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Every line must fit in 80 columns and carry no trailing space.
void expectWrapped(const QByteArray& text, const std::string& what) {
    for (const QByteArray& line : lines(text)) {
        EXPECT_LE(line.size(), 80) << what << ": " << line.toStdString();
        EXPECT_FALSE(line.endsWith(' ')) << what << ": " << line.toStdString();
    }
}

TEST(Help, TheOverviewListsEveryCommandWithItsSummary) {
    const test::CliResult help = runCli({"help"});
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, QByteArray());
    // --help and -h must print exactly the same overview as "help".
    for (const QList<QByteArray>& other : {QList<QByteArray>{"--help"}, QList<QByteArray>{"-h"}}) {
        const test::CliResult r = runCli(other);
        EXPECT_EQ(r.exitCode, 0) << other.first().constData();
        EXPECT_EQ(r.out, help.out) << other.first().constData();
    }
    EXPECT_TRUE(help.out.startsWith("Usage: kelvara-cli COMMAND")) << help.out.toStdString();
    for (const Command& c : cli::commands()) {
        // Each command must start a line of the list, indented two spaces and followed by a space.
        const QByteArray entry = "\n  " + QByteArray(c.name) + ' ';
        EXPECT_TRUE(help.out.contains(entry)) << c.name;
        EXPECT_TRUE(help.out.contains(c.summary)) << c.name;
    }
    expectWrapped(help.out, "overview");

    // Without a command it is a usage error, on standard error.
    const test::CliResult none = runCli({});
    EXPECT_EQ(none.exitCode, 2);
    // Without a command the same overview text goes to standard error instead.
    EXPECT_EQ(none.err, help.out);
    EXPECT_TRUE(none.out.isEmpty());

    const test::CliResult version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kelvara-cli 3.3\n");
}

TEST(Help, EachCommandsHelpInAllItsWaysShowsItsUsageAndEveryOption) {
    for (const Command& c : cli::commands()) {
        SCOPED_TRACE(c.name);
        // "help NAME" is the reference every other way of asking is compared with.
        const test::CliResult help = runCli({"help", c.name});
        ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_EQ(help.err, QByteArray());
        EXPECT_TRUE(help.out.startsWith("usage: kelvara-cli " + QByteArray(c.name) + ' '));
        for (const QByteArray& option : {QByteArray("--help"), QByteArray("-h")}) {
            // Among other arguments too, also ones the command would refuse.
            const test::CliResult r = runCli({c.name, "a", option, "b"});
            EXPECT_EQ(r.exitCode, 0) << option.constData() << r.err.toStdString();
            EXPECT_EQ(r.out, help.out) << option.constData();
        }
        for (const cli::CommandOption& o : c.options) {
            // A hidden option is taken but not shown.
            const QByteArray term = "\n  " + QByteArray(o.name) + (o.value ? " " : "");
            EXPECT_EQ(help.out.contains(term), !o.hidden) << o.name;
        }
        EXPECT_TRUE(help.out.contains("\nExit status:\n"));
        // This exit-status text must appear exactly when the command is marked cancellable.
        EXPECT_EQ(help.out.contains("130, 143 or 129"), c.cancellable);
        expectWrapped(help.out, c.name);
    }
}

TEST(Help, HelpAsAValueOrAnOperandIsNoHelpAndUsageErrorsAreWrapped) {
    // After "--" it is a FILE, and as the value of --to a folder's name.
    const test::CliResult operand = runCli({"name", "--", "--help"});
    EXPECT_EQ(operand.exitCode, 1);
    EXPECT_TRUE(operand.err.startsWith("error: cannot open the file: ")) << operand.err.data();
    // As the value of --to it is checked as a folder, giving status 2.
    const test::CliResult value = runCli({"copy", "/", "--project", "P", "--to", "--help"});
    EXPECT_EQ(value.exitCode, 2);
    EXPECT_TRUE(value.err.contains("not a folder: --help")) << value.err.data();

    // Each case must give status 2, exactly this standard-error text, and nothing on standard
    // output. "help" with two commands prints only its usage line; "copy --to" prints the message,
    // then a usage wrapped with its continuation indented under the arguments.
    const struct {
        QList<QByteArray> args;
        QByteArray err;
    } cases[] = {
        {{"help", "nope"},
         "kelvara-cli help: no such command: nope\nusage: kelvara-cli help [COMMAND]\n"},
        {{"help", "find", "scan"}, "usage: kelvara-cli help [COMMAND]\n"},
        {{"nope"},
         "kelvara-cli: unknown command 'nope'\nRun \"kelvara-cli help\" for the "
         "commands.\n"},
        {{"copy", "--to"},
         "kelvara-cli copy: option '--to' needs a value\n"
         "usage: kelvara-cli copy ROOT... --project NAME [--project NAME...] [--all]\n"
         "                        [--online] [--hash FORMAT] [--dry-run] --to DIR\n"},
    };
    for (const auto& c : cases) {
        const test::CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').constData();
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(Help, TextIsWrappedBetweenWordsAndListsAlignTheirDescriptions) {
    using cli::listEntry;
    using cli::wrapText;
    // With indent 2 and width 12, "  one two three" would take 15 columns, so "three" starts a new
    // line, indented too.
    EXPECT_EQ(wrapText("one two three four", 2, 12), "  one two\n  three four\n");
    EXPECT_EQ(wrapText("a averyveryverylongword b", 0, 8, 0), "a\naveryveryverylongword\nb\n")
        << "a word longer than a line stands alone";
    EXPECT_EQ(wrapText("", 2, 80), "");
    // "  --to DIR" takes 10 columns and is padded to column 14, where the description starts.
    EXPECT_EQ(listEntry("--to DIR", "the folder", 2, 14), "  --to DIR    the folder\n");
    // "  --project NAME" takes 16 columns, past 14, so the description starts on the next line at
    // column 14; at width 30 "a project to" ends at column 26, and " list" would reach 31, so
    // "list" wraps.
    EXPECT_EQ(listEntry("--project NAME", "a project to list", 2, 14, 30),
              "  --project NAME\n              a project to\n              list\n")
        << "a term too wide for its column puts the description under it";
}

} // namespace
