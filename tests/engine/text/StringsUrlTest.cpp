/*
 * Checks the text helpers and the URL escaping with small tables of inputs and expected results.
 * The tests share no state, so their order does not matter. Some helpers are checked as pairs:
 * Join puts back what Split took apart, and UrlDecode turns the output of UrlEncode back into the
 * source bytes. Decoding does not repair text, so bytes that are not UTF-8 go through
 * MakeValidUtf8 when valid text is wanted.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Strings.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"

using namespace engine;

namespace {

TEST(Trim, RemovesAsciiWhiteSpaceOnly) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    // Vertical tab and form feed count as white space too.
    EXPECT_EQ(Trim("\v\f x"), "x");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("\u3000x\u3000"), "\u3000x\u3000");  // ideographic space is not ASCII
    EXPECT_EQ(TrimStart("  a  "), "a  ");
    EXPECT_EQ(TrimEnd("  a  "), "  a");
}

TEST(Split, KeepsEmptyParts) {
    using Parts = std::vector<std::string>;
    struct Case {
        std::string text;
        std::string separator;
        Parts expected;
    };
    // A text with n separators gives n + 1 parts, so the empty text gives one empty part and not
    // an empty list. An empty separator leaves the text in one piece. The search runs left to
    // right: in "a:::b" the first two colons are the separator and the third belongs to the next
    // part.
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"a:::b", "::", {"a", ":b"}},
        {"\u4E2D|\u6587", "|", {"\u4E2D", "\u6587"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.text, c.separator), c.expected) << c.text << " by " << c.separator;
        // The round trip depends on the empty parts: without the middle one, "a,,b" would come
        // back as "a,b".
        EXPECT_EQ(Join(c.expected, c.separator), c.text);  // Join undoes Split
    }
}

TEST(Join, PutsSeparatorBetweenParts) {
    const std::vector<std::string> parts = {"a", "", "b"};
    EXPECT_EQ(Join(parts, "-"), "a--b");
    EXPECT_EQ(Join(std::vector<std::string>{}, "-"), "");
    EXPECT_EQ(Join(std::vector<std::string>{"x"}, "-"), "x");
    const std::vector<std::string_view> views = {"1", "2", "3"};
    EXPECT_EQ(Join(views, ", "), "1, 2, 3");
}

TEST(Concat, JoinsThePartsInOrder) {
    const std::string owned = "owned";
    EXPECT_EQ(Concat({}), "");
    // The result of std::to_string(3) is a temporary that lives to the end of this statement, so a
    // view of it still holds while Concat reads it.
    EXPECT_EQ(Concat({"(", std::to_string(3), ", ", owned, ")"}), "(3, owned)");
    EXPECT_EQ(Concat({"", "a", ""}), "a");
    // Embedded zero bytes are text like any other.
    EXPECT_EQ(Concat({std::string_view("a\0b", 3), "c"}), std::string("a\0bc", 4));
}

TEST(Replace, ReplacesEveryOccurrenceOnce) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // An empty search text changes nothing; taken literally it would match at every position.
    const Case cases[] = {
        {"a.b.c", ".", "/", "a/b/c"},
        {"aaa", "aa", "b", "ba"},   // non-overlapping, left to right
        {"aa", "a", "aa", "aaaa"},  // the replacement is not searched again
        {"abc", "", "x", "abc"},
        {"abc", "abc", "", ""},
        {"abc", "d", "x", "abc"},
        {"{0}%", "{0}", "50", "50%"},
        {"\u4E2D\u6587\u4E2D", "\u4E2D", "z", "z\u6587z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(StringTests, PrefixSuffixAndContains) {
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
    EXPECT_FALSE(StartsWith("abc", "b"));
    EXPECT_TRUE(EndsWith("abc", "bc"));
    EXPECT_FALSE(EndsWith("abc", "ab"));
    // The suffix is longer than the text, so lengths have to be compared first: 1 - 3 in unsigned
    // arithmetic would wrap to a huge start position.
    EXPECT_FALSE(EndsWith("c", "abc"));
    EXPECT_TRUE(Contains("abc", "b"));
    EXPECT_FALSE(Contains("abc", "d"));
}

TEST(CaseMapping, TouchesAsciiLettersOnly) {
    // In UTF-8 the bytes of a non-ASCII character are 0x80 or above, so they cannot be mistaken
    // for letters.
    EXPECT_EQ(ToLowerAscii("AbC-Z09\u00C4\u4E2D"), "abc-z09\u00C4\u4E2D");
    EXPECT_EQ(ToUpperAscii("aBc-z09\u00E4\u4E2D"), "ABC-Z09\u00E4\u4E2D");
    EXPECT_EQ(ToLowerAscii("@[`{"), "@[`{");  // neighbours of the letter ranges
    EXPECT_EQ(ToUpperAscii("@[`{"), "@[`{");
}

TEST(UrlEncode, KeepsTheSafeSetAndUsesLowercaseHex) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // A space becomes + and a real plus becomes %2b, which keeps the two apart when decoding.
    // Characters outside ASCII are escaped byte by byte, so one of three bytes gives three
    // escapes. A byte that is not valid UTF-8, such as FF, is escaped like the others.
    const Case cases[] = {
        {"", ""},
        {"abcXYZ0189", "abcXYZ0189"},
        {"-_.!*()", "-_.!*()"},
        {" ", "+"},
        {"a b&c=d", "a+b%26c%3dd"},
        {"~", "%7e"},
        {"/?#[]@$',;:+%\"<>\\^`{|}",
         "%2f%3f%23%5b%5d%40%24%27%2c%3b%3a%2b%25%22%3c%3e%5c%5e%60%7b%7c%7d"},
        {"\n\t", "%0a%09"},
        {std::string("\0", 1), "%00"},
        {"\u4E2D\u6587", "%e4%b8%ad%e6%96%87"},
        {"\U0001F600", "%f0%9f%98%80"},
        {"\xFF", "%ff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded);
        EXPECT_EQ(UrlDecode(c.encoded), c.text);
    }
}

TEST(UrlDecode, DecodesEscapesAndLeavesBadOnes) {
    struct Case {
        std::string encoded;
        std::string text;
    };
    // An escape needs two hex digits after the percent sign; otherwise the sign is kept and
    // reading goes on with the next character. In "%%41" the first sign is followed by "%4", so it
    // stays, and the second one then decodes to A.
    const Case cases[] = {
        {"a+b", "a b"},
        {"%E4%B8%AD", "\u4E2D"},  // uppercase hex too
        {"%e4%B8%aD", "\u4E2D"},
        {"%20", " "},
        {"%2B", "+"},
        {"%", "%"},
        {"%4", "%4"},
        {"100%", "100%"},
        {"%zz", "%zz"},
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"%41%", "A%"},
        {"%41%4", "A%4"},
        {"a%2", "a%2"},
        {"%u4e2d", "%u4e2d"},
        {"\u4E2D", "\u4E2D"},  // raw UTF-8 passes through
    };
    for (const Case& c : cases) EXPECT_EQ(UrlDecode(c.encoded), c.text) << c.encoded;
}

TEST(UrlEncode, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and the
    // loop would not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string encoded = UrlEncode(all);
    for (char c : encoded) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') ||
                             std::string_view("-_.!*()+%").find(c) != std::string_view::npos;
        EXPECT_TRUE(allowed) << "unexpected '" << c << "' in the encoded text";
    }
    EXPECT_EQ(UrlDecode(encoded), all);
    // An escape of bad UTF-8 gives the bytes back; repairing them is the caller's choice.
    EXPECT_EQ(MakeValidUtf8(UrlDecode("a%ff")), "a\uFFFD");
}

}  // namespace
