#pragma once
// The ladder of withdrawal tiers behind both ladder panels ("RedBagBalanceNewPanel" and the
// older "RedBagBalancePanel"): the tier rows, the selected tier's three tasks, the day limit,
// the surprise tier, the optional video, the reservation and the withdrawal with their
// bookkeeping and reports. Both panels write the same stored keys, so a withdrawal in either
// advances the same ladder. Each panel keeps its own row views.
//
// While a reservation, a video or a withdrawal of this panel is out, the withdraw button does
// nothing (a tap inside the repeated-tap window still shows its toast).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/TXResp.h"
#include "sdk/panels/GMPanel.h"
#include "sdk/panels/Panel.h"

namespace engine {
class GameObject;
class Image;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

class RedBagItem;
class vp_Timer;
struct EventParam;

class RedBagLadder : public Panel {
  public:
    using Row = std::vector<std::string>;

    // `Rst` of the withdraw button's report.
    enum class TxRst {
        Ok = 0,
        NotNext = 1,
        LowBalance = 2,
        TaskUnfinished = 3,
        DayLimit = 4,
        NoToken = 5,
        RequestFailed = 6,
    };

    // The rewarded videos the ladder plays; an empty member falls back to the ad facade.
    struct Videos {
        std::function<bool()> ready;                             // a video is pooled
        std::function<bool()> canLoad;                           // a video module exists
        std::function<void(std::function<void()> loaded)> load;  // load, then `loaded`
        std::function<void(int from, std::function<void(bool)> done)> show;  // true: rewarded
    };
    static void SetVideos(Videos videos);
    static const Videos& videos();
    // A rewarded video of the scene id through the seam, else the ad facade.
    static void PlayVideo(int from, std::function<void(bool)> done);

    // The failure prompt and its daily texts are keyed by the older panel's name.
    static constexpr std::string_view kFailPanel = "RedBagBalancePanel";
    static constexpr int kYQMTaps = 4;
    static constexpr float kTxGuardSeconds = 3.f;
    static constexpr int kTxStaleSeconds = 5;
    static constexpr float kToastSeconds = 1.f;
    static constexpr float kCodeToastSeconds = 3.f;
    // The last tier below 100 yuan is hidden while the surprise tier is on offer.
    static constexpr int kHiddenTierMax = 9999;
    static constexpr int kHiddenTierNextMin = 10000;
    static constexpr int kRouletteOrigin = 5;

    // ------------------------------------------------------------ template fields
    engine::Ref<engine::Text> Lb_Title;
    engine::Ref<engine::Text> Lb_Title1;
    engine::Ref<engine::Text> Lb_BtnText;
    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::Text> Lb_Waring;
    engine::Ref<engine::GameObject> GO_BottomView;
    engine::Ref<engine::Transform> GO_Content;
    // The row template's name.
    std::string Pb_RedBagItem;
    engine::Ref<engine::ScrollRect> SC_RedBagView;
    std::array<engine::Ref<engine::Text>, 3> Lbs_TaskNames;
    std::array<engine::Ref<engine::Text>, 3> Lbs_TaskProText;
    std::array<engine::Ref<engine::Text>, 3> Lbs_TaskBtnText;
    std::array<engine::Ref<engine::Image>, 3> Ims_TaskProgres;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    // ------------------------------------------------------------ buttons
    void onTask0Click();
    void onTask1Click();
    void onTask2Click();
    void onTxClick();
    void onHelpClick();
    void onGMTriggerClick();
    void onYQMTriggerClick();

    // No surprise tier can be taken now (window closed, or used today).
    bool isNoSurprise();
    // The row of that tier id, walking the rows in position order; none when absent.
    std::optional<Row> _getConfByDataIndex(int dataIndex) const;

    // ------------------------------------------------------------ what the panel shows
    // The selected tier's id; none without a selection.
    std::optional<int> SelectedTier() const;
    // The selected tier's amount in fen; 0 without a selection.
    int SelectedAmount() const;
    bool IsPreItemOpt() const { return _isPreItemOpt; }
    int FirstNotCompletTask() const { return _firstNotCompletTask; }
    // This panel's row view of the tier id, or null.
    RedBagItem* RowView(int tierId) const;
    // Live row views under the rows' parent.
    int RowViewCount() const;
    // A reservation, video or withdrawal of this panel is out.
    bool IsBusy() const { return !flow_.expired(); }

    void Awake() override;
    void OnDestroy() override;

  protected:
    // The balance part of the panel.
    virtual void updateView() = 0;
    // The withdraw button met an unfinished task.
    virtual void onTaskUnfinished(int task) = 0;
    // A missing video may be loaded first.
    virtual bool canLoadVideo() const { return true; }
    // Events beyond the four both panels hear.
    virtual void subscribeMore() {}

    void _initList();
    void _selectNextItem();
    void _onItemCLick(int tierId);
    void _fillTaskProgress();
    // Against the target the task line shows (with a high-risk user's extra).
    bool _isTaskComplet(int task) const;
    // The day limits of RedBagTakeOutFirstDayCounter, and the report of an opening.
    void initDayLimits();
    // onShow: the selected tier again by its id, else the next one.
    void reselect();
    void reportTx(TxRst rst, int amount) const;
    // Sets the item's visibility without touching a missing one.
    static void SetShown(const engine::Ref<engine::GameObject>& go, bool on);

  private:
    using Flow = std::shared_ptr<int>;

    std::optional<ConfigRecords> table() const;
    int target(int task) const;
    bool dayLimitReached() const;
    void execTx(Flow flow, std::string actId, std::string rewardId, int amount, int tier);
    void _tx(Flow flow, std::string actId, std::string rewardId, int amount, int tier,
             std::string token);
    void _giveScore(Flow flow, int amount, int tier);
    // The tier is paid: the day count, the ladder progress, the server's step, the next tier.
    void recordPaid(int tier);
    // The stored part of recordPaid, for an answer that arrives after the panel went.
    static void RecordPaidWithoutPanel(int tier);
    Flow beginFlow();
    void onBalanceEvent(const EventParam* p);
    void onTaskEvent(const EventParam* p);
    void onItemEvent(const EventParam* p);

    std::map<int, engine::Ref<RedBagItem>> rowViews_;
    engine::Ref<RedBagItem> _currentHideItem;
    std::optional<Row> _firstCfg;
    int _firstNotCompletTask = -1;
    std::optional<Row> _currentSelectCfg;
    bool _isPreItemOpt = false;
    int TXTime = 0;
    engine::Ref<vp_Timer> txTimer_;
    int _firstLimitRBCT = 1;
    int _otherLimitRBCT = 1;
    GMTapCounter _gmTaps;
    int _count2 = 0;
    std::weak_ptr<int> flow_;
    bool subscribed_ = false;
};

}  // namespace vantrel
