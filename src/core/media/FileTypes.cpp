/*
 * Builds the application's table of file types once, on first use, and hands out references into
 * it. The entries of Index give positions in build's list, so the two must keep the same order.
 */
#include "core/media/FileTypes.h"

namespace kv::FileTypes {

namespace {

enum Index { SpecialAny, Mxf, Omf, TextFile };

QVector<FileType> build() {
    const QString any = QStringLiteral("????");
    return {
        {QStringLiteral("special/any"), {QStringLiteral("*")}, any, any},
        {QStringLiteral("mxf"), {QStringLiteral("mxf")}, any, any},
        {QStringLiteral("omf"), {QStringLiteral("omf")}, any, any},
        {QStringLiteral("textFile"),
         {QStringLiteral("txt")},
         QStringLiteral("TEXT"),
         QStringLiteral("Kvlr")},
    };
}

} // namespace

const QVector<FileType>& all() {
    // A function-local static: built on the first call, once even when threads race, and kept
    // until the program ends.
    static const QVector<FileType> types = build();
    return types;
}

void initialize() {
    (void)all();
}

const FileType& textFile() {
    return all()[TextFile];
}

QString nameFilter(const FileType& type) {
    QStringList patterns;
    for (const QString& extension : type.extensions)
        patterns << (extension == u'*' ? extension : QStringLiteral("*.") + extension);
    return type.name + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace kv::FileTypes
