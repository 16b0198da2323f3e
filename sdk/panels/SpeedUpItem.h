#pragma once
// One row of the target-amount panel's friend list: the friend's name, how much the friend
// added towards the target, and the friend's avatar from the web (the template's picture
// stays when there is none or it cannot be used).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class Transform;
class GameObject;
}  // namespace engine

namespace vantrel {

class BaseImage;

class SpeedUpItem : public engine::Component {
  public:
    // The engine template of a row.
    static constexpr std::string_view kTemplate = "SpeedUpItem";

    engine::Ref<engine::Text> Lb_Name;
    engine::Ref<engine::Text> Lb_SpeedUpTips;
    engine::Ref<BaseImage> I_Icon;

    // "name", "amount" (fen as decimal text) and "userIcon" (the avatar's web address, may
    // be empty).
    void init(const std::map<std::string, std::string>& data);
    const std::map<std::string, std::string>& data() const { return _data; }

    void Start() override;

    // Registers the row template (idempotent).
    static void RegisterTemplate();

  private:
    engine::Routine _fillIcon();
    std::map<std::string, std::string> _data;
};

}  // namespace vantrel
