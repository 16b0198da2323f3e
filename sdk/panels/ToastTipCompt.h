#pragma once
// The toast: a short text that rises and fades over every panel. A fixed child "ToastTip" of
// the SDK root, only switched on and off; a new toast replaces the one on screen at once.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace vantrel {

class ToastTipCompt : public engine::Component {
  public:
    static constexpr std::string_view kSeqId = "ToastTipCompt_SeqId";
    static constexpr float kStartScale = 0.7f;
    static constexpr float kRiseSeconds = 0.25f;
    static constexpr float kRise = 100.f;
    static constexpr float kLeaveSeconds = 0.5f;
    static constexpr float kLeaveRise = 50.f;

    engine::Ref<engine::CanvasGroup> alphaGroup;
    engine::Ref<engine::Text> Lb_Tips;

    // `value1` replaces "%s"; `duration` is the hold between rising and leaving.
    void init(std::string_view str, const std::optional<std::string>& value1, float duration);
    void doAction(float duration);

    static void RegisterTemplate();
};

}  // namespace vantrel
