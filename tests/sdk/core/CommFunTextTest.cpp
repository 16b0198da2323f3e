#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/text/Utf.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;
using vantrel::ConfigRecords;
using vantrel::TextEncoding;

class CommFunText : public sdk_test::SdkCoreFixture {};

TEST_F(CommFunText, Base64BothWays) {
    struct Case {
        TextEncoding encoding;
        const char* text;
        const char* base64;
    };
    const Case cases[] = {
        {TextEncoding::UTF8, "红包", "57qi5YyF"},
        {TextEncoding::UTF8, "abc", "YWJj"},
        {TextEncoding::UTF8, "", ""},
        {TextEncoding::Unicode, "ab", "YQBiAA=="},
        {TextEncoding::Unicode, "元", "Q1E="},
        {TextEncoding::ASCII, "ok", "b2s="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommFun::Base64Encode(c.encoding, c.text), c.base64);
        EXPECT_EQ(CommFun::Base64Decode(c.encoding, c.base64), c.text);
    }
    EXPECT_EQ(CommFun::Base64Encode("红包"), "57qi5YyF");
    EXPECT_EQ(CommFun::Base64Decode("57qi5YyF"), "红包");
    // ASCII has no other characters.
    EXPECT_EQ(CommFun::Base64Decode(TextEncoding::ASCII,
                                    CommFun::Base64Encode(TextEncoding::ASCII, "a元😀b")),
              "a??b");
}

TEST_F(CommFunText, Base64DecodeFallsBackToTheInput) {
    const char* cases[] = {
        "not base64!",  // not the alphabet
        "abc",          // incomplete group
        "abcd",         // decodes, but to bytes that are not UTF-8
        "红包",        "",
    };
    for (const char* text : cases) EXPECT_EQ(CommFun::Base64Decode(text), text) << text;
    // Odd byte count is no UTF-16 text.
    EXPECT_EQ(CommFun::Base64Decode(TextEncoding::Unicode, "YWJj"), "YWJj");
}

TEST_F(CommFunText, ScramblerRoundTrips) {
    const std::string texts[] = {"红包", "提现成功!", "a",
                                 "",     "含😀表情",   std::string("\x7f\x01", 2)};
    // Keys whose XOR turns UTF-8 lead and continuation bytes into invalid sequences too.
    const int keys[] = {109, 0x80, 0xC0, 0xFF, 0x1FF6D /* only the low byte counts */, 0};
    for (int key : keys) {
        for (const std::string& t : texts) {
            SCOPED_TRACE(std::to_string(key) + " " + t);
            const std::string scrambled = CommFun::EncodeStr(t, key);
            EXPECT_TRUE(engine::IsValidUtf8(scrambled));
            if (!t.empty() && (key & 0xFF) != 0) {
                EXPECT_NE(scrambled, engine::Base64Encode(t));
            }
            EXPECT_EQ(CommFun::DecodeStr(scrambled, key), t);
        }
    }
    EXPECT_EQ(CommFun::EncodeStr("ab", 0x1FF6D), CommFun::EncodeStr("ab", 0x6D));
}

TEST_F(CommFunText, DescramblerInputs) {
    const int key = 0x21;
    EXPECT_EQ(CommFun::DecodeStr("", key), "");
    // A text that is not Base64 is taken as its own bytes: only XOR-scrambled.
    const std::string onlyXored = engine::XorBytes("hello!", key);
    ASSERT_FALSE(engine::Base64Decode(onlyXored).has_value());
    EXPECT_EQ(CommFun::DecodeStr(onlyXored, key), "hello!");
    // A wrong key that leaves invalid UTF-8 gives an empty text and a log line.
    ClearLog();
    EXPECT_EQ(CommFun::DecodeStr(CommFun::EncodeStr("红包", 0x5A), 0x21), "");
    EXPECT_TRUE(Logged("DecodeStr"));
}

TEST_F(CommFunText, EncyptXorsInPlace) {
    std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xF0, 0xFF};
    CommFun::Encypt(bytes, 0x10F);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x0F, 0x00, 0xFF, 0xF0}));
    // The default key is the build setting.
    UseSettings({{"EncyptKey", 0x33}});
    std::vector<std::uint8_t> data = {1, 2, 3};
    CommFun::Encypt(data);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1 ^ 0x33, 2 ^ 0x33, 3 ^ 0x33}));
    CommFun::Encypt(data);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
    CommFun::Encypt({});  // nothing to do
}

TEST_F(CommFunText, UrlDecoding) {
    EXPECT_EQ(CommFun::UrlDeCode("a+b%20c%e7%BA%A2"), "a b c红");
    EXPECT_EQ(CommFun::UrlDeCode("100%"), "100%");
    EXPECT_EQ(CommFun::UrlDeCode("%ff"), "\xEF\xBF\xBD");  // bad UTF-8 shows as U+FFFD
    EXPECT_EQ(CommFun::UrlDeCode("a%00b%00", TextEncoding::Unicode), "ab");
}

TEST_F(CommFunText, MapToOneLine) {
    struct Case {
        StringMap map;
        const char* line;
    };
    const Case cases[] = {
        {{{"b", "2"}, {"a", "1"}, {"c", ""}}, "a=1,b=2"},
        {{{"c", ""}}, ""},
        {{}, ""},
        {{{"", "x"}, {"k", "v"}}, "k=v"},
        // Case-blind order, lower case first on a tie.
        {{{"Zeta", "1"}, {"alpha", "2"}, {"Beta", "3"}}, "alpha=2,Beta=3,Zeta=1"},
        {{{"B", "1"}, {"b", "2"}, {"a", "3"}}, "a=3,b=2,B=1"},
        // Symbols before digits before letters; a prefix first.
        {{{"id", "1"}, {"_id", "2"}, {"1id", "3"}, {"i", "4"}}, "_id=2,1id=3,i=4,id=1"},
        {{{"UserId", "u"}, {"ErrMsg", "Code:1|Msg:x"}}, "ErrMsg=Code:1|Msg:x,UserId=u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommFun::ParseToString(c.map), c.line);
    }
    EXPECT_TRUE(CommFun::KeyOrderLess("a", "B"));
    EXPECT_FALSE(CommFun::KeyOrderLess("B", "a"));
    EXPECT_FALSE(CommFun::KeyOrderLess("a", "a"));
    EXPECT_TRUE(CommFun::KeyOrderLess("z", "é"));
}

TEST_F(CommFunText, ConfigurationRecordLists) {
    EXPECT_FALSE(CommFun::ParseConfig("", false).has_value());
    EXPECT_FALSE(CommFun::ParseConfig("", true).has_value());
    ASSERT_TRUE(CommFun::ParseConfig(";;", false).has_value());
    EXPECT_TRUE(CommFun::ParseConfig(";;", false)->empty());

    const std::string text = "1,a;;3,b;1,c";
    EXPECT_EQ(CommFun::ParseConfig(text, false),
              (ConfigRecords{{0, {"1", "a"}}, {2, {"3", "b"}}, {3, {"1", "c"}}}));
    EXPECT_EQ(CommFun::ParseConfig(text, true), (ConfigRecords{{1, {"1", "a"}}, {3, {"3", "b"}}}));
    // A first field that is no number keys as 0; the first such item wins.
    EXPECT_EQ(CommFun::ParseConfig("x,1;y,2;5", true),
              (ConfigRecords{{0, {"x", "1"}}, {5, {"5"}}}));
    // Empty fields stay.
    EXPECT_EQ(CommFun::ParseConfig("1,,2,", false), (ConfigRecords{{0, {"1", "", "2", ""}}}));
}

TEST_F(CommFunText, ExchangeIndex) {
    std::vector<std::string> ary = {"a", "b", "c"};
    CommFun::ExchangeIndex(ary, 0, 2);
    EXPECT_EQ(ary, (std::vector<std::string>{"c", "b", "a"}));
    CommFun::ExchangeIndex(ary, 1, 1);
    EXPECT_EQ(ary, (std::vector<std::string>{"c", "b", "a"}));
    CommFun::ExchangeIndex(ary, 0, 3);
    CommFun::ExchangeIndex(ary, -1, 0);
    EXPECT_EQ(ary, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(CountLogged("ExchangeIndex"), 2);
}

}  // namespace
