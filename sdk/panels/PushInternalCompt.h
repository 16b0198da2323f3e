#pragma once
// The cross-promotion interstitial "PushInternal": one promoted game with its icon, name and
// description and a start button, opened after a withdrawal at most PushADLimit times a day.
#include <optional>
#include <string_view>

#include "sdk/panels/Panel.h"
#include "sdk/panels/PushGameButtons.h"
#include "sdk/panels/PushGameItem.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

namespace vantrel {

class PushInternalCompt : public Panel, public PushGameButtons {
  public:
    engine::Ref<engine::RawImage> Icon;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Text> Des;

    // UIMgr::ShowPushGameInternal: `from` 1 after a withdrawal succeeded, 2 after one failed.
    static void ShowPushGameInternal(int from);
    static void RegisterTemplate();

    void initData(std::optional<PushGameItem> data);
    void onTryPlayClick();
    const std::optional<PushGameItem>& currentData() const { return _currentData; }

    void onInit() override { _currentData.reset(); }
    void onShow() override;
    void onHide() override;
    bool ShowAnimation(Callback) override { return false; }

  private:
    void onDownLoad(const EventParam* p);

    std::optional<PushGameItem> _currentData;
    bool subscribed_ = false;
};

}  // namespace vantrel
