/*
 * Supplies the current user's name or primary group name, by default by running /usr/bin/id. A
 * process-wide atomic pointer lets a replacement stand in, and userIdentity() reads it on every
 * call.
 */
#include "core/platform/UserIdentity.h"

#include "core/platform/NativePath.h"
#include "core/platform/ProgramRun.h"

#include <atomic>

namespace kv::platform {

namespace {

std::atomic<UserIdentity*> replaced{nullptr};

// Asks "/usr/bin/id -un" or "-gn", run directly rather than through a shell.
class IdToolUserIdentity final : public UserIdentity {
public:
    QString name(bool group) override {
        const ProgramResult r =
            runProgram("/usr/bin/id", {group ? QByteArray("-gn") : QByteArray("-un")}, true);
        // A tool that could not start or ended with a non-zero status yields the empty name the
        // interface uses for unknown.
        if (!r.started || r.exitStatus != 0)
            return QString();
        // trimmed drops the line feed that id prints after the name.
        return fromNative(r.output.trimmed());
    }
};

} // namespace

UserIdentity& userIdentity() {
    UserIdentity* r = replaced.load();
    return r ? *r : systemUserIdentity();
}

void setUserIdentity(UserIdentity* replacement) {
    replaced = replacement;
}

UserIdentity& systemUserIdentity() {
    static IdToolUserIdentity identity;
    return identity;
}

} // namespace kv::platform
