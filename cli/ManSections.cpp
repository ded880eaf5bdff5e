#include "ManSections.h"

#include "CommandTable.h"
#include "HelpText.h"

#include <QRegularExpression>

namespace kv::cli {

namespace {

// A synopsis with option names in bold and the names of values in italics.
QByteArray roffSynopsis(const QByteArray& synopsis) {
    static const QRegularExpression parts(QStringLiteral("(--?[a-z][a-z-]*)|([A-Z]{2,})"));
    const QString text = QString::fromLatin1(synopsis);
    QByteArray out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : parts.globalMatch(text)) {
        out += roffText(text.mid(at, m.capturedStart() - at).toLatin1());
        const QByteArray word = roffText(m.captured().toLatin1());
        out += (m.capturedLength(1) > 0 ? "\\fB" : "\\fI") + word + "\\fR";
        at = m.capturedEnd();
    }
    return out + roffText(text.mid(at).toLatin1());
}

QByteArray paragraph(const char* heading, const char* text) {
    return QByteArray(".PP\n\\fB") + heading + ":\\fR " + roffText(text) + '\n';
}

} // namespace

QByteArray roffText(const QByteArray& text) {
    QByteArray out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line beginning with "[" would start a section of help2man's include file.
    if (out.startsWith('.') || out.startsWith('\'') || out.startsWith('['))
        out.prepend("\\&");
    return out;
}

QByteArray manSections() {
    // Words are not broken at the ends of lines: option names would be.
    QByteArray out = "[COMMANDS]\n.nh\n";
    for (const Command& c : commands()) {
        out += ".SS " + roffText(c.name) + '\n';
        // The synopsis is not stretched to both margins where it wraps.
        out += ".ad l\n\\fBkelvara\\-cli " + roffText(c.name) + "\\fR " + roffSynopsis(c.synopsis) +
               "\n.ad b\n";
        out += ".PP\n" + roffText(c.description) + '\n';
        for (const CommandOption& o : shownOptions(c)) {
            out += ".TP\n" + roffSynopsis(optionTerm(o.name, o.value, o.alias).toLatin1()) + '\n';
            out += roffText(o.text) + (o.repeats ? "; may be given more than once" : "") + '\n';
        }
        if (c.output)
            out += paragraph("Output", c.output);
        QByteArray statuses = c.statuses;
        if (c.cancellable)
            statuses += QByteArray(" ") + kCancelledStatuses;
        out += paragraph("Exit status", statuses.constData());
    }
    return out;
}

} // namespace kv::cli
