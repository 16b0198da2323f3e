#pragma once
// The ladder withdrawal panel "RedBagBalanceNewPanel": the shared ladder with a progress bar
// towards the target amount, the target-amount and invitation buttons, a ticker of friends'
// latest rewards and a staggered pop-in of its parts. The HUD's newer envelope button opens it.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "sdk/rewards/ApprenticeData.h"
#include "sdk/rewards/RedBagLadder.h"

namespace vantrel {

class RedBagBalanceNewCompt : public RedBagLadder {
  public:
    static constexpr float kRollSeconds = 3.f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kPopStagger = 0.2f;

    engine::Ref<engine::Image> ProgressBar;
    engine::Ref<engine::Text> Lb_Progress;
    engine::Ref<engine::Text> Lb_BtnTxText;
    engine::Ref<engine::GameObject> BtnTx2;
    engine::Ref<engine::GameObject> BtnShareFriend;
    engine::Ref<engine::GameObject> ImageYuan;
    engine::Ref<engine::Text> GameRewardLabel;
    engine::Ref<engine::Text> NextGameRewardLabel;
    float _changeLabelMoveSpeed = 0.2f;
    std::vector<engine::Ref<engine::Transform>> ScaleTransList;

    static inline std::vector<LatestRewardInfo> latestRewardData;
    static inline int IndexLabel = 0;

    void onTx2BtnClick();
    void onShareToFriend();

    void onShow() override;
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback callback) override;

  protected:
    void updateView() override;
    void onTaskUnfinished(int task) override;

  private:
    void initTicker();
    void placeLabels();
    void startRoll();
    void roll();
    bool belowTarget() const;

    engine::Ref<vp_Timer> _rollingTimer;
    engine::Sequence rollSeq_;
    std::vector<engine::Tween> pops_;
};

}  // namespace vantrel
