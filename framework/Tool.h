#pragma once
// The profile's companion: which level unlocks each booster (from the level table), the
// hand-back of pooled effect objects, and a few small conversions.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Singleton.h"

class Tool : public Singleton<Tool> {
  public:
    static inline std::int32_t oneDayTime = 86400;
    // Booster item id to the id of the level that unlocks it.
    std::map<std::int32_t, std::int32_t> itemUnlockDic;
    // The last difference vector of the angle operations.
    engine::Vector2 p;

    // The unlocking level of booster `itemId`; the table is built on the first call that finds
    // it empty. An item no row unlocks is a data error: logged, and it never unlocks by level
    // (the largest level id is returned).
    std::int32_t getItemUnlockLevelId(std::int32_t itemId);
    // Rebuilds the table from sheet 1 of the level table. An item named by two rows keeps the
    // first row's level (logged).
    void reloveLevelInfo();
    // Hands a live object back to the effect pool `gName`; a gone object is ignored.
    void setObjToObjPool(const std::string& gName, engine::Ref<engine::GameObject> tempGo);

    // Whole seconds since 1970-01-01 00:00 UTC.
    std::int32_t getSystemTime() const;
    std::string UsedId() const;
    // `nums` digits, each uniform from 0 to 8; also written to the game log.
    std::string getRandomstr(int nums) const;
    std::int32_t LookVideoTimes() const;
    // Adds `value` to the stored count.
    void LookVideoTimes(std::int32_t value);

    // Direction of p2 - p1 in degrees, in (-180, 180].
    float PointToAngle(engine::Vector2 p1, engine::Vector2 p2);
    // The nearest of the eight directions 0, 45, ..., 315 (0 for angles from 337.5 up).
    float GetEngineDirection(engine::Vector2 p1, engine::Vector2 p2);
    float Angle180To360(float angle) const;
};
