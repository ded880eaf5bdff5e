#pragma once

// While it lives, kelvara-cli run by a test reads its own preferences file in a temporary
// folder (through XDG_CONFIG_HOME), holding what the test writes there. Header-only.

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv::test {

class CliPreferences {
public:
    CliPreferences() = default;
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
    ScopedEnv configHome{"XDG_CONFIG_HOME", QFile::encodeName(config.path())};
};

} // namespace kv::test
