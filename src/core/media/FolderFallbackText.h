#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <memory>

namespace kv {

// The "msmFMID.pmr" text of one scanned folder, the fall-back for files whose project name
// cannot be read. One stream serves every file of the folder; it is opened when the first
// file needs it, so a folder whose names all read opens nothing.
class FolderFallbackText {
public:
    // The file to read, or an empty path when the folder has none.
    explicit FolderFallbackText(QString filePath) : filePath(std::move(filePath)) {}

    // The fall-back name of the file (DBGetProjectName over the folder's one stream, or with
    // no stream when the folder has no text or it cannot be read).
    QString projectName(const QString& fileName);

    static QString fileName() { return QStringLiteral("msmFMID.pmr"); }

private:
    QTextStream* stream();

    QString filePath;
    bool opened = false;
    QByteArray bytes;
    std::unique_ptr<QTextStream> text;
};

} // namespace kv
