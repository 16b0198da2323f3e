#pragma once
// The in-game HUD's facade: sounds, booster additions and booster button positions.
// The booster buttons live in the screens library, which installs the position lookup
// (skillButton::SkillPosDict) at start-up.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameManager : public engine::Component {
  public:
    // The audio-table entry as a sound effect; the player's sound switch is not consulted.
    static void PlaySound(std::string_view key);
    // Dispatches "refreshItemStateAdd" with the booster type, `num` times.
    static void AddProp(int type, int num);
    // The world position of the booster button of `type`; zero when it has none.
    static engine::Vector3 GetPropPos(int type);

    using PropPosLookup = std::function<std::optional<engine::Vector3>(int type)>;
    static void SetPropPosLookup(PropPosLookup lookup) { propPos_ = std::move(lookup); }

  private:
    static inline PropPosLookup propPos_;
};
