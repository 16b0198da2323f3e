#pragma once
// A headless game screen for the level pop-ups' tests: a UI canvas with the layer roots, the
// board's objects with a short level list, the audio manager, and the screens' templates
// registered.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/PanelGame.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/levelBean.h"
#include "board/levelInfo.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "framework/AudioControl.h"
#include "framework/LayerControl.h"
#include "framework/LocalData.h"
#include "framework/Storage.h"
#include "screens/LevelScreens.h"
#include "screens/ScreenTemplates.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/support/EngineFixture.h"

namespace screens_tests {

// A level of `moves` moves whose goal is `count` pieces of colour 1.
inline std::shared_ptr<levelBean> MakeGoalLevel(int moves, int count) {
    auto bean = std::make_shared<levelBean>();
    LevelDB& db = bean->LevelDB;
    db.Movement = std::to_string(moves);
    db.Star1Time = "1000";
    db.Star2Time = "2000";
    db.Star3Time = "3000";
    db.ConditionTargetFoodID0 = "1";
    db.ConditionComplete0 = std::to_string(count);
    db.ConditionTargetFoodID1 = "-1";
    db.ConditionTargetFoodID2 = "-1";
    std::string text;
    for (int i = 0; i < 81; ++i) text += (i ? "," : "") + std::string("0");
    db.MapValue = text;
    db.dropconfig1 = "1:10;2:10;3:10;4:10;5:10;6:10";
    return bean;
}

class LevelScreensFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameControll::ResetBusyCounters();
        vantrel::VantrelSDK::_setConfig(nullptr);
        vantrel::Language::Init();
        canvas = engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        LayerControl::CreateLayers(canvas);
        audio = AudioControl::Create()->GetComponent<AudioControl>();
        // The screens as the app installs them; the pop-ups over the layers made here.
        InstallScreens();
        BoardServices::NewUI = LayerControl::NewUI;
        BeforeBoard();
        objects = BuildBoardObjects();
        gc = objects.controller;
        BoardServices::reportEvent = [this](std::string_view id,
                                            const BoardServices::Pairs& pairs) {
            reports.emplace_back(std::string(id), pairs);
        };
        level list;
        ListlevelInfo& sheet = list.table.emplace_back();
        for (int id = 1; id <= 5; ++id) sheet.list.push_back({id, id, 0});
        list.Install();
        for (int id = 1; id <= 5; ++id) gameConstData::SetLevelData(id, MakeGoalLevel(20, 10));
        RegisterLevelScreens();
        Step(1);
    }
    void TearDown() override {
        // Later tests of the program see the screens as they set them up themselves.
        for (const char* name : kLevelScreenTemplates) engine::Templates::Unregister(name);
        RegisterNeedPlaneTemplate();
        levelInfo::Reset();
        elimateGridInfo::Reset();
        gameConstData::ClearLevelCache();
        BoardServices::Reset();
        GameControll::ResetBusyCounters();
        vantrel::VantrelSDK::_setConfig(nullptr);
        vantrel::VantrelSDK::SetServices({});
        vantrel::EventMgr::ins().destory();
        engine::Time::set_timeScale(1);
        LocalData::MemorylInt.clear();
        LocalData::MemoryString.clear();
        LocalData::MemoryFloat.clear();
        LocalData::MemoryBool.clear();
        LocalData::Save();
        StorageMgr::Storage::_localStorages.clear();
        engine::Settings::Shared().DeleteAll();
        EngineFixture::TearDown();
    }

    // Runs before the board and its HUD are built (a camera made here places the HUD in the
    // world as the app does).
    virtual void BeforeBoard() {}

    // The remote configuration as the SDK would hold it.
    static void UseConfig(const nlohmann::ordered_json& values) {
        vantrel::VantrelSDK::_setConfig(std::make_unique<vantrel::ConfigData>(values));
    }

    // The active component of a screen, or null.
    template <class T>
    T* Screen() const {
        return engine::FindObjectOfType<T>();
    }

    // Clicks the named button under `root` as a tap would: only a shown, enabled one acts.
    static void Click(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        ASSERT_NE(t, nullptr) << path;
        auto* button = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        if (button->IsInteractable() && button->gameObject()->activeInHierarchy())
            button->onClick.Invoke();
    }

    engine::GameObject* canvas = nullptr;
    AudioControl* audio = nullptr;
    BoardObjects objects;
    GameControll* gc = nullptr;
    std::vector<std::pair<std::string, BoardServices::Pairs>> reports;
};

}  // namespace screens_tests
