#pragma once
// The older ladder withdrawal panel "RedBagBalancePanel": the shared ladder with a plain
// balance line and the base pop-in; on an unfinished task the withdraw button starts that task
// a second later instead of explaining it. The HUD's "RedBagBtn" opens it.
#include "sdk/rewards/RedBagLadder.h"

namespace vantrel {

class RedBagBalanceCompt : public RedBagLadder {
  public:
    static constexpr float kTaskStartDelay = 1.f;

    void onShow() override;
    void onHide() override {}
    void onInit() override;
    bool ShowAnimation(Callback) override { return false; }

  protected:
    void updateView() override;
    void onTaskUnfinished(int task) override;
    bool canLoadVideo() const override;
    void subscribeMore() override;
    void OnDestroy() override;

  private:
    void onLevelUp(const EventParam* p);
};

}  // namespace vantrel
