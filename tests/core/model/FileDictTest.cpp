#include "core/model/FileDict.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace kv;

namespace {

FileRecord recordAt(const QString& path) {
    auto r = std::make_shared<FileInfoCache>();
    r->path = path;
    return r;
}

// The dictionary's entries in its order, as "path" strings.
QStringList pathsOf(const FileDict& dict) {
    QStringList out;
    dict.forEach([&out](const QString& path, const FileRecord& record) {
        EXPECT_EQ(record->path, path);
        out << path;
    });
    return out;
}

} // namespace

TEST(FileDict, KeepsTheOrderOfFirstInsertionThroughReplacingRemovingAndCompacting) {
    FileDict dict;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        const QString path = QStringLiteral("/Vol/Avid MediaFiles/MXF/1/A%1.mxf").arg(i);
        dict.insert(path, recordAt(path));
        expected << path;
    }
    // A replaced value keeps its place; removing most entries compacts the rest.
    const FileRecord replacement = recordAt(expected[5]);
    dict.insert(expected[5], replacement);
    for (int i = 0; i < 300; ++i) {
        if (i % 7 != 0 && i != 5) {
            EXPECT_TRUE(dict.remove(expected[i]));
        }
    }
    QStringList kept;
    for (int i = 0; i < 300; ++i)
        if (i % 7 == 0 || i == 5)
            kept << expected[i];
    EXPECT_EQ(pathsOf(dict), kept);
    EXPECT_EQ(dict.size(), kept.size());
    EXPECT_EQ(dict.value(expected[5]), replacement);
    EXPECT_FALSE(dict.remove(expected[1])) << "removed once already";
    // A key removed and inserted again goes to the end.
    dict.insert(expected[1], recordAt(expected[1]));
    kept << expected[1];
    EXPECT_EQ(pathsOf(dict), kept);
}

// Random inserts, replacements and removals against a plain map: every key is found while
// it is in, never once it is out, whatever the index went through (growth, keys moved back
// after a removal, compaction).
TEST(FileDict, FindsExactlyTheKeysItHoldsUnderRandomChanges) {
    FileDict dict;
    std::map<QString, FileRecord> model;
    std::mt19937 random(11);
    QStringList keys;
    for (int i = 0; i < 3000; ++i)
        keys << QStringLiteral("/Vol/M/%1/clip%2.mxf").arg(i % 13).arg(i);
    for (int step = 0; step < 40000; ++step) {
        const QString& key = keys[qsizetype(random() % keys.size())];
        // An equal key with text of its own: look-ups compare the text.
        const QString copy = QString(key.constData(), key.size());
        switch (random() % 3) {
        case 0:
        case 1: {
            const FileRecord r = recordAt(key);
            dict.insert(copy, r);
            model[key] = r;
            break;
        }
        default:
            EXPECT_EQ(dict.remove(copy), model.erase(key) == 1);
            break;
        }
        if (step % 997 == 0)
            for (const QString& k : keys) {
                const auto it = model.find(k);
                ASSERT_EQ(dict.value(k), it == model.end() ? nullptr : it->second) << step;
                ASSERT_EQ(dict.contains(k), it != model.end());
            }
    }
    EXPECT_EQ(dict.size(), qsizetype(model.size()));
    EXPECT_EQ(qsizetype(dict.records().size()), dict.size());
    dict.clear();
    EXPECT_TRUE(dict.isEmpty());
    EXPECT_EQ(dict.value(keys[0]), nullptr);
}

// The seed of Qt's string hash may change while a dictionary holds keys (QHash allows it);
// the keys are still found, not filed twice.
TEST(FileDict, KeysStayFoundWhenTheGlobalHashSeedChanges) {
    FileDict dict;
    for (int i = 0; i < 100; ++i)
        dict.insert(QStringLiteral("/v/f%1.mxf").arg(i),
                    recordAt(QStringLiteral("/v/f%1.mxf").arg(i)));
    const size_t before = QHashSeed::globalSeed();
    const auto restore = [before] {
        if (before == 0)
            QHashSeed::setDeterministicGlobalSeed();
        else
            QHashSeed::resetRandomGlobalSeed();
    };
    if (before == 0)
        QHashSeed::resetRandomGlobalSeed();
    else
        QHashSeed::setDeterministicGlobalSeed();
    if (size_t(QHashSeed::globalSeed()) == before) {
        restore();
        GTEST_SKIP() << "the hash seed could not be changed here (QT_HASH_SEED is set)";
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(dict.contains(QStringLiteral("/v/f%1.mxf").arg(i))) << i;
    dict.insert(QStringLiteral("/v/f7.mxf"), recordAt(QStringLiteral("/v/f7.mxf")));
    EXPECT_EQ(dict.size(), 100);
    EXPECT_TRUE(dict.remove(QStringLiteral("/v/f8.mxf")));
    restore();
}
