/*
 * Builds and parses the file names of generation manifests. manifestFileName joins the zero-padded
 * sequence number, the folder name cleaned by safeName and the job's start time in UTC.
 * sequenceOfManifestName reads the leading sequence back from such a name, and folderNameOf takes
 * the last name of a folder path.
 */
#include "core/mhl/ManifestName.h"

#include "core/mhl/HistoryPath.h"

namespace kv::mhl {

namespace {

// Replaces each character a manifest name cannot hold with "_": a slash, a control character below
// 0x20, or one that isRecordablePath rejects on its own. A valid surrogate pair is copied whole
// without that test, so a character outside the basic plane is never split into two halves.
QString safeName(const QString& name) {
    QString safe;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            safe += name.mid(i, 2);
            ++i;
            continue;
        }
        const QChar c = name[i];
        safe +=
            (c == u'/' || c.unicode() < 0x20 || !isRecordablePath(QString(c))) ? QChar(u'_') : c;
    }
    return safe;
}

} // namespace

QString manifestFileName(int sequence, const QString& folderName, const QDateTime& start) {
    const QDateTime utc = start.toUTC();
    // The sequence is padded with zeros to four digits, and longer ones print in full: 12 gives
    // "0012", 12345 gives "12345".
    return QStringLiteral("%1_%2_%3Z.mhl")
        .arg(sequence, 4, 10, QLatin1Char('0'))
        .arg(safeName(folderName), utc.toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

std::optional<int> sequenceOfManifestName(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".mhl")))
        return std::nullopt;
    qsizetype digits = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts.
    while (digits < fileName.size() && fileName[digits].isDigit() &&
           fileName[digits].unicode() < 128)
        ++digits;
    // Reading fileName[digits] stays in range because the name ends in ".mhl", so the digit run
    // stops before the end. "0012_Day 1.mhl" gives 12; "012_x.mhl" and "0012x.mhl" give nothing.
    if (digits < 4 || (fileName[digits] != u'_' && fileName[digits] != u'.'))
        return std::nullopt;
    bool ok = false;
    // toInt fails on a digit run too large for an int, and the name then counts as no manifest's.
    const int sequence = fileName.left(digits).toInt(&ok);
    return ok ? std::optional<int>(sequence) : std::nullopt;
}

QString folderNameOf(const QString& folder) {
    QString path = folder;
    // Trailing slashes go first, or "/backups/Day 1/" would give an empty name; with no slash
    // left, lastIndexOf gives -1 and the whole text is the name.
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace kv::mhl
