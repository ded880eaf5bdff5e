#pragma once

// Sets an environment variable for as long as the object lives, then puts back what was
// there. Header-only.

#include <QByteArray>

#include <stdlib.h>

namespace kv::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name(name) {
        const char* old = ::getenv(name);
        had = old != nullptr;
        previous = old ? QByteArray(old) : QByteArray();
        ::setenv(name, value.constData(), 1);
    }
    ~ScopedEnv() {
        if (had)
            ::setenv(name, previous.constData(), 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    bool had = false;
    QByteArray previous;
};

} // namespace kv::test
