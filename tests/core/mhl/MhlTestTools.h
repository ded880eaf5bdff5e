#pragma once

// Tools the history tests run beside Kelvara: xmllint to validate what it writes against the
// ASC MHL schemas kept in schemas/, and python3 to work out C4 ids on its own.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace kv::test {

struct SchemaCheck {
    bool skipped = false; // xmllint is not installed
    bool valid = false;
    QString output; // what xmllint said
};

enum class MhlSchema { Manifest, Chain };

// Validates an XML file against the manifest's or the chain file's schema with
// `xmllint --noout --schema`, never reaching for the network: the chain file's schema imports
// the manifest's by a web address, so a copy of both whose import names the local file is used.
inline SchemaCheck validateWithXmllint(const QString& xmlPath, MhlSchema schema) {
    SchemaCheck check;
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        check.skipped = true;
        return check;
    }
    QTemporaryDir dir;
    const QString source = QStringLiteral(KELVARA_SOURCE_DIR "/tests/core/mhl/schemas/");
    for (const char* name : {"ASCMHL.xsd", "ASCMHLDirectory.xsd"}) {
        QFile in(source + QLatin1String(name));
        if (!in.open(QIODevice::ReadOnly)) {
            check.output = QStringLiteral("cannot read ") + in.fileName();
            return check;
        }
        QByteArray text = in.readAll();
        text.replace("https://raw.githubusercontent.com/ascmitc/mhl/master/xsd/ASCMHL.xsd",
                     "ASCMHL.xsd");
        QFile out(dir.filePath(QLatin1String(name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return check;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(xmllint,
              {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
               dir.filePath(schema == MhlSchema::Manifest ? QStringLiteral("ASCMHL.xsd")
                                                          : QStringLiteral("ASCMHLDirectory.xsd")),
               xmlPath});
    run.waitForFinished(60000);
    check.output = QString::fromLocal8Bit(run.readAll());
    check.valid = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    return check;
}

// Every manifest in the history folder of the root and its chain file are valid by the
// schemas (when xmllint is installed).
inline void expectValidHistory(const QString& root) {
    const QString folder = root + QStringLiteral("ascmhl/");
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(names.contains(QStringLiteral("ascmhl_chain.xml"))) << folder.toStdString();
    for (const QString& name : names) {
        const MhlSchema schema =
            name.endsWith(QLatin1String(".mhl")) ? MhlSchema::Manifest : MhlSchema::Chain;
        const SchemaCheck check = validateWithXmllint(folder + name, schema);
        if (check.skipped) {
            std::printf(
                "xmllint is not installed: %s not validated (scripts/deps.sh installs it)\n",
                qPrintable(folder + name));
            return;
        }
        EXPECT_TRUE(check.valid) << (folder + name).toStdString() << ":\n"
                                 << check.output.toStdString();
    }
}

// The C4 id of the bytes as python3 works it out from hashlib's SHA-512 with integer
// arithmetic; empty when python3 is not installed.
inline QByteArray c4IdByPython(const QByteArray& bytes) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QByteArray();
    const char* script = R"(import hashlib, sys
n = int.from_bytes(hashlib.sha512(sys.stdin.buffer.read()).digest(), 'big')
alphabet = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'
digits = ''
while n:
    n, r = divmod(n, 58)
    digits = alphabet[r] + digits
sys.stdout.write('c4' + digits.rjust(88, '1'))
)";
    QProcess run;
    run.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
    run.waitForStarted();
    run.write(bytes);
    run.closeWriteChannel();
    run.waitForFinished(60000);
    return run.readAllStandardOutput();
}

} // namespace kv::test
