#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "framework/MyDebug.h"
#include "framework/jsonValue.h"

namespace {

using Strings = std::vector<std::string>;
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// ---------------------------------------------------------------------------- brackets

TEST(CommonFunctionBrackets, ClosingBracketRules) {
    struct Case {
        std::string text;
        int mid;  // FindMidRight
    };
    const Case cases[] = {
        {"]a[b]", -1},    // the first "]" is the first character
        {"[a[b]c]d", 6},  // matches the first "["
        {"[a", -1},      {"", -1},
        {"[]", 1},       {"[[]", -1},  // unbalanced: the walk ends without depth 0
        {"x[a]]", 3},    {"a]", 1},    // a "]" before any "[" ends the walk
        {"[中😀]", 4},                  // positions in UTF-16 units: the emoji counts two
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::FindMidRight(c.text), c.mid) << c.text;
        EXPECT_EQ(Commonfun::FindMidRight(c.text), c.mid) << c.text;
        std::string braces = c.text;
        for (char& ch : braces) ch = ch == '[' ? '{' : ch == ']' ? '}' : ch;
        EXPECT_EQ(CommonFunction::FindBigRight(braces), c.mid) << braces;
    }
}

TEST(CommonFunctionBrackets, FirstOpeningBracketInUtf16Units) {
    EXPECT_EQ(CommonFunction::FindMidLeft("中😀["), 3);
    EXPECT_EQ(CommonFunction::FindMidLeft("ab"), -1);
    EXPECT_EQ(Commonfun::FindBigLeft("x{"), 1);
    EXPECT_EQ(Commonfun::FindBigLeft("😀😀{"), 4);
    EXPECT_EQ(CommonFunction::FindBigLeft(""), -1);
}

TEST(CommonFunctionBraceGroups, StringApBracketsReadsTopLevelGroups) {
    struct Case {
        std::string text;
        Strings groups;
    };
    const Case cases[] = {
        {"{a}{b{c}}x", {"a", "b{c}"}},
        {"{}{a}", {}},  // an empty group ends the reading
        {"{a}{}{b}", {"a"}},
        {"ab}c", {"ab"}},  // no "{": the text before the "}" is a group
        {"", {}},
        {"{a", {}},
        {"{a}}{b}", {"a"}},  // the rest "}{b}" starts with its first "}"
        {"{中},{😀}", {"中", "😀"}},
        {"x{a,b}y{c}", {"a,b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::StringApBrackets(c.text), c.groups) << c.text;
        EXPECT_EQ(Commonfun::StringApBrackets(c.text), c.groups) << c.text;
    }
}

TEST(CommonFunctionBraceGroups, StringApBrackets2ReadsInsideTheFirstGroup) {
    EXPECT_EQ(CommonFunction::StringApBrackets2("{{a},{b}}"), (Strings{"a", "b"}));
    EXPECT_EQ(CommonFunction::StringApBrackets2("x{{a}}{b}"), Strings{"a"});
    EXPECT_EQ(Commonfun::StringApBrackets2("{}"), Strings{});
    EXPECT_EQ(Commonfun::StringApBrackets2("{{a}"), Strings{});  // never closed
    EXPECT_EQ(Commonfun::StringApBrackets2("no group"), Strings{});
    EXPECT_EQ(Commonfun::StringApBrackets2("a}{b}"), Strings{});
}

TEST(CommonFunctionTagGroups, ResolveStringToListAndRef) {
    struct Case {
        std::string text;
        std::string left;
        std::string right;
        Strings groups;
        std::string rest;
    };
    const Case cases[] = {
        {"<a><b>", "<", ">", {"a", "b"}, ""},
        {"<a>tail", "<", ">", {"a"}, "tail"},
        {"", "<", ">", {}, ""},
        {"no tags", "<", ">", {}, "no tags"},
        {"<>x", "<", ">", {}, "<>x"},      // an empty group ends the reading
        {"<a", "<", ">", {}, "<a"},        // no right tag
        {"a><b>", "<", ">", {}, "a><b>"},  // the first right tag stands before the left one
        {"ab>c", "<", ">", {"ab"}, "c"},   // no left tag: from the start
        {"【甲】【乙】尾", "【", "】", {"甲", "乙"}, "尾"},
        // Tags count as one unit wide: a longer left tag leaves its tail in the group, and an
        // emoji tag (two units) leaves half a character, which reads as U+FFFD.
        {"<<a>", "<<", ">", {"<a"}, ""},
        {"😀ab>", "😀", ">", {kReplacement + "ab"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::ResolveStringToList(c.text, c.left, c.right), c.groups) << c.text;
        std::string rest = "untouched";
        EXPECT_EQ(Commonfun::ResolveStringToListRef(c.text, rest, c.left, c.right), c.groups)
            << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// ---------------------------------------------------------------------------- JSON-like

TEST(CommonFunctionJsonLike, FlatReaderSkipsListsAndKeepsValuesRaw) {
    struct Case {
        std::string text;
        StringMap expected;
    };
    const Case cases[] = {
        {"{a:1,b:[2,3],c:4}", {{"a", "1"}, {"c", "4}"}}},
        {"{\"a\":\"x\"}", {{"a", "\"x\"}"}}},
        {"{ \"a\" : \" x \" , \"b\":2}", {{"a", " \" x \" "}, {"b", "2}"}}},
        {"{a:1,a:2}", {{"a", "2}"}}},
        {"{a:[1,[2]],b:5}", {{"b", "5}"}}},
        {"{名:甲,值:乙}", {{"名", "甲"}, {"值", "乙}"}}},
        {"", {}},
        {"no colon", {}},
        {":x", {}},
        // Malformed: an unclosed list swallows the rest; a comma before the colon.
        {"{a:[1,2,b:3}", {}},
        {"x,a:1", {{"x,a", "1"}}},
        {"xyz,a:1,b:2", {{"xyz,a", ""}, {"a", "1"}, {"b", "2"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::JsonStringToDictionary(c.text), c.expected) << c.text;
        EXPECT_EQ(Commonfun::JsonStringToDictionary(c.text), c.expected) << c.text;
    }
}

TEST(CommonFunctionJsonLike, ListAwareReaderFlagsLists) {
    struct Case {
        std::string text;
        StringMap values;
        OrderedMap<bool> flags;
    };
    const Case cases[] = {
        {"{a:1,b:[2,3],c:4}",
         {{"a", "1"}, {"b", "[2,3],"}, {"c", "4}"}},
         {{"a", false}, {"b", true}, {"c", false}}},
        // Quotes become blanks; the list keeps the one character behind its "]".
        {"{\"a\":\"x\",\"l\":[\"p\",\"q\"]}",
         {{"a", " x "}, {"l", "[ p , q ]}"}},
         {{"a", false}, {"l", true}}},
        {"{a: [1]}", {{"a", " [1]}"}}, {{"a", false}}},  // "[" not right after the colon
        {"{b:[]}", {{"b", "[]}"}}, {{"b", true}}},
        {"{a:[1,2}", {{"a", "[1,2}"}}, {{"a", true}}},  // never closed: the rest
        {"{k:[[1],[2]],z:0}", {{"k", "[[1],[2]],"}, {"z", "0}"}}, {{"k", true}, {"z", false}}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        OrderedMap<bool> flags;
        flags.Set("preset", true);  // the caller's keys are never cleared
        EXPECT_EQ(CommonFunction::JsonStringToDictionaryAll(c.text, flags), c.values) << c.text;
        EXPECT_TRUE(flags.GetValueOr("preset", false));
        for (const auto& [key, isList] : c.flags) {
            ASSERT_NE(flags.Find(key), nullptr) << c.text << " " << key;
            EXPECT_EQ(*flags.Find(key), isList) << c.text << " " << key;
        }
        EXPECT_EQ(flags.size(), c.flags.size() + 1) << c.text;
    }
}

TEST(CommonFunctionJsonLike, ResolveJsonBuildsTheTree) {
    const auto pair = CommonFunction::ResolveJson("{a:1},{b:2}");
    ASSERT_EQ(pair->m_listjson.size(), 2u);
    EXPECT_TRUE(pair->m_value.empty());
    EXPECT_TRUE(pair->m_dicJson.empty());
    EXPECT_EQ(pair->m_listjson[0]->m_value, (StringMap{{"a", "1"}}));
    EXPECT_EQ(pair->m_listjson[1]->m_value, (StringMap{{"b", "2"}}));

    const auto emptyList = Commonfun::ResolveJson("{a:1,b:[]}");
    EXPECT_EQ(emptyList->m_value, (StringMap{{"a", "1"}}));
    EXPECT_TRUE(emptyList->m_dicJson.empty());
    EXPECT_TRUE(emptyList->m_listjson.empty());

    const auto nested = CommonFunction::ResolveJson("{a:1,l:[{x:1},{y:2}]}");
    EXPECT_EQ(nested->m_value, (StringMap{{"a", "1"}}));
    const auto* list = nested->m_dicJson.Find("l");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ((*list)->m_listjson.size(), 2u);
    EXPECT_EQ((*list)->m_listjson[0]->m_value, (StringMap{{"x", "1"}}));
    EXPECT_EQ((*list)->m_listjson[1]->m_value, (StringMap{{"y", "2"}}));

    const auto broken = CommonFunction::ResolveJson("{a:[1,2");
    EXPECT_TRUE(broken->m_dicJson.empty());  // a list never closed gives no node
}

// ---------------------------------------------------------------------------- key=value

class CommonFunctionKeyValue : public ::testing::Test {
  protected:
    void SetUp() override {
        MyDebug::SetEnabled(true);
        previous_ = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink(std::move(previous_));
        MyDebug::ResetToBuildDefault();
    }
    Strings lines_;
    engine::Log::Sink previous_;
};

TEST_F(CommonFunctionKeyValue, ArrayToDictionaryConvertsValues) {
    const Strings items = {"a = 1", "b=x", "=3", "c", "名 = 5", "a=7", " d = - 2 "};
    const OrderedMap<int> map = CommonFunction::ArrayToDictionary(items);
    EXPECT_EQ(map, (OrderedMap<int>{{"a", 7}, {"b", 0}, {"名", 5}, {"d", -2}}));
    EXPECT_EQ(lines_, Strings{"--(⊙︿⊙)--<string>强转<int>失败  string = x"});
    EXPECT_TRUE(Commonfun::ArrayToDictionary({}).empty());
}

TEST_F(CommonFunctionKeyValue, ArrayToDictionaryFormstringKeepsValueTexts) {
    const Strings items = {"k = v w", "x=", "=y", "none", "k2=a=b"};
    EXPECT_EQ(Commonfun::ArrayToDictionaryFormstring(items),
              (StringMap{{"k", "vw"}, {"x", ""}, {"k2", "a=b"}}));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(CommonFunctionKeyValue, ResolveKeyValueSplitsAtTheFirstEquals) {
    struct Case {
        std::string source;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {" k = v ", "k", "v"},   {"k v", "k v", ""},    {"", "", ""},
        {"=v", "=v", ""},        {"a=b=c", "a", "b=c"}, {" a = ", "a", ""},
        {"键 = 值", "键", "值"},
    };
    for (const Case& c : cases) {
        std::string key = "old", value = "old";
        CommonFunction::ResolveKeyValue(c.source, key, value);
        EXPECT_EQ(key, c.key) << c.source;
        EXPECT_EQ(value, c.value) << c.source;
    }
}

// ---------------------------------------------------------------------------- CSV

TEST(CommonFunctionCsv, QuotedFieldsMayHoldCommas) {
    struct Case {
        std::string line;
        Strings fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"a,\"b,c\"", {"a", "b,c"}},
        {"a,", {"a", ""}},
        {"\"a\"", {"\"a\""}},  // no comma: taken as it stands
        {"", {""}},
        {",,", {"", "", ""}},
        {"a,\"b\",c", {"a", "b", "c"}},
        {"中,\"😀,文\",末", {"中", "😀,文", "末"}},
        // A quoted field holding the only commas leaves an empty rest, which is a field.
        {"\"a,b\"", {"a,b", ""}},
        // A doubled quote is not an escape.
        {"\"a\"\"b\",c", {"a", "b\"", "c"}},
        // An unclosed quote runs to the end of the line.
        {"\"abc,d", {"abc,d"}},
        {"x,\"ab,cd", {"x", "ab,cd"}},
        // A rest whose only later quote is its last character loses its first and last
        // characters, quoted or not.
        {"x,ab\"", {"x", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::ResolveCSV(c.line), c.fields) << c.line;
        EXPECT_EQ(Commonfun::ResolveCSV(c.line), c.fields) << c.line;
    }
}

// ---------------------------------------------------------------------------- escapes

TEST(CommonFunctionUnicode, ReplacedByTheirUtf16Unit) {
    struct Case {
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"\\u4e2d!", "中!"},
        {"\\U4E2D", "中"},
        {"\\u00e9x\\u0041", "éxA"},
        {"\\ud83d\\ude00", "😀"},    // a surrogate pair joins into one character
        {"\\ud83d", kReplacement},  // half a pair cannot be kept in UTF-8
        {"\\u4e2", "\\u4e2"},
        {"\\u004G", "\\u004G"},
        {"\\x4e2d", "\\x4e2d"},
        {"\\\\u0041", "\\A"},
        {"plain 文本", "plain 文本"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::Static_Unicode2String(c.source), c.expected) << c.source;
        EXPECT_EQ(Commonfun::Static_Unicode2String(c.source), c.expected) << c.source;
    }
}

}  // namespace
