#pragma once

#include <QStringView>

#include <optional>

namespace kv::mhl {

// What a generation says of a hash it records: first recorded ("original"), equal to the
// hash an earlier generation recorded ("verified"), or different from it ("failed").
enum class HashAction { Original, Verified, Failed };

const char* actionName(HashAction action);
// The action of an attribute's text; empty for any other text.
std::optional<HashAction> actionFromName(QStringView name);

} // namespace kv::mhl
