#pragma once
// The target-amount withdrawal event, on the device clock: "GuogKillPanel" (GuogKillCompt)
// shows the balance's way to the target and the friends who speed it up; once the target is
// reached the player signs up on "GuogKillEnterPanel" (GuogKillEnterCompt) with a video, and at
// the next full hour withdraws one tier on "GuogKillTxPanel" (GuogKillTxCompt) through the
// reserved withdrawal with a video. One withdrawal attempt per sign-up.
#include <string>
#include <vector>

#include "sdk/panels/Panel.h"
#include "sdk/rewards/ReservedWithdrawal.h"
#include "sdk/rewards/RewardsKit.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

struct EventParam;

class GuogKillCompt : public Panel {
  public:
    static constexpr int kMaxFriends = 4;
    static constexpr int kHelpFontSize = 29;

    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::Text> Lb_Progress;
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::Text> Lb_TxTips;
    engine::Ref<engine::Text> Lb_RemainTime;
    engine::Ref<engine::Text> Lb_BtnText;
    engine::Ref<engine::Text> Lb_BtnTxText;
    engine::Ref<engine::Image> ProgressBar;
    engine::Ref<engine::Transform> Ob_Content;
    // The row template; each copy gets the texts "name", "amount" and "userIcon".
    std::string Pb_Item = "GuogKillRow";

    void onTxBtnClick();
    void onShareToFriend();
    void onOpenShoutu();
    void onOpenHelp();
    void updateView(const EventParam* p = nullptr);

    // Opens the sign-up or the withdrawal panel, as the sign-up and its hour say (the
    // ladder's second withdraw button uses it too).
    static void OpenWithdrawal();
    // The speed-up amount of an invited friend: stored on the first listing, credited once.
    static int FriendAmount(const std::string& friendId);

    void Start() override;
    void OnDestroy() override;
    void onInit() override;
    void onShow() override {}
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void _initList();
    void _createItem(const std::string& name, int amount, const std::string& icon);
    bool reached() const;
};

class GuogKillEnterCompt : public Panel {
  public:
    static constexpr int GUOG_ENTER = 10004;
    static constexpr int MORE_GAME = 10003;

    engine::Ref<engine::Text> Lb_CountDown;
    engine::Ref<engine::Text> Lb_AmountTips;
    engine::Ref<engine::Text> Lb_DailyRemainCount;
    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::Text> Lb_BtnState;
    engine::Ref<engine::Text> Lb_BtnMoreText;
    engine::Ref<engine::Text> Lb_Tips2;
    engine::Ref<engine::GameObject> Btn_WxTips;
    engine::Ref<engine::GameObject> Btn_Enter;
    engine::Ref<engine::GameObject> Btn_MoreGames;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void onEnterClick();
    void onMoreGames();
    void onWxBtnClick();
    static bool _isCanEnter();
    // Sign-ups left today.
    static int _remainCount();
    const rewards::EventCountdown& countdown() const { return countdown_; }

    void onInit() override;
    void onShow() override {}
    void onHide() override { countdown_.Stop(); }
    bool ShowAnimation(Callback) override { return false; }
    void OnDestroy() override;

    static void RegisterTemplate();

  private:
    void _initView();
    void _countDown();
    void _enterGuogKill();

    rewards::EventCountdown countdown_;
};

class GuogKillTxCompt : public Panel {
  public:
    static constexpr int GUOG_TX = 10005;
    static constexpr std::string_view kReportId = "pb_qt_q_cl";

    engine::Ref<engine::Text> Lb_RemainCount;
    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::GameObject> Go_WxTipsBtn;
    std::vector<engine::Ref<engine::Text>> Lbs_taskTarget;
    std::vector<engine::Ref<engine::Text>> Lbs_rewardCount;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    void onClick1() { _tx(0); }
    void onClick2() { _tx(1); }
    void onClick3() { _tx(2); }
    void onClick4() { _tx(3); }
    void onWxBtnClick();
    bool isTxing() const { return tx_.busy(); }

    void onInit() override;
    void onShow() override {}
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void _initView();
    void _tx(int index);
    void _txFail();
    void _clearState();
    void _showEnterView();

    ReservedWithdrawal tx_{GUOG_TX};
};

}  // namespace vantrel
