/*
 * Unlock lookups go through itemUnlockDic, which is filled from the level table when it is found
 * empty and then reused. The stored user id and video count are read from LocalData on each call,
 * with no copy kept here. The angle methods build on PointToAngle, which leaves its difference
 * vector in the member p.
 */
#include "framework/Tool.h"

#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "framework/BoardLink.h"
#include "framework/LocalData.h"
#include "framework/LocalKey.h"
#include "framework/MyDebug.h"

std::int32_t Tool::getItemUnlockLevelId(std::int32_t itemId) {
    // If the table names no booster the map stays empty, and each lookup walks the rows again.
    if (itemUnlockDic.empty()) reloveLevelInfo();
    auto it = itemUnlockDic.find(itemId);
    if (it != itemUnlockDic.end()) return it->second;
    MyDebug::LogWarning("Tool: no level unlocks booster " + std::to_string(itemId));
    return std::numeric_limits<std::int32_t>::max();
}

void Tool::reloveLevelInfo() {
    // Without this, a rebuild would meet its own old entries and report them as duplicates.
    itemUnlockDic.clear();
    for (const LevelRowInfo& row : BoardLink::GetAllInfo(1)) {
        if (row.itid <= 0) continue;
        // emplace leaves an existing entry untouched, so row order decides which level wins.
        if (!itemUnlockDic.emplace(row.itid, row.m_Id).second) {
            MyDebug::LogWarning("Tool: booster " + std::to_string(row.itid) +
                                " is unlocked by levels " +
                                std::to_string(itemUnlockDic[row.itid]) + " and " +
                                std::to_string(row.m_Id) + "; the first is kept");
        }
    }
}

void Tool::setObjToObjPool(const std::string& gName, engine::Ref<engine::GameObject> tempGo) {
    if (engine::GameObject* go = tempGo.get()) BoardLink::AddToPool(gName, go);
}

std::int32_t Tool::getSystemTime() const {
    return static_cast<std::int32_t>(engine::Device::UtcNowSeconds());
}

std::string Tool::UsedId() const {
    return LocalData::GetString(LocalKey::UserId, "");
}

std::string Tool::getRandomstr(int nums) const {
    std::string digits;
    for (int k = 0; k < nums; ++k) digits += static_cast<char>('0' + engine::Random::Range(0, 9));
    MyDebug::Log(digits);
    return digits;
}

std::int32_t Tool::LookVideoTimes() const {
    return LocalData::GetInt(LocalKey::LookVideoNums, 0);
}

void Tool::LookVideoTimes(std::int32_t value) {
    // The sum is stored, so passing 1 counts one more video and passing 0 changes nothing.
    LocalData::SetInt(LocalKey::LookVideoNums, value + LookVideoTimes());
}

float Tool::PointToAngle(engine::Vector2 p1, engine::Vector2 p2) {
    // This writes the member, so each call overwrites the vector left by the previous one.
    p = p2 - p1;
    return std::atan2(p.y, p.x) * 180.f / 3.1415927f;
}

float Tool::GetEngineDirection(engine::Vector2 p1, engine::Vector2 p2) {
    float angle = PointToAngle(p1, p2);
    // Negative angles move to the upper half turn to match the sectors below: -90 becomes 270.
    if (angle < 0.f || angle > 180.f) angle += 360.f;
    // Each sector includes its lower bound and excludes its upper one, so 22.5 gives 45, not 0.
    for (int m = 0; m < 360; m += 45) {
        const float centre = static_cast<float>(m);
        if (angle >= centre - 22.5f && angle < centre + 22.5f) return centre;
    }
    // An input of -10 became 350, which is past the last sector (292.5 to 337.5) and belongs to
    // direction 0.
    return 0.f;
}

float Tool::Angle180To360(float angle) const {
    // For example, -90 becomes 270, while 90 is returned unchanged.
    return angle >= 0.f && angle <= 180.f ? angle : angle + 360.f;
}
