#pragma once
// A headless board with the screens installed: the camera, the HUD (booster bar, drawer,
// touch surface) and the screens' layers built the way the app builds them, with the
// controller begun. Also a rewarded-video stand-in that holds the answer until the test
// gives it.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "board/ConfigCurve.h"
#include "board/GameControll.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/levelInfo.h"
#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "framework/ConfigDev.h"
#include "framework/LocalData.h"
#include "screens/PanelGameScreen.h"
#include "screens/ScreenTemplates.h"
#include "screens/skillButton.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/board/BoardTestState.h"
#include "tests/support/EngineFixture.h"

namespace screens_tests {

class ScreensFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Random::InitState(777);
        ClearStore();
        InstallScreens();
        BeforeScene();
        BuildScene();
    }
    // For fixtures that register templates or configuration the scene's build reads.
    virtual void BeforeScene() {}
    // The board's scene as the app builds it, the controller begun and the HUD shown.
    void BuildScene() {
        GameControll::ResetBusyCounters();
        BuildBoardScene();
        gc = GameControll::m_instance.get();
        hud = PanelGameScreen::m_instance.get();
        Step(1);
        ShowHud();
    }
    // The controller hides the HUD until a level starts; the tests look at it shown (its
    // buttons begin then).
    void ShowHud() {
        hud->gameObject()->SetActive(true);
        Step(1);
    }
    void TearDown() override {
        vantrel::VantrelSDK::SetServices({});
        vantrel::VantrelSDK::_setConfig(nullptr);
        ConfigDev::i()->isLimitSkill = false;
        skillButton::SkillPosDict.clear();
        board_tests::ResetBoardState();
        vantrel::Language::Clear();
        EngineFixture::TearDown();
    }

    static void ClearStore() { board_tests::ClearStores(); }

    // Cash mode on (videos go through the stand-in below), with extra configuration members.
    void CashMode(nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json config = {{"IsOpenRedBag", 1}, {"isScoreModel", 0}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        vantrel::VantrelSDK::_setConfig(std::make_unique<vantrel::ConfigData>(config));
        vantrel::VantrelSDK::Services services;
        services.showRewardVideo = [this](int, int from, std::function<void(bool)> cb) {
            videoScenes.push_back(from);
            pendingVideos.push_back(std::move(cb));
        };
        vantrel::VantrelSDK::SetServices(std::move(services));
    }
    // Answers the oldest video still open.
    void AnswerVideo(bool granted) {
        ASSERT_FALSE(pendingVideos.empty());
        auto cb = std::move(pendingVideos.front());
        pendingVideos.erase(pendingVideos.begin());
        cb(granted);
    }

    // Steps frames covering `seconds` of game time.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    skillButton* Booster(int type) {
        if (type < 1 || type > static_cast<int>(hud->propObj.size())) return nullptr;
        engine::Transform* t = hud->propObj[static_cast<size_t>(type - 1)].get();
        return t ? t->GetComponent<skillButton>() : nullptr;
    }

    GameControll* gc = nullptr;
    PanelGameScreen* hud = nullptr;
    std::vector<int> videoScenes;
    std::vector<std::function<void(bool)>> pendingVideos;
};

}  // namespace screens_tests
