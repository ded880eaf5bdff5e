#include "core/model/VerificationReport.h"

#include "core/platform/SystemError.h"

namespace kv {

namespace {

using mhl::FileVerdict;
using mhl::HistoryProblem;

QString resultText(FileVerdict::Status status) {
    switch (status) {
    case FileVerdict::Status::Ok:
        return QStringLiteral("OK");
    case FileVerdict::Status::Missing:
        return QStringLiteral("Missing");
    case FileVerdict::Status::SizeChanged:
        return QStringLiteral("Size changed");
    case FileVerdict::Status::HashFailed:
        return QStringLiteral("Hash failed");
    case FileVerdict::Status::Unreadable:
        return QStringLiteral("Unreadable");
    }
    return QString();
}

QString problemText(HistoryProblem::Kind kind) {
    switch (kind) {
    case HistoryProblem::Kind::ChainUnreadable:
        return QStringLiteral("Chain unreadable");
    case HistoryProblem::Kind::ManifestMissing:
        return QStringLiteral("Manifest missing");
    case HistoryProblem::Kind::ManifestUnreadable:
        return QStringLiteral("Manifest unreadable");
    case HistoryProblem::Kind::ManifestChanged:
        return QStringLiteral("Manifest changed");
    case HistoryProblem::Kind::UnsafePath:
        return QStringLiteral("Unsafe path");
    }
    return QString();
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
    report.columnWidths = {250, 80, 60, 230};
    const mhl::History& history = verification.history;
    for (const HistoryProblem& p : history.problems)
        report.rows << ListRow{{p.path, problemText(p.kind), QString(), p.detail}, {}, false};
    for (const FileVerdict& v : verification.result.files)
        report.rows << ListRow{{v.path, resultText(v.status),
                                v.recordedSize ? QString::number(*v.recordedSize) : QString(),
                                detailOf(v)},
                               {},
                               false};
    const qsizetype ok = verification.result.count(FileVerdict::Status::Ok);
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
