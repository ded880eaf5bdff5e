#pragma once

// The search fixture with helpers for the scans: media folder rows, running a scan to its
// end, and the project rows and records it leaves. Header-only.

#include "support/SearchFixture.h"

#include <QStringList>

#include <sys/stat.h>

namespace kv::test {

class ScanFixture : public SearchFixture {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        QObject::connect(&model, &WindowModel::pageRequested, [this](int p) { pages << p; });
        QObject::connect(&model, &WindowModel::labelRequested,
                         [this](const QString& name, const QString& text) { labels[name] = text; });
    }

    // Media folder rows, all checked: each pairs an online folder with its offline folder.
    void mediaFolders(const QList<QPair<QString, QString>>& pairs) {
        ListRows rows;
        for (const auto& [online, offline] : pairs)
            rows.append(ListRow{{online, offline}, {}, true});
        model.list(ListId::MediaFolders).setRows(rows);
    }

    // Runs a scan of the side (0 online, 1 offline) as the window starts it, to its end.
    void scan(int side, bool quick = false) {
        if (side == 0)
            model.ScanOnlineFolders(quick);
        else
            model.ScanOfflineFolders(quick);
        model.waitUntilIdle();
    }

    // The side's project rows as "name|count|bytes".
    QStringList projectRows(int side) const {
        QStringList out;
        for (const ListRow& r : model.list(projectListOf(side)).rows())
            out << r.cell(0) + u'|' + r.cell(1) + u'|' + r.cell(2);
        return out;
    }
    static QString row(const QString& name, quint64 count, quint64 bytes) {
        return name + u'|' + QString::number(count) + u'|' + QString::number(bytes);
    }

    // The paths the side's dictionary holds, in its order.
    QStringList paths(int side) {
        QStringList out;
        if (const auto& dict = model.filesOf(side))
            dict->forEach([&](const QString& p, const FileRecord&) { out << p; });
        return out;
    }
    QString projectOf(int side, const QString& path) {
        const auto& dict = model.filesOf(side);
        const FileRecord r = dict ? dict->value(path) : nullptr;
        return r ? r->projectName : QStringLiteral("<not listed>");
    }

    // The space a file takes on disk, as the scan counts it.
    static quint64 allocated(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(platform::toNative(path).constData(), &st), 0) << path.toStdString();
        return quint64(st.st_blocks) * 512u;
    }

    QList<int> pages;
    QHash<QString, QString> labels;
};

} // namespace kv::test
