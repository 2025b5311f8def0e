// GBK through Windows code page 936: the conversions export and import use on Windows.
#include <gtest/gtest.h>

#include <string>

#include "model/CodePage.h"
#include "model/TextEncoding.h"

namespace {

// Tests the UTF-8 and GBK conversions, the export check and the encoding sink and decoder that use
// them. A failed conversion returns an error that holds the byte offset in its input where the
// conversion stopped. The GBK name below serves as both expected output and decoder input.
const std::string kGbkName = "\xD5\xC5\xC8\xFD\xA3\xAC\xD2\xBB\xB0\xE0";  // 张三，一班

TEST(CodePage, ChineseRoundTripsThroughGbk) {
    const auto gbk = model::Utf8ToGbk("张三，一班 a?");
    ASSERT_TRUE(gbk.has_value());
    EXPECT_EQ(*gbk, kGbkName + " a?");
    const auto utf8 = model::GbkToUtf8(*gbk);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, "张三，一班 a?");
    EXPECT_EQ(model::Utf8ToGbk("").value(), "");
}

// Each error offset is the byte where the first character GBK cannot hold begins. Two 3-byte UTF-8
// characters put the emoji at 6, "ab" puts ö at 2, and "a" puts 0xFF at 1.
TEST(CodePage, RefusesWhatGbkLacksInsteadOfAQuestionMarkOrALookAlike) {
    struct Case {
        std::string utf8;
        std::size_t offset;
    } cases[] = {
        {"中文😀", 6},
        {"ab\xC3\xB6", 2},  // ö: a best fit would write o
        {"a\xFF", 1},       // not UTF-8 at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto gbk = model::Utf8ToGbk(c.utf8);
        ASSERT_FALSE(gbk.has_value());
        EXPECT_EQ(gbk.error(), c.offset);
    }
    // GBK characters here take two bytes each. "a" sits at 0, 张 at 1 and 2, and the lone lead byte
    // of 三 at 3, so the decoder reports 3.
    const auto cut = model::GbkToUtf8("a" + kGbkName.substr(0, 3));  // ends inside 三
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error(), 3u);
}

TEST(CodePage, ExportCheckAndSinkUseIt) {
    model::GbkCheck check;
    check.Add("张三😀，ö👍");
    // The count covers 😀, ö and 👍, and First gives the earliest of them.
    EXPECT_EQ(check.Count(), 3u);
    EXPECT_EQ(check.First(), "😀");

    model::StringSink file;
    model::EncodingSink sink(model::OutputEncoding::kGbk, file);
    ASSERT_TRUE(sink.Write("张三，"));
    ASSERT_TRUE(sink.Write("一班"));
    ASSERT_TRUE(sink.Finish());
    EXPECT_EQ(file.Text(), kGbkName);

    model::TextDecoder decoder(model::TextEncoding::kGbk);
    std::string text;
    // Five bytes end inside the third two-byte character, so the decoder must hold that byte for
    // the next Feed.
    ASSERT_TRUE(decoder.Feed(kGbkName.substr(0, 5), text));
    ASSERT_TRUE(decoder.Feed(kGbkName.substr(5), text));
    ASSERT_TRUE(decoder.Finish(text));
    EXPECT_EQ(text, "张三，一班");
}

}  // namespace
