/*
 * Checks the UTF-8 helpers: trimming and counting by code point, and decoding that carries on past
 * malformed bytes.
 */
#include "foundation/Text.h"

#include <gtest/gtest.h>

using namespace Quorvane::Foundation;

TEST(Text, TrimmedLengthCountsCodePoints) {
    struct Case {
        const char* text;
        size_t length;
    } cases[] = {
        {"  ab  ", 2},
        {"şifre1", 6},
        {"\u00A0\u00A0ğüş\u00A0", 3}, // Turkish letters padded with non-breaking spaces
        {"\u3000\t\n", 0},
        {"", 0},
        {"a b", 3}, // inner spaces stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimmedLength(c.text), c.length) << c.text;
    }
    EXPECT_EQ(TrimUnicode("\u2003 İstanbul \u202F"), "İstanbul");
}

TEST(Text, MalformedBytesCountOnceEach) {
    EXPECT_EQ(CodePointCount("\xC3"), 1u);         // truncated sequence
    EXPECT_EQ(CodePointCount("\xE0\x80\xAF"), 3u); // overlong form
    EXPECT_EQ(CodePointCount("\xED\xA0\x80"), 3u); // surrogate
    // The bad byte becomes U+FFFD and the letter after it survives. The literal is split because
    // the a would otherwise be read as part of the hex escape.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a"),
              (std::vector<char32_t>{0xFFFD, 'a'}));
}

TEST(Text, EncodeRoundTrips) {
    const std::string text = "Çğİıöşü €𝄞";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    std::string out;
    // 0x110000 is one past the last Unicode code point, so U+FFFD is written in its place.
    AppendUtf8(out, 0x110000);
    EXPECT_EQ(out, "\uFFFD");
}
