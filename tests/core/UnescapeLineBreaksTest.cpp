#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace cb::core {
namespace {

TEST(UnescapeLineBreaks, TurnsCellEscapesIntoLineFeeds) {
    struct Case {
        const char* Cell;
        const char* Text;
    };
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"first\\nsecond", "first\nsecond"},
        {"\\n\\n", "\n\n"},
        {"ends with a backslash\\", "ends with a backslash\\"},
        {"\\\\n", "\\\n"},        // the first backslash stays, the second starts the escape
        {"\\t stays", "\\t stays"},  // only the line break escape is known to the cells
        {"real\nfeed", "real\nfeed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cell);
        EXPECT_EQ(CommonHelper::UnescapeLineBreaks(c.Cell), c.Text);
    }
}

}  // namespace
}  // namespace cb::core
