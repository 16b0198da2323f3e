#pragma once
// The score pop-up on the board (pooled template "ItemScore"): the points fade in and grow,
// then fade out 0.8 s after they were shown. Drawn on a world-space canvas, so it sits where
// the points were made and moves with the board.
#include <cstdint>

#include "board/ItemScore.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class ItemScoreScreen : public ItemScore {
  public:
    static constexpr float kShownScale = 0.55f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kFadeOutAfter = 0.8f;

    engine::Ref<engine::Text> scoreText;

    void init(int _score) override;

    static void RegisterTemplate();

  private:
    void FadeOut(std::uint64_t showing);

    // Counts the showings of this pooled pop-up: a pending fade-out belongs to one of them.
    std::uint64_t showing_ = 0;
};
