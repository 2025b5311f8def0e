/*
 * Tests the text encoding layer in both directions. DetectEncoding picks an encoding from a file's
 * first bytes, TextDecoder turns bytes in that encoding into UTF-8, EncodingSink turns UTF-8 into
 * the bytes of a chosen output encoding, and GbkCheck counts the characters GBK cannot hold. The
 * Decode and Encode helpers feed input in fixed-size pieces and call Finish last. So each test
 * also shows that split characters come out the same and that errors visible only at the end are
 * reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CodePage.h"
#include "model/TextEncoding.h"

namespace {

using model::TextEncoding;

const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";  // 中文
const std::string kUtf16LeBom = "\xFF\xFE";
const std::string kUtf16BeBom = "\xFE\xFF";

// The order is a byte order mark first, then valid UTF-8, else GBK. A prefix may end inside a
// UTF-8 character, since the rest of the file could finish it, but a whole file may not, so the
// same bytes give UTF-8 in one case and GBK in the other. A surrogate encoded in UTF-8 is not
// valid UTF-8.
TEST(DetectEncoding, ByteOrderMarkElseValidUtf8ElseGbk) {
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the bytes are the whole file or only its start.
        bool wholeFile;
        TextEncoding want;
        bool bom;
    } cases[] = {
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF"
         "a,b",
         true, TextEncoding::kUtf8, true},
        {"UTF-8 Chinese", "姓名,年龄\r\n张三,18", true, TextEncoding::kUtf8, false},
        {"ASCII", "a,b\r\n1,2", true, TextEncoding::kUtf8, false},
        {"empty", "", true, TextEncoding::kUtf8, false},
        {"UTF-16 LE", kUtf16LeBom + std::string("a\0,\0", 4), true, TextEncoding::kUtf16Le, true},
        {"UTF-16 BE", kUtf16BeBom + std::string("\0a\0,", 4), true, TextEncoding::kUtf16Be, true},
        {"GBK", kGbkChinese + ",1", true, TextEncoding::kGbk, false},
        // "café" in UTF-8 is also GBK ("caf茅"): UTF-8 wins.
        {"valid as both", "caf\xC3\xA9", true, TextEncoding::kUtf8, false},
        {"prefix cutting a character", "中文" + std::string("\xE6\x96"), false, TextEncoding::kUtf8,
         false},
        {"whole file ending inside a character", "中文" + std::string("\xE6\x96"), true,
         TextEncoding::kGbk, false},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", true, TextEncoding::kGbk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const model::DetectedEncoding got = model::DetectEncoding(c.bytes, c.wholeFile);
        EXPECT_EQ(got.encoding, c.want);
        EXPECT_EQ(got.bom, c.bom);
    }
    ASSERT_TRUE(model::GbkToUtf8("caf\xC3\xA9").has_value());  // the case above is what it says
}

// Feeds bytes to a decoder in pieces of the given size.
base::Result<std::string> Decode(TextEncoding encoding, std::string_view bytes, std::size_t chunk) {
    model::TextDecoder decoder(encoding);
    std::string out;
    // chunk must be above zero; otherwise at never advances and the loop does not end.
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        if (auto fed = decoder.Feed(bytes.substr(at, chunk), out); !fed) {
            return std::unexpected(fed.error());
        }
    }
    // A character cut off at the very end is found only here.
    if (auto done = decoder.Finish(out); !done) return std::unexpected(done.error());
    return out;
}

// Only the first BOM is dropped, and a second one is kept as text. UTF-16 without a BOM is read in
// the byte order the encoding names.
TEST(TextDecoder, DecodesWhateverTheChunksSplit) {
    struct Case {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
        std::string want;
    } cases[] = {
        {"UTF-8 with BOM", TextEncoding::kUtf8,
         "\xEF\xBB\xBF"
         "中,😀\r\n",
         "中,😀\r\n"},
        {"UTF-8 keeps a second BOM", TextEncoding::kUtf8,
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
        {"UTF-16 LE", TextEncoding::kUtf16Le,
         kUtf16LeBom + std::string("\x2D\x4E,\0\x3D\xD8\x00\xDE\n\0", 10), "中,😀\n"},
        {"UTF-16 BE", TextEncoding::kUtf16Be,
         kUtf16BeBom + std::string("\x4E\x2D\0,\xD8\x3D\xDE\x00\0\n", 10), "中,😀\n"},
        {"UTF-16 LE without BOM", TextEncoding::kUtf16Le, std::string("a\0", 2), "a"},
        {"GBK", TextEncoding::kGbk, "\xD5\xC5\xC8\xFD,18\r\n" + kGbkChinese, "张三,18\r\n中文"},
    };
    for (const Case& c : cases) {
        // Every piece size from 1 to the whole input is tried, so each multi-byte character and
        // surrogate pair is split at a boundary in some run.
        for (std::size_t chunk = 1; chunk <= c.bytes.size(); ++chunk) {
            SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(chunk));
            const auto got = Decode(c.encoding, c.bytes, chunk);
            ASSERT_TRUE(got) << got.error().message;
            EXPECT_EQ(*got, c.want);
        }
    }
}

TEST(TextDecoder, BytesThatAreNotTextStopItWithTheLine) {
    struct Case {
        const char* name;
        TextEncoding encoding;
        std::string bytes;
        const char* want;
    } cases[] = {
        {"GBK bytes read as UTF-8", TextEncoding::kUtf8, "a\nb\n" + kGbkChinese,
         "第 3 行不是有效的 UTF-8 文本"},
        {"UTF-8 ending inside a character", TextEncoding::kUtf8, "a\n\xE4\xB8",
         "第 2 行不是有效的 UTF-8 文本"},
        {"odd UTF-16 byte at the end", TextEncoding::kUtf16Le, std::string("a\0\n\0b", 5),
         "第 2 行不是有效的 UTF-16 文本"},
        {"lone UTF-16 surrogate", TextEncoding::kUtf16Le, std::string("\x00\xDC", 2),
         "第 1 行不是有效的 UTF-16 文本"},
        {"GBK lead byte without its second byte", TextEncoding::kGbk, "a\n\xD6",
         "第 2 行不是有效的 GBK 文本"},
        {"GBK lead byte before a line feed", TextEncoding::kGbk, "\xD6\n",
         "第 1 行不是有效的 GBK 文本"},
    };
    for (const Case& c : cases) {
        // Byte by byte and all at once must agree on the line number.
        for (const std::size_t chunk : {std::size_t{1}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(chunk));
            const auto got = Decode(c.encoding, c.bytes, chunk);
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().message, c.want);
        }
    }
}

base::Result<std::string> Encode(model::OutputEncoding encoding, std::string_view text,
                                 std::size_t chunk) {
    model::StringSink file;
    model::EncodingSink sink(encoding, file);
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        if (auto written = sink.Write(text.substr(at, chunk)); !written) {
            return std::unexpected(written.error());
        }
    }
    // When no text was written, Finish is what writes the BOM for kUtf8Bom.
    if (auto done = sink.Finish(); !done) return std::unexpected(done.error());
    return file.Text();
}

TEST(EncodingSink, WritesBomUtf8OrGbkWhateverTheWritesSplit) {
    struct Case {
        model::OutputEncoding encoding;
        std::string text;
        std::string want;
    } cases[] = {
        {model::OutputEncoding::kUtf8Bom, "中文,a", "\xEF\xBB\xBF中文,a"},
        {model::OutputEncoding::kUtf8Bom, "", "\xEF\xBB\xBF"},
        {model::OutputEncoding::kUtf8, "中文,a", "中文,a"},
        {model::OutputEncoding::kGbk, "张三,18\r\n中文", "\xD5\xC5\xC8\xFD,18\r\n" + kGbkChinese},
    };
    for (const Case& c : cases) {
        // max with 1 lets the empty text run once.
        for (std::size_t chunk = 1; chunk <= std::max<std::size_t>(c.text.size(), 1); ++chunk) {
            SCOPED_TRACE(c.want + " in chunks of " + std::to_string(chunk));
            const auto got = Encode(c.encoding, c.text, chunk);
            ASSERT_TRUE(got) << got.error().message;
            EXPECT_EQ(*got, c.want);
        }
    }
}

TEST(EncodingSink, GbkRefusesACharacterItCannotEncodeRatherThanWriteAQuestionMark) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{64}}) {
        // A piece size of 64 is longer than the text, so this covers one write as well as many.
        const auto got = Encode(model::OutputEncoding::kGbk, "中文😀?", chunk);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message, "有 GBK 无法表示的字符：😀");
    }
}

// Count counts characters, not texts: the second case finds two 😀 and one 👍, for 3, and First is
// the earliest, 😀. € fits GBK, so the first case finds none and First is empty.
TEST(GbkCheck, CountsWhatGbkCannotEncodeAndNamesTheFirst) {
    struct Case {
        std::vector<std::string> texts;
        std::uint64_t count;
        std::string first;
    } cases[] = {
        {{"张三（一班）", "abc?", "€"}, 0, ""},
        {{"中文", "好😀", "👍", "a😀"}, 3, "😀"},
        {{"a\xFF"
          "b",
          "😀"},
         2,
         "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[1]);
        model::GbkCheck check;
        for (const std::string& text : c.texts) check.Add(text);
        EXPECT_EQ(check.Count(), c.count);
        EXPECT_EQ(check.First(), c.first);
    }
}

}  // namespace
