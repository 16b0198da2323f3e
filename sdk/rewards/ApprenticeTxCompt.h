#pragma once
// The referral withdrawal panel "ApprenticeTxPanel": up to three tiers from the remote
// "apprentice_content", greyed while the referral balance cannot cover them, each withdrawn
// after a rewarded video through the referral withdrawal. Every attempt but a press during
// another one reports pb_st_tx_res with its "Rst".
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sdk/panels/Panel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

class UIGray;
struct EventParam;
struct InviteTXResp;

class ApprenticeTxCompt : public Panel {
  public:
    static constexpr int kTiers = 3;
    // Results reported as "Rst".
    enum Rst { Withdrawn = 0, Insufficient = 1, NoVideo = 2, Refused = 3 };

    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> threeTipLabel1;
    engine::Ref<engine::Text> threeTipLabel2;
    engine::Ref<engine::Text> balanceLabel;
    std::array<engine::Ref<engine::Text>, kTiers> Lbs_rewardCount;
    std::array<engine::Ref<UIGray>, kTiers> uiGraybuttons;
    std::vector<engine::Ref<engine::GameObject>> AdIcons;

    // The held summary's referral balance in whole fen; 0 without one.
    static int balance();

    void onClick1() { _tx(0); }
    void onClick2() { _tx(1); }
    void onClick3() { _tx(2); }
    void onCloseBtn() { hide(true); }
    bool isTxing() const { return _isTxing; }

    void onShow() override {}
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

    void Start() override;
    void OnDestroy() override;

    static void RegisterTemplate();

  private:
    struct Tier {
        int amount = 0;  // fen
        std::string actId;
        std::string rewardId;
    };
    // Row `index` of "apprentice_content"; none when the configuration has no such row.
    static std::optional<Tier> tierAt(int index);
    void _initView(const EventParam* p = nullptr);
    void _tx(int index);
    void _answer(const Tier& tier, const InviteTXResp& resp);
    static void report(Rst rst, int amount);

    bool _isTxing = false;
    bool _subscribed = false;
};

}  // namespace vantrel
