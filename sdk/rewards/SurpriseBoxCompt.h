#pragma once
// The surprise box "SurpriseBoxPanel": a two-day event on the server clock. A sign-up with a
// video opens a draw window from 20:00 on the next calendar day until that day ends; each draw
// costs a video and asks the server for a prize (a red-envelope amount or cash). The day's
// draws are limited and can be raised by one per extra video. SurpriseBtnCompt is its HUD
// button with the red point of the open window.
#include <vector>

#include "engine/core/Component.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/panels/Panel.h"
#include "sdk/rewards/RewardsKit.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

struct EventParam;
class vp_Timer;

class SurpriseBoxCompt : public Panel {
  public:
    static constexpr int SURPRISE_ENTER = 10023;
    static constexpr int SURPRISE_START = 10024;
    static constexpr int SUPRICEBOX_ADD_CT = 10026;
    static constexpr int kWindowHour = 20;
    static constexpr std::string_view kResultId = "pb_sprs_rec_res";

    engine::Ref<engine::Text> Lb_CountDown;
    engine::Ref<engine::Text> Lb_DrawBtn;
    engine::Ref<engine::Text> Lb_AmountTitle;
    engine::Ref<engine::Text> Lb_TxCt;
    engine::Ref<engine::Text> Lb_AmountTips;
    engine::Ref<engine::Text> Lb_BottomTips;
    engine::Ref<engine::Text> Lb_TxBtn;
    engine::Ref<engine::Text> Lb_UpTips;
    engine::Ref<engine::GameObject> Btn_Enter;
    engine::Ref<engine::GameObject> Btn_State;
    engine::Ref<engine::GameObject> Btn_Draw;
    engine::Ref<engine::GameObject> Btn_AddCt;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void onEnterClick();
    void onAddClick();
    void onOpen();

    // Draws left today; 0 or less when none.
    static int _remainCount();
    // A valid sign-up and the server clock in its window: the day after, from 20:00.
    static bool IsDrawWindowOpen();
    const rewards::EventCountdown& countdown() const { return countdown_; }

    void onInit() override;
    void onShow() override {}
    void onHide() override { countdown_.Stop(); }
    bool ShowAnimation(Callback) override { return false; }
    void OnDestroy() override;

    static void RegisterTemplate();

  private:
    void _initView();
    void _showBtns();
    void _showDrawBtn();
    void _hideDrawBtn();
    void _updateDrawBtn();
    void _updateRemainCount(bool pulse);
    void _countDown();
    void _onDraw(const LotteryData& answer);
    // Credits the prize and shows it; false when nothing could be credited.
    bool _giveOutRedBag(int fen);
    // The largest red-envelope prize a draw may bring, in fen.
    static int TopPrize();
    void _drawOver();

    rewards::EventCountdown countdown_;
};

class SurpriseBtnCompt : public engine::Component {
  public:
    static constexpr float kLoopSeconds = 5.f;
    engine::Ref<engine::GameObject> RedPoint;

    void Awake() override;
    // A button made after the start-up's INIT_OVER settles itself at once.
    void Start() override;
    void OnDestroy() override;
    void onInit(const EventParam* p);
    // The HUD's side-button template "SurpriseBtn".
    static void RegisterTemplate();
    void onOpen();
    void onOpenWxTips();

  private:
    void _loop();
    void _checkRedPoint();
    engine::Ref<vp_Timer> _timer;
};

}  // namespace vantrel
