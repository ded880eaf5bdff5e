/*
 * Builds a four-column report from a backup verification: one row per history problem, one per
 * file verdict, then a summary row for the folder. Verdict and problem names are capitalised. Hash
 * mismatches show the format and both hashes, and missing or unreadable files show the system's
 * error text.
 */
#include "core/model/VerificationReport.h"

#include "core/mhl/VerdictNames.h"
#include "core/platform/SystemError.h"

namespace kv {

namespace {

using mhl::FileVerdict;
using mhl::HistoryProblem;

// The verdict's words with a capital first letter, as a report cell.
QString capitalised(const char* name) {
    QString text = QString::fromLatin1(name);
    // Keeps index 0 from being touched when the name is empty.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString resultCell(FileVerdict::Status status) {
    // Ok prints as "OK" rather than as its capitalised name.
    return status == FileVerdict::Status::Ok ? QStringLiteral("OK")
                                             : capitalised(mhl::verdictName(status));
}

QString detailOf(const FileVerdict& v) {
    switch (v.status) {
    case FileVerdict::Status::HashFailed:
        return QLatin1String(mhl::formatName(v.format)) + QStringLiteral(" recorded ") +
               QString::fromLatin1(v.recorded) + QStringLiteral(", found ") +
               QString::fromLatin1(v.found);
    case FileVerdict::Status::SizeChanged:
        return QStringLiteral("found ") + QString::number(v.foundSize) + QStringLiteral(" bytes");
    case FileVerdict::Status::Missing:
    case FileVerdict::Status::Unreadable:
        // An error of zero leaves the cell empty.
        return v.error ? platform::systemErrorText(v.error) : QString();
    case FileVerdict::Status::Ok:
        break;
    }
    return QString();
}

} // namespace

ReportSnapshot verificationReport(const BackupVerification& verification) {
    ReportSnapshot report;
    report.headings = {QStringLiteral("File"), QStringLiteral("Result"), QStringLiteral("Size"),
                       QStringLiteral("Detail")};
    // The widths follow the heading order File, Result, Size, Detail.
    report.columnWidths = {250, 80, 60, 230};
    const mhl::History& history = verification.history;
    for (const HistoryProblem& p : history.problems)
        report.rows << ListRow{
            {p.path, capitalised(mhl::problemName(p.kind)), QString(), p.detail}, {}, false};
    // The Size cell stays empty when the history records no size for the file.
    for (const FileVerdict& v : verification.result.files)
        report.rows << ListRow{{v.path, resultCell(v.status),
                                v.recordedSize ? QString::number(*v.recordedSize) : QString(),
                                detailOf(v)},
                               {},
                               false};
    const qsizetype ok = verification.result.count(FileVerdict::Status::Ok);
    // The summary row reads, for 10 files over 3 generations with 8 OK and no problems, "10 files
    // of 3 generations: 8 OK, 2 not; 0 history problems"; its Result cell comes from allMatch.
    report.rows << ListRow{
        {verification.root,
         verification.allMatch() ? QStringLiteral("Verified") : QStringLiteral("Not verified"),
         QString(),
         QStringLiteral("%1 files of %2 generations: %3 OK, %4 not; %5 "
                        "history problems")
             .arg(verification.result.files.size())
             .arg(history.generations.size())
             .arg(ok)
             .arg(verification.result.files.size() - ok)
             .arg(history.problems.size())},
        {},
        false};
    return report;
}

} // namespace kv
