#include "core/model/ConsoleModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kv::ConsoleLine;
using kv::ConsoleLines;
using kv::ConsoleModel;

namespace {

// Lines of every length, with and without a path and a failure mark, in batches that fill
// and overflow the model's text blocks (one line longer than a block): each comes back as
// it went in, with one insertion for each batch.
TEST(ConsoleModel, KeepsEveryLinesTextPathAndFailureWithOneInsertionABatch) {
    ConsoleModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ConsoleLines expected;
    const QString longText = QString(200000, QChar(u'é'));
    for (int batch = 0; batch < 4; ++batch) {
        ConsoleLines lines;
        for (int i = 0; i < 20000; ++i) {
            const int n = batch * 20000 + i;
            ConsoleLine l{QStringLiteral("[10:00:00] Moved: A%1.mxf").arg(n),
                          n % 3 ? QStringLiteral("/V/Kelvara Offline/P/A%1.mxf").arg(n) : QString(),
                          n % 7 == 0};
            if (n == 30000)
                l.text = longText;
            lines << l;
        }
        expected += lines;
        model.appendLines(lines);
        ASSERT_EQ(inserted.size(), batch + 1);
        EXPECT_EQ(inserted.last().at(1).toInt(), batch * 20000);
        EXPECT_EQ(inserted.last().at(2).toInt(), batch * 20000 + 19999);
    }
    model.appendLines({});
    EXPECT_EQ(inserted.size(), 4) << "nothing to add, no insertion";
    ASSERT_EQ(model.rowCount(), expected.size());
    for (int r = 0; r < model.count(); ++r) {
        ASSERT_EQ(model.text(r), expected[r].text) << r;
        ASSERT_EQ(model.filePath(r), expected[r].filePath) << r;
        ASSERT_EQ(model.isFailure(r), expected[r].failure) << r;
    }
    const QModelIndex i = model.index(5);
    EXPECT_EQ(i.data().toString(), expected[5].text);
    EXPECT_EQ(i.data(ConsoleModel::FilePathRole).toString(), expected[5].filePath);
    EXPECT_EQ(model.texts().size(), expected.size());
    // Packed: the texts and a few bytes a line.
    EXPECT_LT(model.allocatedBytes() - model.textBytes(),
              qint64(expected.size()) * 32 + 2 * 64 * 1024 * 2);
}

} // namespace
