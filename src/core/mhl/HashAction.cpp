/*
 * Maps hash actions to the attribute text a manifest uses and back; actionFromName finds the
 * action by trying each one through actionName, so matching is exact and case-sensitive.
 */
#include "core/mhl/HashAction.h"

#include <QString>

namespace kv::mhl {

const char* actionName(HashAction action) {
    switch (action) {
    case HashAction::Original:
        return "original";
    case HashAction::Verified:
        return "verified";
    case HashAction::Failed:
        return "failed";
    }
    return "";
}

std::optional<HashAction> actionFromName(QStringView name) {
    for (const HashAction action : {HashAction::Original, HashAction::Verified, HashAction::Failed})
        if (name == QLatin1String(actionName(action)))
            return action;
    return std::nullopt;
}

} // namespace kv::mhl
