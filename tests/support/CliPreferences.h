#pragma once

// While it lives, kelvara-cli run by a test reads its own preferences file in a temporary
// folder (through XDG_CONFIG_HOME), holding what the test writes there. Header-only.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdlib.h>

#include <gtest/gtest.h>

namespace kv::test {

class CliPreferences {
public:
    CliPreferences() {
        const char* old = ::getenv("XDG_CONFIG_HOME");
        hadConfigHome = old != nullptr;
        oldConfigHome = old ? QByteArray(old) : QByteArray();
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    }
    ~CliPreferences() {
        if (hadConfigHome)
            ::setenv("XDG_CONFIG_HOME", oldConfigHome.constData(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    CliPreferences(const CliPreferences&) = delete;
    CliPreferences& operator=(const CliPreferences&) = delete;

    // The text of the preferences file "Kelvara3.ini".
    void write(const QByteArray& text) {
        QFile f(config.filePath(QStringLiteral("Kelvara3.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private:
    QTemporaryDir config;
    bool hadConfigHome = false;
    QByteArray oldConfigHome;
};

} // namespace kv::test
