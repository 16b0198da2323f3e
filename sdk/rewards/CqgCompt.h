#pragma once
// The piggy bank "CQGPanel": up to three tiers that fill with videos watched and with the
// server-held piggy-bank balance, each withdrawn by the reserved withdrawal with a video once
// full, and a watch-video button with a cool-down that may first show a persuasion dialog.
// CqgBtnCompt is its HUD button "CQGBtn".
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/panels/Panel.h"
#include "sdk/rewards/ReservedWithdrawal.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace vantrel {

class UIGray;
struct EventParam;

class CqgCompt : public Panel {
  public:
    static constexpr std::string_view kReportId = "pb_cqg_cl";
    static constexpr int CQG_TX = 10028;
    static constexpr int kDefaultCdLow = 5;
    static constexpr int kDefaultCdHigh = 15;
    static constexpr float kDialogVideoDelay = 0.6f;

    std::vector<engine::Ref<engine::Text>> Lbs_rb;
    std::vector<engine::Ref<engine::Text>> Lbs_pg;
    std::vector<engine::Ref<engine::Image>> Img_progress;
    std::vector<engine::Ref<engine::Text>> Text_progress;
    std::vector<engine::Ref<UIGray>> Btn_tx;
    engine::Ref<engine::Button> Btn_ShowADBtn;
    engine::Ref<engine::Text> Lb_Lv;
    engine::Ref<engine::Text> Lbs_CD;

    void onClick1() { _tx(0); }
    void onClick2() { _tx(1); }
    void onClick3() { _tx(2); }
    void onShowADClick();

    // A tier's fill before clamping: base fill scaled by videos, then the piggy-bank balance.
    // A cool-down in seconds from wdb_pop_showLimit (both ends included), 5 to 15 without it.
    static int DrawCoolDown();
    static float TierFill(const std::vector<std::string>& row, int watched, float wdbYuan);
    int cdProgress() const { return _cdProgress; }
    bool isTxing() const { return tx_.busy(); }

    void Start() override;
    void OnDestroy() override;
    void onInit() override;
    void onShow() override {}
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }

    static void RegisterTemplate();

  private:
    void _tx(int index);
    void _txFail();
    void _initView();
    void _updateLv();
    void _updateView(const EventParam* p);
    void _showAD();
    void _countDown(int target);
    void _countDownEnd();
    // The persuasion text of the first matching `wdb_pop` row, none when no row matches.
    std::optional<std::string> _pickDialog() const;

    int _cdProgress = 0;
    ReservedWithdrawal tx_{CQG_TX};
    engine::Ref<class vp_Timer> cdTimer_;
};

class CqgBtnCompt : public engine::Component {
  public:
    static constexpr float kRefreshDelay = 0.1f;
    void Awake() override;
    // A button made after the start-up's INIT_OVER settles itself at once.
    void Start() override;
    // The HUD's side-button template "CqgBtn".
    static void RegisterTemplate();
    void OnDestroy() override;
    void onClick();
    void onUpdateView(const EventParam* p);

  private:
    void _refresh();
};

}  // namespace vantrel
