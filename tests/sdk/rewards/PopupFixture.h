#pragma once
// The cash pop-ups on the real panel manager with the packaged UI bundle and text table, the
// balance module against the fake API server, the stand-in video network, and a HUD canvas
// for the balance button the envelopes fly into.
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/vendors/DirectAdClient.h"
#include "engine/vendors/MedleyAdClient.h"
#include "engine/vendors/StandInVideoOverlay.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/Panel.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/RewardPopups.h"
#include "tests/sdk/rewards/RewardsFixture.h"

namespace rewards_test {

class PopupFixture : public RewardsFixture {
  protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        engine::Device::SetClockOverride(clockMs_);
        vantrel::PanelMgr::ins()._reset();
        vantrel::Panel::SetStripServices({});
        vantrel::PanelMgr::SetServices({});
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, /*rect=*/true);
        vantrel::RuntimeData::VantrelRootPath = "VantrelSDK";
        vantrel::RuntimeData::RedBagBtnPath.reset();
        vantrel::RuntimeData::NeedOpenBalanceId = -1;
        vantrel::VantrelSDK::IsLoaded = false;
        vantrel::Language::Init();
        vantrel::PanelMgr::Install();
        vantrel::RewardPopups::Install();
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::Ad::Install();
        engine::StandInVideoOverlay::Install();
        bool loaded = false;
        vantrel::PanelMgr::ins().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::PLAY_SOUND,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                if (p) sounds_.push_back(std::any_cast<int>(p->p1));
            }));
    }
    void TearDown() override {
        vantrel::PanelMgr::ins()._reset();
        vantrel::UIMgr::Install({});
        vantrel::Panel::SetStripServices({});
        vantrel::PanelMgr::SetServices({});
        engine::DirectAdClient::Network().Reset();
        engine::MedleyAdClient::Network().Reset();
        vantrel::Ad::_reset();
        vantrel::RuntimeData::VantrelRootPath.reset();
        vantrel::RuntimeData::RedBagBtnPath.reset();
        vantrel::RuntimeData::NeedOpenBalanceId = -1;
        vantrel::VantrelSDK::IsLoaded = false;
        engine::Device::SetClockOverride(std::nullopt);
        RewardsFixture::TearDown();
    }

    // Cash mode with the balance bands, the video network and whatever else is given.
    void Cash(const Json& extra = Json::object()) {
        Json config = {{"IsOpenRedBag", 1},       {"isScoreModel", 0}, {"RedbagConfig", kBands},
                       {"IsOpenVideoAds", 1},     {"ADType", 1},       {"AndVideoAdID", "tx-pos"},
                       {"VideoRewardCfg", "1,0"}, {"IsOpenStepRB", 1}, {"IsOpenDDHB", 1}};
        for (const auto& [k, v] : extra.items()) config[k] = v;
        UseConfig(config);
    }

    // The HUD's balance button on a canvas of its own, shown as after the start-up.
    engine::GameObject* HudButton(const char* name = vantrel::RewardPopups::kRedBagBtnNew) {
        if (!hud_) {
            hud_ = engine::GameObject::Create("HudCanvas", nullptr, true);
            hud_->AddComponent<engine::Canvas>();
            hud_->AddComponent<engine::CanvasScaler>();
        }
        engine::GameObject* button = engine::Templates::Instantiate(name, hud_->transform());
        button->set_name(name);
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
        return button;
    }

    engine::Transform* At(const std::string& path) const { return root_->transform()->Find(path); }
    bool Shown(const std::string& path) const {
        engine::Transform* t = At(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        engine::Transform* t = At(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    static void Press(engine::Transform* t) {
        ASSERT_TRUE(t);
        auto* button = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_TRUE(button);
        button->onClick.Invoke();
    }
    void Click(const std::string& path) { Press(At(path)); }
    void Seconds(float s) { Step(static_cast<int>(s / kFrame) + 1); }

    // Steps (and lets the ad network's thread answer) until the stand-in video shows.
    bool WaitForVideo() {
        for (int i = 0; i < 240 && !Video(); ++i) {
            engine::DirectAdClient::Network().WaitIdle();
            Step();
        }
        return Video() != nullptr;
    }
    static engine::GameObject* Video() {
        return engine::GameObject::Find(engine::StandInVideoOverlay::kObjectName);
    }
    // Watches the placeholder to its end (or closes it early) and closes it.
    void FinishVideo(bool toTheEnd) {
        ASSERT_TRUE(WaitForVideo());
        if (toTheEnd) Seconds(6.f);
        engine::GameObject* o = Video();
        ASSERT_TRUE(o);
        Press(o->transform()->Find(engine::StandInVideoOverlay::kCloseButtonPath));
        for (int i = 0; i < 120; ++i) {
            engine::DirectAdClient::Network().WaitIdle();
            Step();
        }
        // The device clock moves on, as it would while a video plays: the ad module spaces
        // its loads by it.
        clockMs_ += 60'000;
        engine::Device::SetClockOverride(clockMs_);
    }

    std::int64_t clockMs_ = 1'767'268'800'000;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* hud_ = nullptr;
    std::vector<int> sounds_;
};

}  // namespace rewards_test
