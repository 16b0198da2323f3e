/*
 * Tests loading JSON files from the resources folder as typed, shared records. The record types
 * differ in how they are read: through a FromJson that returns a verdict, through one that throws,
 * through a registered reader, or not at all. The cache, the readers and the assets folder are
 * static, so the fixture resets them around each test. Results are judged by the record's values,
 * by whether the same object comes back, and by the log line for a failure.
 */
#include "engine/assets/DataAssets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/Paths.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using engine_test::TestFolder;
using ::testing::HasSubstr;

struct LevelRecord {
    int level = 0;
    std::string name;
};

// Found by argument-dependent lookup.
bool FromJson(const nlohmann::ordered_json& json, LevelRecord& record) {
    // Returning false rejects the record and makes Load give null, which the "rejected" case
    // provokes with a name but no level.
    if (!json.is_object() || !json.contains("level")) return false;
    record.level = json.value("level", 0);
    record.name = json.value("name", "");
    return true;
}

struct StrictRecord {
    int count = 0;
};

// Uses the throwing accessor: a wrong type must not escape Load.
void FromJson(const nlohmann::ordered_json& json, StrictRecord& record) {
    // This overload returns nothing, so an exception is its only way to fail: at() throws for a
    // missing key and get<int>() for a value such as "seven".
    record.count = json.at("count").get<int>();
}

// Has no FromJson, so it can be loaded only while a reader is registered for it.
struct RegisteredRecord {
    std::string title;
};

// Has neither a FromJson nor a registered reader, for the case where Load finds no way to fill the
// record.
struct NoReaderRecord {
    int x = 0;
};

class DataAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Paths::SetAssetsDir(dir_.path());
        DataAssets::Clear();
    }
    void TearDown() override {
        // Registering null takes the reader away again. Without this, the LevelRecord reader that
        // sets 99 would go on replacing FromJson in later tests.
        DataAssets::Register<RegisteredRecord>(nullptr);
        DataAssets::Register<LevelRecord>(nullptr);
        DataAssets::Clear();
        Paths::SetAssetsDir("");
    }
    // Load is given paths without the folder or the extension: "levels/level1" means
    // resources/levels/level1.json.
    std::string Put(const std::string& name, const std::string& bytes) {
        return dir_.Put("resources/" + name, bytes);
    }
    TestFolder dir_;
};

TEST_F(DataAssetsTest, LoadsATypedRecordAndCachesItByPath) {
    Put("levels/level1.json", R"({"level": 1, "name": "first"})");
    std::shared_ptr<const LevelRecord> first = DataAssets::Load<LevelRecord>("levels/level1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(first->name, "first");

    Put("levels/level1.json", R"({"level": 2, "name": "changed"})");
    EXPECT_EQ(DataAssets::Load<LevelRecord>("levels/level1"), first);  // same object, no re-read

    DataAssets::Clear();
    std::shared_ptr<const LevelRecord> reloaded = DataAssets::Load<LevelRecord>("levels/level1");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->level, 2);
    EXPECT_EQ(first->level, 1);  // handed-out records outlive Clear
}

TEST_F(DataAssetsTest, RegisteredReaderIsUsedAndWinsOverFromJson) {
    // The file also holds a level of 5, which FromJson would return. Getting 99 further down
    // therefore proves that the registered reader was used.
    Put("ui/title.json", R"({"title": "Kova", "level": 5})");
    DataAssets::Register<RegisteredRecord>(
        [](const nlohmann::ordered_json& json, RegisteredRecord& record) {
            record.title = json.value("title", "");
            return !record.title.empty();
        });
    std::shared_ptr<const RegisteredRecord> record = DataAssets::Load<RegisteredRecord>("ui/title");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title, "Kova");

    DataAssets::Register<LevelRecord>([](const nlohmann::ordered_json&, LevelRecord& level) {
        level.level = 99;
        return true;
    });
    std::shared_ptr<const LevelRecord> level = DataAssets::Load<LevelRecord>("ui/title");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->level, 99);
}

TEST_F(DataAssetsTest, OnePathAsTwoTypesGivesTwoRecords) {
    // One file that satisfies both record types. The cache has to keep them apart by type as well
    // as by path, or the second Load would be handed a record of the wrong type.
    Put("shared.json", R"({"level": 3, "count": 7})");
    std::shared_ptr<const LevelRecord> level = DataAssets::Load<LevelRecord>("shared");
    std::shared_ptr<const StrictRecord> strict = DataAssets::Load<StrictRecord>("shared");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(strict, nullptr);
    EXPECT_EQ(level->level, 3);
    EXPECT_EQ(strict->count, 7);
}

TEST_F(DataAssetsTest, BadAssetsGiveNullAndALogLine) {
    Put("broken.json", R"({"level": )");
    Put("rejected.json", R"({"name": "no level"})");
    Put("wrongtype.json", R"({"count": "seven"})");
    // Valid JSON, so the missing reader is the only reason for this one to fail.
    Put("good.json", R"({"x": 1})");
    struct Case {
        const char* label;
        std::function<bool()> loadsNothing;
        const char* logged;
    };
    std::vector<Case> cases = {
        {"missing", [] { return !DataAssets::Load<LevelRecord>("none/such"); }, "'none/such'"},
        {"broken", [] { return !DataAssets::Load<LevelRecord>("broken"); }, "parse error"},
        {"rejected", [] { return !DataAssets::Load<LevelRecord>("rejected"); }, "rejected"},
        {"reader throws", [] { return !DataAssets::Load<StrictRecord>("wrongtype"); },
         "the record reader failed"},
        {"no reader", [] { return !DataAssets::Load<NoReaderRecord>("good"); },
         "no reader registered"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        // The log is captured for each case separately, so the expected text must come from this
        // very load.
        EXPECT_TRUE(c.loadsNothing()) << c.label;
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, HasSubstr("DataAssets: '")) << c.label;
        EXPECT_THAT(log, HasSubstr(c.logged)) << c.label;
    }
}

TEST_F(DataAssetsTest, FailuresAreNotCached) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DataAssets::Load<LevelRecord>("later"), nullptr);
    ::testing::internal::GetCapturedStderr();
    // The file appears without a Clear in between, so the second Load succeeds only if the earlier
    // miss was not stored.
    Put("later.json", R"({"level": 4})");
    std::shared_ptr<const LevelRecord> record = DataAssets::Load<LevelRecord>("later");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->level, 4);
}

}  // namespace
}  // namespace engine
