#pragma once
// What the profile and its companion need of the board engine, which sits above this
// library: the board installs these at start-up. Until it does, no level has a row in the
// level table and pooled effects handed back are left as they are.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// The fields of a level-table row that the profile reads.
struct LevelRowInfo {
    std::int32_t m_Id = 0;
    // Booster item the level unlocks; 0 or less for none.
    std::int32_t itid = 0;
};

class BoardLink {
  public:
    // levelInfo::GetInfoById: the row of level `id` (the board maps ids past the table's end).
    using LevelInfoById = std::function<std::optional<LevelRowInfo>(std::int32_t id)>;
    // levelInfo::GetAllInfo: the rows of sheet `index`, in the table's order.
    using AllLevelInfo = std::function<std::vector<LevelRowInfo>(std::int32_t index)>;
    // EffectManager::addGameObjPool: takes back a pooled effect object under `name`.
    using AddGameObjPool = std::function<void(const std::string& name, engine::GameObject* go)>;

    static void SetLevelInfoById(LevelInfoById lookup) { levelInfoById() = std::move(lookup); }
    static void SetAllLevelInfo(AllLevelInfo rows) { allLevelInfo() = std::move(rows); }
    static void SetAddGameObjPool(AddGameObjPool pool) { addGameObjPool() = std::move(pool); }

    static std::optional<LevelRowInfo> GetInfoById(std::int32_t id) {
        return levelInfoById() ? levelInfoById()(id) : std::nullopt;
    }
    static std::vector<LevelRowInfo> GetAllInfo(std::int32_t index) {
        return allLevelInfo() ? allLevelInfo()(index) : std::vector<LevelRowInfo>{};
    }
    // False when the board has installed no pool.
    static bool AddToPool(const std::string& name, engine::GameObject* go) {
        if (!addGameObjPool()) return false;
        addGameObjPool()(name, go);
        return true;
    }

  private:
    static LevelInfoById& levelInfoById() {
        static LevelInfoById f;
        return f;
    }
    static AllLevelInfo& allLevelInfo() {
        static AllLevelInfo f;
        return f;
    }
    static AddGameObjPool& addGameObjPool() {
        static AddGameObjPool f;
        return f;
    }
};
