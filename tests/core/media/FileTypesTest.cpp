/*
 * Checks that, after FileTypes::initialize(), the text file type for reports is named textFile
 * with extension txt, Mac type TEXT and creator Kvlr, and that its dialog filter reads "textFile
 * (*.txt)". Also checks that all() lists exactly four types, in a fixed order with textFile last.
 */
#include "core/media/FileTypes.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(FileTypes, OffersTextFileForReports) {
    FileTypes::initialize();
    const FileTypes::FileType& text = FileTypes::textFile();
    EXPECT_EQ(text.name, QStringLiteral("textFile"));
    EXPECT_EQ(text.extensions, QStringList{QStringLiteral("txt")});
    EXPECT_EQ(text.macType, QStringLiteral("TEXT"));
    EXPECT_EQ(text.macCreator, QStringLiteral("Kvlr"));
    EXPECT_EQ(FileTypes::nameFilter(text), QStringLiteral("textFile (*.txt)"));

    QStringList names;
    for (const FileTypes::FileType& type : FileTypes::all())
        names << type.name + u':' + type.extensions.join(u',') + u':' + type.macType + u':' +
                     type.macCreator;
    EXPECT_EQ(names, (QStringList{"special/any:*:????:????", "mxf:mxf:????:????",
                                  "omf:omf:????:????", "textFile:txt:TEXT:Kvlr"}));
}

} // namespace
