#pragma once
// The hourly flash withdrawal on the device clock: the sign-up panel "HourlyKillEnterPanel"
// (HourlyEnterCompt) takes a sign-up for a video and counts down to the next full hour; the
// withdrawal panel "HourlyKillPanel" (HourlyKillCompt) then offers its cash tiers, each gated by
// the sign-in streak and paid by the reserved withdrawal with a video, until the sign-up's
// attempts are used. In review mode the tiers pay points through the reward envelope by chance.
#include <vector>

#include "sdk/panels/Panel.h"
#include "sdk/rewards/ReservedWithdrawal.h"
#include "sdk/rewards/RewardsKit.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

struct EventParam;

class HourlyEnterCompt : public Panel {
  public:
    static constexpr int HOURLY_ENTER = 10006;
    static constexpr int HOURLY_ADD_CT = 10025;
    static constexpr std::string_view kInitEnterView = "InitEnterView";

    engine::Ref<engine::Text> Lb_CountDown;
    engine::Ref<engine::Text> Lb_BottomTips;
    engine::Ref<engine::Text> Lb_AmountTips;
    engine::Ref<engine::Text> Lb_DailyRemainCount;
    engine::Ref<engine::Text> Lb_MoreGamesBtn;
    engine::Ref<engine::Text> Lb_BottomTxTips;
    engine::Ref<engine::Text> Lb_RightUpTips;
    engine::Ref<engine::GameObject> Btn_Enter;
    engine::Ref<engine::GameObject> Btn_MoreGames;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void onEnterClick();
    void onMoreGames();
    // Attempts a sign-up gives: the base plus the bought ones.
    static int _remainCount();
    static bool _isCanEnter();
    const rewards::EventCountdown& countdown() const { return countdown_; }

    void Start() override;
    void OnDestroy() override;
    void onInit() override;
    void onShow() override {}
    void onHide() override { countdown_.Stop(); }
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void _initView(const EventParam* p = nullptr);
    void _updateRemainCount(bool pulse);
    void _countDown();
    void _enterHourlyKill();

    rewards::EventCountdown countdown_;
};

class HourlyKillCompt : public Panel {
  public:
    static constexpr int HOURLY_TX = 10007;
    static constexpr std::string_view kReportId = "pb_ms_qt_cl";
    static constexpr std::string_view kShowEnterView = "ShowEnterView";

    engine::Ref<engine::Text> Lb_CountDown;
    engine::Ref<engine::Text> Lb_RemainCount;
    std::vector<engine::Ref<engine::Text>> Lbs_taskTarget;
    std::vector<engine::Ref<engine::Text>> Lbs_rewardCount;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void onClick1() { _tx(0); }
    void onClick2() { _tx(1); }
    void onClick3() { _tx(2); }
    // Attempts left of the sign-up.
    static int _remainCount();
    // The review-mode chance: a draw of 0 to kScoreDrawTop (both included) wins from this
    // threshold.
    static constexpr int kScoreDrawTop = 10;
    static int ScoreThreshold(int amount);
    // One review-mode draw, 0 to kScoreDrawTop.
    static int ScoreDraw();
    bool isTxing() const { return tx_.busy() || scoring_; }

    void Start() override;
    void OnDestroy() override;
    void onInit() override;
    void onShow() override {}
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void _initView();
    void _tx(int index);
    void _txFail();
    // Uses an attempt; true when it was the last one (the event is reset).
    bool _clearState();
    void _showScoreRewardView(int amount);
    void _onShowEnterView(const EventParam* p);
    static void _showEnterView();

    ReservedWithdrawal tx_{HOURLY_TX};
    bool scoring_ = false;
};

}  // namespace vantrel
