#pragma once
// The referral panel "ApprenticePanel": the player's invitation code and link with copy and
// share, the master-code binding, the referral totals with the withdraw button, and four tabs
// of pooled rows (latest rewards, own income, apprentices, one apprentice's apprentices).
// Built at its first opening; the summary is fetched once per run and kept in
// VantrelSDK::ApprenticeData.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/panels/Panel.h"
#include "sdk/rewards/ApprenticeData.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class ScrollRect;
class Text;
class ToggleGroup;
}  // namespace engine

namespace vantrel {

class ApprenticeCompt;
class BaseImage;
struct EventParam;

struct ApprenticeToggle {
    static constexpr std::string_view LatestReward = "LatestReward";
    static constexpr std::string_view IncomeBreakdown = "IncomeBreakdown";
    static constexpr std::string_view MyApprentice = "MyApprentice";
    static constexpr std::string_view GrandsonApprentice = "GrandsonApprentice";
};

// One tab of the template: its name, the engine template of its rows and its scroll view
// (whose content takes the rows and which has a child "NoDataTip").
struct ApprenticeToggleObj {
    std::string toggleName;
    std::string itemPrefab;
    engine::Ref<engine::ScrollRect> scrollView;
};

// A row of a tab. Each row class fills itself from the entry kind of its tab; any other kind
// shows only the name and the avatar.
class ApprenticeItem : public engine::Component {
  public:
    engine::Ref<BaseImage> userIcon;
    engine::Ref<engine::Text> userName;
    engine::Ref<engine::GameObject> bottomLine;
    engine::Ref<ApprenticeCompt> apprenticeCompt;
    ApprenticeInfo info;

    virtual void rush(const LatestRewardInfo& entry) { rushBase(entry); }
    virtual void rush(const IncomeBreakdownInfo& entry) { rushBase(entry); }
    virtual void rush(const MyApprenticeInfo& entry) { rushBase(entry); }

  protected:
    // Keeps the entry, shows its name and fetches its avatar ("Head").
    void rushBase(const ApprenticeInfo& entry);
    // Fetches the URL-encoded avatar address while the row is active; a later call replaces
    // an earlier picture still on its way.
    void showAvatar(const std::string& encodedUrl);

  private:
    engine::Routine fetchAvatar(std::string url);
};

class LatestRewardItem : public ApprenticeItem {
  public:
    engine::Ref<engine::Text> date;
    engine::Ref<engine::Text> award;
    engine::Ref<engine::Text> apprenticeType;
    using ApprenticeItem::rush;
    void rush(const LatestRewardInfo& entry) override;
};

class IncomeBreakdownItem : public ApprenticeItem {
  public:
    engine::Ref<engine::Text> date;
    engine::Ref<engine::Text> Tx;
    engine::Ref<engine::Text> award;
    using ApprenticeItem::rush;
    void rush(const IncomeBreakdownInfo& entry) override;
};

class MyApprenticeItem : public ApprenticeItem {
  public:
    engine::Ref<engine::Text> apprentice;
    engine::Ref<engine::Button> checkBtn;
    using ApprenticeItem::rush;
    void rush(const MyApprenticeInfo& entry) override;
    // Shows this apprentice's own apprentices in the panel's grand-apprentice tab.
    void onClickBtn();
};

class GrandsonApprenticeItem : public ApprenticeItem {
  public:
    engine::Ref<engine::Text> apprentice;
    using ApprenticeItem::rush;
    void rush(const MyApprenticeInfo& entry) override;
};

class ApprenticeCompt : public Panel {
  public:
    using Json = nlohmann::ordered_json;
    using Answer = std::function<void(std::optional<Json>)>;

    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kWrongCodeToastSeconds = 1.5f;
    static constexpr float kJumpDelay = 1.f;
    static constexpr std::string_view kWrongCode = "您输入的邀请码有误，请重新输入!";

    std::vector<ApprenticeToggleObj> toggleObjs;
    engine::Ref<engine::Text> TxBtnLabel;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> desc;
    engine::Ref<engine::ToggleGroup> toggleGroup;
    engine::Ref<engine::Text> totalGrandLabel;
    engine::Ref<engine::Text> balanceLabel;
    engine::Ref<engine::InputField> masterInvitationCode;
    engine::Ref<engine::Text> myInvitationCodeLabel;
    engine::Ref<engine::Text> myInvitationUrlLabel;
    engine::Ref<engine::Text> totalApprenticeLabel;
    std::vector<engine::Ref<engine::GameObject>> btnFission;

    // The tabs' entries, shared by every panel object; no grand-apprentices until an
    // apprentice was looked at.
    static inline std::vector<LatestRewardInfo> latestRewardData;
    static inline std::vector<IncomeBreakdownInfo> incomeBreakdownData;
    static inline std::vector<MyApprenticeInfo> myApprenticeData;
    static inline std::optional<std::vector<MyApprenticeInfo>> grandsonApprenticeData;

    int maxItemListSize = 10;
    std::string curToggle;
    std::map<std::string, std::vector<engine::Ref<ApprenticeItem>>, std::less<>> itemListDict;
    bool isInit = false;

    // The summary: the held one at once, else asked for and held when it comes.
    static void ApprenticeQueryInvitRewards(Answer cb);
    static void ApprenticeSetParentInviteCode(const std::string& pic, Answer cb);
    void selectGrandsonToggle(std::vector<MyApprenticeInfo> list);

    void onMasterInvitCodeEndInput(const std::string& code);
    void onTxBtnClick();
    void onScanCodeBtn();
    void onCopyBtn();
    void onPyqBtn();
    void onShareFriendBtn();
    void onCloseBtn() { hide(true); }

    void onShow() override {}
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }
    void Start() override;
    void OnDestroy() override;

    // "今天" on the server clock's day, else the local date-time "yyyy/M/d H:mm:ss".
    static std::string DateText(std::int64_t unixSeconds);

    // Forgets the tab lists (tests, a new run).
    static void _resetForTests();

    static void RegisterTemplate();

  private:
    void _initView(const EventParam* p = nullptr);
    void _onSummary(const Json& summary);
    void _onChildren(const std::optional<Json>& data);
    void _setBalance(double yuan);
    void _setTotalGrand(double yuan);
    void _setTotalApprentice(int count);
    void _setMasterInvitationCode(const std::string& code);
    void _initToggle();
    void _selectList(const std::string& previous, const std::string& name);
    template <class Entry>
    void _showList(const std::string& name, const std::vector<Entry>& entries);
    void share(bool toMoments);
    static void copyLink();
    const ApprenticeToggleObj* findToggleObj(std::string_view name, int* index) const;

    bool _subscribed = false;
};

}  // namespace vantrel
