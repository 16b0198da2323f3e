#pragma once
// One level layout's data file ("level" + N): the record LevelDB with moves, star
// thresholds, goals, the board map and the refill weights, every member kept as text.
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

class LevelDB {
  public:
    std::string ID;
    std::string Movement;
    std::string CaptainSearch;
    std::string ChangeFood;
    std::string CaptainLock;
    std::string Cats;
    std::string Star1Time;
    std::string Star2Time;
    std::string Star3Time;
    std::string Star1AwardID;
    std::string Star1AwardNum;
    std::string Star2AwardID;
    std::string Star2AwardNum;
    std::string Star3AwardID;
    std::string Star3AwardNum;
    std::string ConditionType;
    std::string ConditionTargetFoodID0;
    std::string ConditionComplete0;
    std::string ConditionTargetFoodID1;
    std::string ConditionComplete1;
    std::string ConditionTargetFoodID2;
    std::string ConditionComplete2;
    std::string MapValue;
    std::string FoodMaxCount;
    std::string Value1;
    std::string Value2;
    std::string IceMaxCount;
    std::string StoneMaxCount;
    std::string JieMi;
    std::string MapHeight;
    std::string guideIndex;
    std::string guideCsbName;
    std::string itemImage;
    std::string SkillItemNum;
    std::string zh_GoalText;
    std::string en_GoalText;
    std::string cat_pos;
    std::string AppendMapValue;
    std::string Value3;
    std::string Value4;
    std::string Value5;
    std::string Value6;
    std::string choice1_moves;
    std::string choice1_target;
    std::string choice1_Morethan;
    std::string choice1_useDropId;
    std::string choice2_moves;
    std::string choice2_target;
    std::string choice2_Morethan;
    std::string choice2_useDropId;
    std::string dropconfig1;
    std::string dropconfig2;
    std::string dropconfig3;
    std::string dropconfig4;
    std::string dropconfig5;
    std::string showMaxCountId;
    std::string showMaxCountNum;

    // The goals joined: goal 0 as "id,count", goals 1 and 2 as "_id,count", each only when
    // its FoodID is neither empty nor "-1" ("3,20_67,8", "_5,12"). Computed, read-only.
    std::string ConditionTarget() const;
    // dropconfig1 .. dropconfig5 by number; empty text for any other number.
    const std::string& dropconfig(int number) const;

    // The members in declaration order, by name.
    using Field = std::pair<std::string_view, std::string LevelDB::*>;
    static std::span<const Field> Fields();
};

class levelBean {
  public:
    ::LevelDB LevelDB;
};

// Members are mapped by name; unknown ones (ConditionTarget included) are ignored. A text
// without the object "LevelDB" is refused.
bool FromJson(const nlohmann::ordered_json& json, levelBean& bean);
