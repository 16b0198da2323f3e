#pragma once
// The board's effect templates, drawn from the art under art/effects and the skeletons under
// anim/: the pooled skeletal animations (removal burst, rocket sweep, rainbow burst and
// lightning, combo blasts), the hammer, the settlement's move token and the particle effects
// of struck and destroyed pieces.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"

// Drawing orders over every piece and cover (piece views draw at 200 to 1761): what flies
// across the board is seen over the pieces it starts from.
inline constexpr int kButterflyOrder = 2350;
inline constexpr int kFlierOrder = 2450;  // goal fliers and the settlement's flying specials
inline constexpr int kScoreOrder = 2470;  // floating score numbers
inline constexpr int kBannerOrder = 2500;

// Registers every effect template the board asks its pools for; templates registered earlier
// under the same names (by the screens) are kept. Safe to call more than once.
void RegisterBoardEffectTemplates();

// Registers `builder` under `name` unless a template of that name exists (the screens may
// have registered their own first).
void RegisterIfMissing(const std::string& name, engine::Templates::Builder builder);

// The butterfly's template (kept with the butterfly's own code).
void RegisterButterflyTemplate();

// The skeletal effects and the animation the board plays on each, for checks of the art.
struct SkeletalEffect {
    std::string_view name;
    std::string_view animation;
};
const std::vector<SkeletalEffect>& BoardSkeletalEffects();
// The particle effects the board plays with EffectManager::PlayEffect.
const std::vector<std::string_view>& BoardParticleEffects();

// Fades its object's skeleton out, and stops its trail, once the object has come to rest after
// moving: a flier left standing where it landed dissolves instead of covering the piece.
class FadeWhenLanded : public engine::Component {
  public:
    float fadeSeconds = 0.3f;

    // 1 while flying, falling to 0 over fadeSeconds after the landing.
    float alpha() const { return alpha_; }
    bool landed() const { return landed_; }

    void LateUpdate() override;

  private:
    engine::Vector3 last_;
    bool seen_ = false;
    bool moved_ = false;
    bool landed_ = false;
    float alpha_ = 1;
};
