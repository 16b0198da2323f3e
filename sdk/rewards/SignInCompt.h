#pragma once
// The thirty-day sign-in "SignInPanel": a day is signed once today's rewarded videos reach the
// day's need; each signed day then pays one reward, a red-envelope amount or a cash withdrawal
// (day 1 at once, later days through the reserved withdrawal with a video). SignInItem is one
// day cell of the calendar.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/panels/Panel.h"
#include "sdk/rewards/ReservedWithdrawal.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace vantrel {

class SignInCompt;
struct EventParam;

struct SignInInfo {
    int day = 1;
    // 1 red-envelope amount, 2 cash withdrawal.
    int awardType = 1;
    int awardCount = 0;  // fen
    std::string actId;
    std::string awardId;

    static constexpr int kDefaultAmount = 100;
    // The day's reward from DailyTasksConfig (cash) or SignAmount (balance).
    static SignInInfo ForDay(int day);
};

class SignInItem : public engine::Component {
  public:
    engine::Ref<engine::GameObject> itemBg;
    engine::Ref<engine::GameObject> hadSignInStatus;
    engine::Ref<engine::GameObject> waitSignInStatus;
    engine::Ref<engine::Text> day;
    engine::Ref<engine::GameObject> addBalance;
    engine::Ref<engine::Text> addBalanceValue;
    engine::Ref<engine::GameObject> Tx;
    engine::Ref<engine::Text> TxValue;
    engine::Ref<engine::GameObject> Tx99;
    engine::Ref<engine::Text> Tx99Value;
    engine::Ref<engine::Button> clickBtn;
    SignInInfo Info;
    engine::Ref<SignInCompt> signInPanel;

    void init(const SignInInfo& info, SignInCompt* panel);
    void rush();
    void onClickBtn();
    bool HadRewardInToday() const;
    int TodayNeedCount() const;
    bool IsCanReward() const;
};

class SignInCompt : public Panel {
  public:
    static constexpr int SIGN_TASK = 10017;
    static constexpr int SIGN_RBB = 10018;
    static constexpr int SIGN_TX = 10019;
    static constexpr std::string_view kResultId = "pb_gk_qd_res";

    engine::Ref<engine::Text> Tex_title;
    std::string itemPrefab = "SignInItem";
    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Button> adSignInBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Text> totalSignInTimesLabel;
    engine::Ref<engine::Text> progressDesc;
    engine::Ref<engine::Text> progress;
    engine::Ref<engine::Image> progressBar;
    // The pointing hand of the first opening.
    engine::Ref<engine::GameObject> dogAni;
    SignInInfo TodayInfo;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;
    int maxItemNum = 30;
    std::map<int, engine::Ref<SignInItem>> ItemMap;

    bool IsFirst() const;
    bool HadRewardInToday() const;
    static bool HadSignInToday();
    static int SignDays();
    // The days signed so far: the stored streak counts one ahead once the series began.
    static int SignedDays();
    static int CurrentCount();
    int TodayNeedCount() const;
    bool IsCompleteTask() const { return CurrentCount() >= TodayNeedCount(); }
    static int NeedFor(int day);
    static bool IsPaid(int day);
    // A reward of a day is being claimed.
    bool isTxing() const { return tx_.busy() || paying_; }

    void onAdSignInBtn();
    // Pays the reward of a signed day: cash or balance.
    void receiveSignInAward(const SignInInfo& info);

    void onInit() override;
    void onShow() override;
    void onHide() override;
    bool ShowAnimation(Callback) override { return false; }
    void OnDestroy() override;

    static void RegisterTemplate();

  private:
    void initTodayData();
    void updateProgress();
    void onAdCount(const EventParam* p);
    void signSuc();
    void updateStatusDisplay();
    void doTodayTask();
    void giveOutRedBag(const SignInInfo& info);
    void GiveOutTX(const SignInInfo& info);
    void rewardSuc(const SignInInfo& info);
    void txFail();
    void report(int rst, int day);

    ReservedWithdrawal tx_{SIGN_TX};
    // A balance reward between its video and its credit.
    bool paying_ = false;
    bool subscribed_ = false;
};

}  // namespace vantrel
