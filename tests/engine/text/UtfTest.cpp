/*
 * Checks the conversions between UTF-8 and UTF-16 and the functions that measure, cut and search
 * UTF-8 text by UTF-16 positions. One mixed string with characters of one, three and four bytes
 * serves several tests, because its byte offsets, character counts and UTF-16 positions all
 * differ. Malformed input is expected to behave as if it had been repaired with U+FFFD first,
 * whether it is converted, measured or cut. Positions outside the text are clamped, and a
 * surrogate pair is not split.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/text/Utf.h"

using namespace engine;

namespace {

// "a", U+4E2D, U+1F600 (a surrogate pair in UTF-16), "b": units a=0, 中=1, 😀=2..3, b=4.
const std::string kMixed = "a\u4E2D\U0001F600b";
const std::string kFffd = "\uFFFD";

TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(Utf16Length(""), 0);
    EXPECT_EQ(Utf16Length("abc"), 3);
    EXPECT_EQ(Utf16Length("\u4E2D\u6587"), 2);  // 6 bytes, 2 units
    EXPECT_EQ(Utf16Length("\U0001F600"), 2);    // 4 bytes, a surrogate pair
    EXPECT_EQ(Utf16Length(kMixed), 5);
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(Utf16Length(std::string("a\0b", 3)), 3);
}

TEST(Utf16, ConvertsBothWays) {
    const std::u16string wide = ToUtf16(kMixed);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], char16_t(0x4E2D));
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten bits, 0x200, to 0xDE00 less 0x200, which gives D83D and DE00.
    EXPECT_EQ(wide[2], char16_t(0xD83D));
    EXPECT_EQ(wide[3], char16_t(0xDE00));
    EXPECT_EQ(wide[4], u'b');
    EXPECT_EQ(FromUtf16(wide), kMixed);
    EXPECT_EQ(FromUtf16(u"\u00E9\u20AC\U0010FFFF"), "\u00E9\u20AC\U0010FFFF");
    EXPECT_EQ(ToUtf16(""), u"");
}

TEST(Utf16, LoneSurrogatesBecomeReplacement) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // A half without its partner is replaced alone and does not consume its neighbour: in D83D
    // D83D DE00 the first unit is lost, while the second still forms a pair with the third.
    const Case cases[] = {
        {std::u16string(1, char16_t(0xD83D)), kFffd},
        {std::u16string{char16_t(0xDE00), u'a'}, kFffd + "a"},
        {std::u16string{u'x', char16_t(0xD83D)}, "x" + kFffd},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, kFffd + kFffd},  // reversed pair
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         kFffd + "\U0001F600"},
    };
    for (const Case& c : cases) {
        const std::string out = FromUtf16(c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(IsValidUtf8(out));
    }
}

TEST(Utf8, MalformedInputReadsAsReplacement) {
    struct Case {
        std::string in;
        std::string repaired;  // one U+FFFD per maximal invalid subpart
    };
    // E0 must be followed by A0 to BF, so in E0 80 AF the sequence breaks at once and each byte
    // counts separately. F0 9F 98 is a proper start that merely ends too early, so it counts once.
    // Some literals are split in two because "a" is a hex digit and would be read as part of the
    // escape before it.
    const Case cases[] = {
        {"\x80", kFffd},
        {"\xFF", kFffd},
        {"a\xC3", "a" + kFffd},                               // truncated 2-byte sequence
        {"\xC0\xAF", kFffd + kFffd},                          // overlong '/'
        {"\xE0\x80\xAF", kFffd + kFffd + kFffd},              // overlong 3-byte
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // encoded surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
        {"\xF0\x9F\x98", kFffd},                              // truncated emoji: one subpart
        {"\xF0\x9F\x98"
         "a",
         kFffd + "a"},
        {"\xE4\xB8"
         "a\xE4\xB8\xAD",
         kFffd + "a\u4E2D"},
        {"\xF5\x80", kFffd + kFffd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FALSE(IsValidUtf8(c.in));
        EXPECT_EQ(MakeValidUtf8(c.in), c.repaired);
        // Going through UTF-16 has to repair the text in the same way as MakeValidUtf8.
        EXPECT_EQ(FromUtf16(ToUtf16(c.in)), c.repaired);
        // The length of bad text is that of its repaired form, so positions fit either one.
        EXPECT_EQ(Utf16Length(c.in), Utf16Length(c.repaired));
    }
}

TEST(Utf8, ValidInputIsKept) {
    // The last text holds the first characters that need three and four bytes, U+0800 and U+10000,
    // and the highest code point.
    for (const std::string& s : {std::string(), std::string("plain"), kMixed,
                                 std::string("\u00DF\u0800\uFFFF\U00010000\U0010FFFF")}) {
        EXPECT_TRUE(IsValidUtf8(s));
        EXPECT_EQ(MakeValidUtf8(s), s);
    }
}

TEST(Utf8, AppendRejectsNonCharacters) {
    std::string out;
    AppendUtf8(out, 0x41);
    // A surrogate and a value just past U+10FFFF each add U+FFFD instead of being dropped or
    // encoded as they are.
    AppendUtf8(out, 0xD800);
    AppendUtf8(out, 0x110000);
    AppendUtf8(out, 0x1F600);
    EXPECT_EQ(out, "A" + kFffd + kFffd + "\U0001F600");
}

TEST(Utf16Substr, ClampsAndKeepsPairsWhole) {
    struct Case {
        int start;
        int length;
        std::string expected;
    };
    // The range is clipped to the text, then an end inside the pair moves back and a start inside
    // it moves forward. For {3, 2} the range [3, 5) becomes [4, 5), which is "b"; for {3, 1}
    // nothing is left. INT_MAX + INT_MAX does not fit an int, so the end cannot be computed by
    // plain int addition.
    const Case cases[] = {
        {0, 5, kMixed},
        {0, 100, kMixed},
        {1, 1, "\u4E2D"},
        {2, 2, "\U0001F600"},
        {1, 3, "\u4E2D\U0001F600"},
        {2, 1, ""},        // only the first half of the pair
        {1, 2, "\u4E2D"},  // end cuts the pair
        {3, 2, "b"},       // start inside the pair
        {3, 1, ""},
        {-3, 5, "a\u4E2D"},  // the range [-3, 2) meets the text in [0, 2)
        {-1, 100, kMixed},
        {4, 1, "b"},
        {5, 3, ""},
        {4, 0, ""},
        {0, -1, ""},
        {INT_MAX, INT_MAX, ""},
        {INT_MIN, INT_MAX, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.length);
        EXPECT_EQ(Utf16Substr(kMixed, c.start, c.length), c.expected);
    }
    // Without a length the result runs to the end of the text.
    EXPECT_EQ(Utf16Substr(kMixed, 2), "\U0001F600b");
    EXPECT_EQ(Utf16Substr(kMixed, 3), "b");
    EXPECT_EQ(Utf16Substr(kMixed, -7), kMixed);
    EXPECT_EQ(Utf16Substr(kMixed, 9), "");
    EXPECT_EQ(Utf16Substr("", 0, 3), "");
}

TEST(Utf16Substr, ResultIsValidEvenForBadInput) {
    // The literal is split because "b" would otherwise be read as a further hex digit of the
    // escape. FF is one bad part and the truncated E4 B8 another, so the text measures four units.
    const std::string bad =
        "a\xFF\xE4\xB8"
        "b";  // a, FFFD, FFFD, b
    EXPECT_EQ(Utf16Substr(bad, 1, 1), kFffd);
    EXPECT_EQ(Utf16Substr(bad, 1, 3), kFffd + kFffd + "b");
    EXPECT_TRUE(IsValidUtf8(Utf16Substr(bad, 0, 10)));
}

TEST(Utf16IndexOf, FindsUtf16Positions) {
    // a=0, 中=1, 😀=2..3, b=4, 中=5
    const std::string hay = kMixed + "\u4E2D";
    struct Case {
        std::string needle;
        int from;
        int expected;
    };
    // A negative start counts as 0. An empty needle is found at the start position itself, up to
    // and including the end at 6, but not beyond it.
    const Case cases[] = {
        {"\u4E2D", 0, 1},
        {"\u4E2D", 1, 1},
        {"\u4E2D", 2, 5},
        {"\u4E2D", -5, 1},
        {"\u4E2D", 6, -1},
        {"b", 0, 4},
        {"\U0001F600", 0, 2},
        {"\U0001F600", 3, -1},  // a start inside the pair skips it
        {"\U0001F600b", 0, 2},
        {"b\u4E2D", 0, 4},
        {"x", 0, -1},
        {hay + "!", 0, -1},
        {"", 3, 3},
        {"", 6, 6},
        {"", 7, -1},
        {"", -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.needle << " from " << c.from);
        EXPECT_EQ(Utf16IndexOf(hay, c.needle, c.from), c.expected);
    }
    EXPECT_EQ(Utf16IndexOf("", "", 0), 0);
    EXPECT_EQ(Utf16IndexOf("", "a", 0), -1);
    EXPECT_EQ(Utf16IndexOf("abc", "c"), 2);
}

}  // namespace
