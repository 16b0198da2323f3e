#pragma once
// What a board test leaves behind in process-wide state, cleared between tests: level and
// element tables, board hooks, busy counters, served motion settings and the stores.
#include "board/BoardServices.h"
#include "board/ConfigCurve.h"
#include "board/GameControll.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/levelInfo.h"
#include "engine/store/Settings.h"
#include "framework/LocalData.h"

namespace board_tests {

// Stored overrides and cached reads must not reach the next test.
inline void ClearStores() {
    LocalData::MemorylInt.clear();
    LocalData::MemoryString.clear();
    LocalData::MemoryFloat.clear();
    LocalData::MemoryBool.clear();
    LocalData::Save();
    engine::Settings::Shared().DeleteAll();
}

inline void ResetBoardState() {
    levelInfo::Reset();
    elimateGridInfo::Reset();
    gameConstData::ClearLevelCache();
    BoardServices::Reset();
    GameControll::ResetBusyCounters();
    // A test may have changed the served motion settings.
    ConfigCurve::Reset();
    ClearStores();
}

}  // namespace board_tests
