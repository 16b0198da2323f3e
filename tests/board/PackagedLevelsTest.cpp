// The packaged level list, element table and level files, checked together.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Templates.h"
#include "framework/CommonFunction.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// The element id a map or goal key names: the part before ".", a coloured special by its
// colour. nullopt for the keys that name no element ("0" random, "-1" empty centre).
std::optional<int> ElementOfKey(const std::string& key) {
    if (key == "0" || key == "-1") return std::nullopt;
    const std::vector<std::string> parts = CommonFunction::SplitFromStringList(key, ".");
    const int id = CommonFunction::ConvertInt(parts.empty() ? std::string{} : parts[0]);
    if (id >= 1000 && !elimateGridInfo::FindInfoById(id)) return id % 100;
    return id;
}

using PackagedLevels = BoardFixture;

TEST_F(PackagedLevels, EveryLevelLoadsBuildsAndUsesOnlyKnownElements) {
    const std::vector<levelInfo::Ptr> rows = levelInfo::GetAllInfo(1);
    ASSERT_GE(rows.size(), 40u);
    EXPECT_EQ(levelInfo::maxLevel, static_cast<int>(rows.size()));

    std::set<int> tableIds;
    for (const auto& row : elimateGridInfo::GetAllInfo(1)) tableIds.insert(row->m_Id);
    ASSERT_TRUE(tableIds.count(-2) && tableIds.count(-3));
    // Every element row has its view art (markers and empty names excepted).
    for (const auto& row : elimateGridInfo::GetAllInfo(1)) {
        if (row->objName.empty()) continue;
        EXPECT_TRUE(engine::Templates::Has(row->objName)) << row->m_Id << " " << row->objName;
    }

    std::set<int> usedIds;
    std::vector<int> previousStars{0, 0, 0};
    for (const levelInfo::Ptr& info : rows) {
        SCOPED_TRACE("level " + std::to_string(info->m_Id));
        std::shared_ptr<const levelBean> bean = gameConstData::getLevelData(info->cid);
        ASSERT_TRUE(bean);
        const LevelDB& db = bean->LevelDB;

        auto known = [&](const std::string& key, const char* where) {
            std::optional<int> id = ElementOfKey(key);
            if (!id) return;
            usedIds.insert(*id);
            EXPECT_TRUE(tableIds.count(*id)) << where << " key '" << key << "'";
        };
        const std::vector<std::string> entries =
            CommonFunction::SplitFromStringList(db.MapValue, ",");
        EXPECT_EQ(entries.size(), 81u);
        for (const std::string& entry : entries)
            for (const std::string& key : CommonFunction::SplitFromStringList(entry, "_"))
                known(key, "map");
        for (const std::string& goal :
             CommonFunction::SplitFromStringList(db.ConditionTarget(), "_")) {
            const std::vector<std::string> parts = CommonFunction::SplitFromStringList(goal, ",");
            ASSERT_EQ(parts.size(), 2u) << goal;
            known(parts[0], "goal");
            EXPECT_GT(CommonFunction::ConvertInt(parts[1]), 0) << goal;
        }
        EXPECT_FALSE(db.ConditionTarget().empty());
        for (int k = 1; k <= 5; ++k)
            for (const std::string& entry :
                 CommonFunction::SplitFromStringList(db.dropconfig(k), ";")) {
                const std::vector<int> pair = CommonFunction::SplitFromList(entry, ":");
                ASSERT_EQ(pair.size(), 2u) << "dropconfig" << k << " '" << entry << "'";
                if (pair[0] != 0) {
                    EXPECT_TRUE(tableIds.count(pair[0])) << "dropconfig" << k;
                }
                EXPECT_GT(pair[1], 0);
            }
        EXPECT_FALSE(db.dropconfig1.empty());
        if (!db.showMaxCountId.empty() && db.showMaxCountId != "0") {
            known(db.showMaxCountId, "keep-at-least");
            EXPECT_GT(CommonFunction::ConvertInt(db.showMaxCountNum), 0);
        }

        const std::vector<int> stars{CommonFunction::ConvertInt(db.Star1Time),
                                     CommonFunction::ConvertInt(db.Star2Time),
                                     CommonFunction::ConvertInt(db.Star3Time)};
        EXPECT_GT(stars[0], 0);
        EXPECT_LT(stars[0], stars[1]);
        EXPECT_LT(stars[1], stars[2]);
        // The thresholds rise with the levels.
        for (int k = 0; k < 3; ++k) EXPECT_GE(stars[k], previousStars[k]);
        previousStars = stars;
        EXPECT_GE(CommonFunction::ConvertInt(db.Movement), 20);

        ClearLog();
        gc->StartLevel(info->m_Id);
        EXPECT_EQ(gc->m_state, STATE_GAME);
        EXPECT_EQ(gc->currentLevelId, info->cid);
        EXPECT_FALSE(Logged("elimateGridInfo is null"));
        EXPECT_FALSE(Logged("no object template"));
        EXPECT_TRUE(ReadyMatches().empty());
        EXPECT_FALSE(gc->gridDiIsNotNullList.empty());
        EXPECT_EQ(gc->_panelGame->goalItemList.size(), static_cast<size_t>(gc->targetIndex));
    }

    // By the last level every element kind has appeared in a map or a goal.
    for (int id : tableIds) EXPECT_TRUE(usedIds.count(id)) << "element " << id << " never used";
}

// A goal counts cleared pieces by their element id (a special made by a match keeps its
// colour's), fired rockets and bombs by the goal-only ids, and grown grass. So a goal must name
// an id that a piece of its level can have, and a kind that only the map places, nothing
// refills and nothing spreads, is asked for at most as many times as the map holds it.
TEST_F(PackagedLevels, EveryGoalCountsPiecesItsLevelCanHave) {
    const std::set<int> firedOrGrown{GRID_ID::ID_SKIL_LBALL, GRID_ID::ID_SKIL_LBALL2,
                                     GRID_ID::ID_MEADOW};
    const std::set<int> spreading{GRID_ID::ID_SLIME, GRID_ID::ID_SLIME_TOP};
    for (const levelInfo::Ptr& info : levelInfo::GetAllInfo(1)) {
        SCOPED_TRACE("level " + std::to_string(info->m_Id));
        std::shared_ptr<const levelBean> bean = gameConstData::getLevelData(info->cid);
        ASSERT_TRUE(bean);
        const LevelDB& db = bean->LevelDB;

        std::map<int, int> placed;
        for (const std::string& entry : CommonFunction::SplitFromStringList(db.MapValue, ","))
            for (const std::string& key : CommonFunction::SplitFromStringList(entry, "_")) {
                std::optional<int> id = ElementOfKey(key);
                // A popsicle is one piece however many cells it covers: its anchor.
                if (id && (*id != GRID_ID::ID_POPSICLE || key.find('.') != std::string::npos))
                    ++placed[*id];
            }
        // Colours come from the refill and from matches; a table entry 0 is any colour.
        std::set<int> refilled{GRID_ID::ID_RAINBOOM};
        for (int k = 1; k <= 5; ++k)
            for (const std::string& entry :
                 CommonFunction::SplitFromStringList(db.dropconfig(k), ";")) {
                const std::vector<int> pair = CommonFunction::SplitFromList(entry, ":");
                if (pair.size() != 2) continue;
                if (pair[0] == 0)
                    for (int colour = 1; colour <= 6; ++colour) refilled.insert(colour);
                else
                    refilled.insert(pair[0]);
            }
        if (db.showMaxCountId == std::to_string(GRID_ID::ID_BUBBLE))
            refilled.insert(GRID_ID::ID_BUBBLE);

        for (const std::string& goal :
             CommonFunction::SplitFromStringList(db.ConditionTarget(), "_")) {
            const std::vector<int> parts = CommonFunction::SplitFromList(goal, ",");
            ASSERT_EQ(parts.size(), 2u) << goal;
            const int id = parts[0], count = parts[1];
            if (firedOrGrown.count(id) || refilled.count(id)) continue;
            if (spreading.count(id) && placed[id] > 0) continue;
            EXPECT_GE(placed[id], count) << "goal " << goal << ": the map places " << placed[id];
        }
    }
}

TEST_F(PackagedLevels, TheFirstLevelIsATutorialBoard) {
    std::shared_ptr<const levelBean> bean =
        gameConstData::getLevelData(levelInfo::GetInfoById(1)->cid);
    ASSERT_TRUE(bean);
    for (const std::string& entry :
         CommonFunction::SplitFromStringList(bean->LevelDB.MapValue, ","))
        EXPECT_TRUE(entry == "0" || entry == "-2") << entry;
    EXPECT_EQ(CommonFunction::SplitFromStringList(bean->LevelDB.ConditionTarget(), "_").size(), 1u);
    EXPECT_LE(CommonFunction::SplitFromStringList(bean->LevelDB.dropconfig1, ";").size(), 4u);
}

}  // namespace
}  // namespace board_tests
