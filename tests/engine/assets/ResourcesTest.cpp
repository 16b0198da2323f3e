/*
 * Writes small files into a temporary assets folder and reads them back through Resources by name,
 * as text, bytes or JSON. Names are first resolved to a file under "resources", and the loaders
 * return an empty optional when that or the parsing fails. Failures are also reported on stderr,
 * so those tests capture the stream and look for the file or origin and the position in it.
 */
#include "engine/assets/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/Paths.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::HasSubstr;

// The UTF-8 byte order mark, put in front of text and JSON files to see which loaders remove it.
const std::string kBom = "\xEF\xBB\xBF";

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { Paths::SetAssetsDir(dir_.path()); }
    void TearDown() override { Paths::SetAssetsDir(""); }
    // Returns the path of the written file, which the broken JSON test expects to find in the log.
    std::string Put(const std::string& name, const std::string& bytes) {
        return dir_.Put("resources/" + name, bytes);
    }
    TestFolder dir_;
};

TEST_F(ResourcesTest, NamesResolveWithOrWithoutExtension) {
    Put("level/level1.json", "{}");
    Put("texts/cn.txt", "t");
    Put("blob.bytes", "b");
    Put("plain", "exact");
    Put("plain.txt", "with extension");
    Put("both.txt", "txt");
    Put("both.json", "json");

    struct Case {
        std::string name, file;
    };
    // An exact file name wins over an added extension, so "plain" gives the file without one
    // although plain.txt exists. With both.json and both.txt present, "both" gives the JSON file.
    // A leading slash is ignored and backslashes count as slashes.
    for (const Case& c : std::vector<Case>{{"level/level1", "level/level1.json"},
                                           {"level/level1.json", "level/level1.json"},
                                           {"/level/level1", "level/level1.json"},
                                           {"level\\level1", "level/level1.json"},
                                           {"texts/cn", "texts/cn.txt"},
                                           {"blob", "blob.bytes"},
                                           {"plain", "plain"},
                                           {"plain.txt", "plain.txt"},
                                           {"both", "both.json"}}) {
        EXPECT_EQ(Resources::Resolve(c.name), dir_ / ("resources/" + c.file)) << c.name;
        EXPECT_TRUE(Resources::Exists(c.name)) << c.name;
    }
    // "level" exists but is a folder, and "level/level1.js" is only the beginning of a real file
    // name; neither may resolve.
    for (std::string missing : {"level/level2", "level", "", "/", "level/level1.js"}) {
        EXPECT_FALSE(Resources::Resolve(missing).has_value()) << missing;
        EXPECT_FALSE(Resources::Exists(missing)) << missing;
    }
}

TEST_F(ResourcesTest, TextLosesTheMarkBytesKeepIt) {
    Put("texts/en.txt", kBom + "hello\r\n");
    // Only the mark is removed: the "\r\n" line end has to come through unchanged.
    EXPECT_EQ(Resources::LoadText("texts/en"), "hello\r\n");
    std::optional<std::vector<std::uint8_t>> bytes = Resources::LoadBytes("texts/en");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kBom + "hello\r\n");
}

TEST_F(ResourcesTest, JsonKeepsMemberOrder) {
    Put("config/app.json", kBom + R"({"zeta": 1, "alpha": [true, "x"], "mid": {"b": 2, "a": 1}})");
    // ordered_json keeps members as they were inserted, while the library's default json type
    // sorts them by key and would put "alpha" first.
    std::optional<nlohmann::ordered_json> json = Resources::LoadJson("config/app");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->dump(), R"({"zeta":1,"alpha":[true,"x"],"mid":{"b":2,"a":1}})");
}

TEST_F(ResourcesTest, BrokenJsonIsLoggedWithItsFileAndPosition) {
    struct Case {
        const char* text;
        const char* detail;
    };
    // In the first case the second line is a space, "b" in quotes, a colon, a space and then the
    // brace, which is the seventh character: a value was expected there, hence column 7.
    for (const Case& c : std::vector<Case>{{"{\"a\": 1,\n \"b\": }", "line 2, column 7"},
                                           {"", "parse error"},
                                           {"[1, 2", "parse error"},
                                           {"{} trailing", "parse error"}}) {
        // Each pass overwrites the same file, so LoadJson has to read it afresh to report the new
        // text.
        std::string file = Put("broken.json", c.text);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Resources::LoadJson("broken").has_value()) << c.text;
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, HasSubstr(file + ": parse error")) << c.text;
        EXPECT_THAT(log, HasSubstr(c.detail)) << c.text;
        // The library starts its own messages with an exception tag; the log must carry the reason
        // without it.
        EXPECT_THAT(log, ::testing::Not(HasSubstr("json.exception"))) << c.text;
    }
}

TEST_F(ResourcesTest, ParseJsonNamesTheOrigin) {
    EXPECT_EQ(Resources::ParseJson("[1]", "reply")->dump(), "[1]");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Resources::ParseJson("{oops", "server reply").has_value());
    // The label given by the caller stands where a file path would be. Column 2 is the "o", where
    // a quoted key or a closing brace was expected.
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("server reply: parse error at line 1, column 2"));
}

TEST_F(ResourcesTest, MissingResourceGivesNothingAndALogLine) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Resources::LoadText("none/here").has_value());
    EXPECT_FALSE(Resources::LoadBytes("none/here").has_value());
    EXPECT_FALSE(Resources::LoadJson("none/here").has_value());
    std::string log = ::testing::internal::GetCapturedStderr();
    // One capture spans all three loads, so this needs the line from at least one of them, not
    // from each.
    EXPECT_THAT(log, HasSubstr("Resources: 'none/here' not found in " + (dir_ / "resources")));
}

}  // namespace
}  // namespace engine
