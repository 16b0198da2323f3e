/*
 * Fills a level record from JSON through one table that pairs each key with a pointer to its
 * member, so reading and the public Fields() list cannot drift apart. The values stay text as
 * read; ConditionTarget and dropconfig work from that text at each call and cache nothing.
 */
#include "board/levelBean.h"

#include <array>

#include "board/BoardJson.h"
#include "engine/core/Log.h"

namespace {

// The same token yields the key text and the member pointer, so a misspelt member fails to compile
// instead of silently reading the wrong key. Renaming a member therefore also renames the JSON key
// it is read from.
#define KOVA_LEVELDB_FIELD(name) \
    LevelDB::Field {             \
#name, &LevelDB::name    \
    }
// Keep this in the order of the class declaration, because Fields() promises that order to its
// callers.
constexpr std::array kFields{
    KOVA_LEVELDB_FIELD(ID),
    KOVA_LEVELDB_FIELD(Movement),
    KOVA_LEVELDB_FIELD(CaptainSearch),
    KOVA_LEVELDB_FIELD(ChangeFood),
    KOVA_LEVELDB_FIELD(CaptainLock),
    KOVA_LEVELDB_FIELD(Cats),
    KOVA_LEVELDB_FIELD(Star1Time),
    KOVA_LEVELDB_FIELD(Star2Time),
    KOVA_LEVELDB_FIELD(Star3Time),
    KOVA_LEVELDB_FIELD(Star1AwardID),
    KOVA_LEVELDB_FIELD(Star1AwardNum),
    KOVA_LEVELDB_FIELD(Star2AwardID),
    KOVA_LEVELDB_FIELD(Star2AwardNum),
    KOVA_LEVELDB_FIELD(Star3AwardID),
    KOVA_LEVELDB_FIELD(Star3AwardNum),
    KOVA_LEVELDB_FIELD(ConditionType),
    KOVA_LEVELDB_FIELD(ConditionTargetFoodID0),
    KOVA_LEVELDB_FIELD(ConditionComplete0),
    KOVA_LEVELDB_FIELD(ConditionTargetFoodID1),
    KOVA_LEVELDB_FIELD(ConditionComplete1),
    KOVA_LEVELDB_FIELD(ConditionTargetFoodID2),
    KOVA_LEVELDB_FIELD(ConditionComplete2),
    KOVA_LEVELDB_FIELD(MapValue),
    KOVA_LEVELDB_FIELD(FoodMaxCount),
    KOVA_LEVELDB_FIELD(Value1),
    KOVA_LEVELDB_FIELD(Value2),
    KOVA_LEVELDB_FIELD(IceMaxCount),
    KOVA_LEVELDB_FIELD(StoneMaxCount),
    KOVA_LEVELDB_FIELD(JieMi),
    KOVA_LEVELDB_FIELD(MapHeight),
    KOVA_LEVELDB_FIELD(guideIndex),
    KOVA_LEVELDB_FIELD(guideCsbName),
    KOVA_LEVELDB_FIELD(itemImage),
    KOVA_LEVELDB_FIELD(SkillItemNum),
    KOVA_LEVELDB_FIELD(zh_GoalText),
    KOVA_LEVELDB_FIELD(en_GoalText),
    KOVA_LEVELDB_FIELD(cat_pos),
    KOVA_LEVELDB_FIELD(AppendMapValue),
    KOVA_LEVELDB_FIELD(Value3),
    KOVA_LEVELDB_FIELD(Value4),
    KOVA_LEVELDB_FIELD(Value5),
    KOVA_LEVELDB_FIELD(Value6),
    KOVA_LEVELDB_FIELD(choice1_moves),
    KOVA_LEVELDB_FIELD(choice1_target),
    KOVA_LEVELDB_FIELD(choice1_Morethan),
    KOVA_LEVELDB_FIELD(choice1_useDropId),
    KOVA_LEVELDB_FIELD(choice2_moves),
    KOVA_LEVELDB_FIELD(choice2_target),
    KOVA_LEVELDB_FIELD(choice2_Morethan),
    KOVA_LEVELDB_FIELD(choice2_useDropId),
    KOVA_LEVELDB_FIELD(dropconfig1),
    KOVA_LEVELDB_FIELD(dropconfig2),
    KOVA_LEVELDB_FIELD(dropconfig3),
    KOVA_LEVELDB_FIELD(dropconfig4),
    KOVA_LEVELDB_FIELD(dropconfig5),
    KOVA_LEVELDB_FIELD(showMaxCountId),
    KOVA_LEVELDB_FIELD(showMaxCountNum),
};
#undef KOVA_LEVELDB_FIELD
// Counts the table only and does not look at the class: a new member needs both an entry above and
// a new number here, or it is not read from the file.
static_assert(kFields.size() == 57);

// A goal slot counts as unused when its id is empty or exactly "-1". The comparison is on text, so
// " -1" with a blank would count as a goal.
bool Contributes(const std::string& foodId) {
    return !foodId.empty() && foodId != "-1";
}

}  // namespace

// The span views a constant table with static storage, so callers may keep it for the life of the
// program.
std::span<const LevelDB::Field> LevelDB::Fields() {
    return kFields;
}

std::string LevelDB::ConditionTarget() const {
    std::string text;
    if (Contributes(ConditionTargetFoodID0))
        text = ConditionTargetFoodID0 + "," + ConditionComplete0;
    // Later goals bring their own separator, even after an empty start.
    if (Contributes(ConditionTargetFoodID1))
        text += "_" + ConditionTargetFoodID1 + "," + ConditionComplete1;
    // An unused goal leaves no gap: with ids "3", "-1", "67" and counts "20", "0", "8" the result
    // is "3,20_67,8". The position of an entry therefore does not tell which goal slot it came
    // from.
    if (Contributes(ConditionTargetFoodID2))
        text += "_" + ConditionTargetFoodID2 + "," + ConditionComplete2;
    return text;
}

const std::string& LevelDB::dropconfig(int number) const {
    // Static because the function returns a reference: the empty text has to outlive the call. The
    // other cases refer to members and last only as long as the record itself.
    static const std::string kNone;
    switch (number) {
        case 1:
            return dropconfig1;
        case 2:
            return dropconfig2;
        case 3:
            return dropconfig3;
        case 4:
            return dropconfig4;
        case 5:
            return dropconfig5;
        default:
            return kNone;
    }
}

// Both refusals come before the first write, so a refused text leaves `bean` as it was.
bool FromJson(const nlohmann::ordered_json& json, levelBean& bean) {
    if (!json.is_object()) return false;
    auto it = json.find("LevelDB");
    if (it == json.end() || !it->is_object()) {
        engine::Log::Error("levelBean: no \"LevelDB\" object");
        return false;
    }
    // `.*` applies the table's member pointer to this record. No single field is required here:
    // once the object is found, the result is true.
    for (const LevelDB::Field& field : kFields)
        board_json::ReadString(*it, field.first, bean.LevelDB.*field.second, "LevelDB");
    return true;
}
