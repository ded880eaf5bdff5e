#include "core/rules/TargetName.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Two files compete for a name in a folder when one's name, numbered, could be the other's:
// their keys are equal. Files whose names differ otherwise never wait for each other.
TEST(TargetNameClashKey, NamesThatCanMeetShareAKey) {
    const struct {
        const char* a;
        const char* b;
        bool share;
    } cases[] = {
        {"A.mxf", "A.mxf", true},
        {"A.mxf", "1_A.mxf", true},    // A.mxf taken: A becomes 1_A.mxf
        {"A.mxf", "12_3_A.mxf", true}, // prefixes on prefixes
        {"A.mxf", "a.MXF", true},      // volumes that ignore case
        {"A.mxf", "B.mxf", false},
        {"A.mxf", "A1.mxf", false},
        {"A.mxf", "_A.mxf", false}, // no number before the "_"
        {"A.mxf", "1A.mxf", false},
        {"1_", "", true}, // a name of digits and "_" only is all prefix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(TargetName::clashKey(QString::fromLatin1(c.a)) ==
                      TargetName::clashKey(QString::fromLatin1(c.b)),
                  c.share);
    }
}

} // namespace
