/*
 * Checks that BuildDropText returns a lone path bare, ends each of several paths (Chinese ones
 * too) with CRLF, and gives empty text for none.
 */
#include <gtest/gtest.h>

#include "model/DropText.h"

namespace {

TEST(DropText, OnePathHasNoLineEndAndSeveralEachEndWithCrLf) {
    struct Case {
        std::vector<std::string> paths;
        const char* want;
    } cases[] = {
        {{"C:\\数据\\a.db"}, "C:\\数据\\a.db"},
        {{"C:\\a.db", "C:\\文件夹"}, "C:\\a.db\r\nC:\\文件夹\r\n"},
        {{"C:\\a", "C:\\b", "C:\\c"}, "C:\\a\r\nC:\\b\r\nC:\\c\r\n"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(model::BuildDropText(c.paths), c.want);
    }
}

}  // namespace
