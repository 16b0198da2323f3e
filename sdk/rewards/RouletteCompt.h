#pragma once
// The lucky wheel "RoulettePanel": eight prize slots from the configuration, a spin that asks
// the server for its prize, plays a rewarded video unless the opener played one, turns onto
// the drawn slot and grants it (red-envelope amount, cash withdrawal or game props).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/panels/Panel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

// One slot of the wheel.
struct RouletteAwardInfo {
    std::string awardId;
    std::string actId;
    int awardCount = 0;
    std::string awardDesc;
    std::string awardLocalDesc;
    std::string awardLanguages;
    int _awardType = 0;
    std::string awardIcon;
    std::string finalDesc;

    int awardType() const { return _awardType; }
    // A slot from its configuration record of seven texts; `actId` is the wheel's draw id.
    static RouletteAwardInfo From(const std::array<std::optional<std::string>, 7>& record,
                                  std::string actId);
};

class RouletteCompt : public Panel {
  public:
    static constexpr int kSlotDegrees = 45;
    static constexpr float kTurnDegrees = 2160.f;
    static constexpr float kTurnSeconds = 3.f;
    static constexpr float kSettleSeconds = 0.8f;
    static constexpr int kNoSpinsRst = 1;

    std::string itemPrefab = "RouletteItem";
    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Transform> roule;
    engine::Ref<engine::CanvasGroup> rouleMask;
    engine::Ref<engine::Button> startBtn;
    engine::Ref<engine::Button> adStartBtn;
    engine::Ref<engine::Button> wxTipsBtn;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> progressLabel;
    engine::Ref<engine::Text> remainTimesLabel;
    engine::Ref<engine::Text> tipsLab;
    engine::Ref<engine::GameObject> AdIcon;
    std::vector<engine::SpritePtr> Icons;

    std::vector<RouletteAwardInfo> config;
    bool IsRouletting = false;
    bool Rouletting = false;
    int maxItemNum = 8;

    void SetType(int type) override;
    void ForcedStart() override { onAdStartBtn(true); }
    std::shared_ptr<engine::Sprite> getAwardIconByType(int propType) override;
    static int getAwardItemIconIndex(int propType);

    void onBtn0() { onAdStartBtn(true); }
    void onBtn1() { onAdStartBtn(true); }
    void onWxTipBtn();
    void onAdStartBtn(bool playAd);

    int remainTimes() const;
    float progress() const;
    int type() const { return _type; }
    // The answer of the spin under way.
    const std::optional<LotteryData>& reqData() const { return _reqData; }

    void onInit() override;
    void onShow() override;
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }
    void hide(bool isFromClick) override;
    using Panel::hide;

    static void RegisterTemplate();

  private:
    void _initItem();
    void _setProgress();
    void _setRemainTimes();
    void _btnOnOff(bool rouletting) { IsRouletting = rouletting; }
    void _onDraw(const LotteryData& answer, bool playAd);
    void _startRoll(int awardLevel);
    void _rollEnd();
    void _giveOutRedBag(int fen);
    // The largest red-envelope prize of the slots, in fen.
    int TopBalancePrize() const;
    std::string_view dayCounter() const;
    int videoScene() const;

    int _type = 1;
    std::optional<LotteryData> _reqData;
    // The checked red-envelope prize of the draw, and whether it is in the balance already.
    int prizeFen_ = 0;
    bool prizeCredited_ = false;
    engine::Sequence rollSeq_;
};

}  // namespace vantrel
