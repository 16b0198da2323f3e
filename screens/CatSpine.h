#pragma once
// The dog mascot beside the board: idle animations chosen at random, a reaction to combos and
// a looping victory dance from the win settlement until the next level starts. The board
// drives it with "PlayCatSpine" and a DOG_STATE.
#include <any>
#include <vector>

#include "engine/anim/AnimationTracks.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

enum class DOG_STATE { Normal = 0, HuDong = 1, Victory = 2, VictoryLoop = 3 };

class CatSpine : public MyComponent {
  public:
    static constexpr const char* PlayCatSpine = "PlayCatSpine";

    engine::Ref<engine::SkeletonPlayer> m_DogSpine;
    std::vector<engine::Ref<engine::SkeletonPlayer>> m_DogSpineList;

    // Places the mascot and its variants on the game screen, under the board.
    static CatSpine* Build(engine::Transform* gameScreen);

    void OnAwake() override;
    void RegistEvent() override;
    void RemoveEvent() override;

    DOG_STATE m_DOG_STATE() const { return m_dogState; }
    // Applies a state: picks the level's variant and plays the state's animation.
    void m_DOG_STATE(DOG_STATE state);
    void OnPlayDogSpine(const std::any& payload);
    void OnBtnDogSpine() {}

    bool isVectory() const { return isVectory_; }

  private:
    void OnAnimationComplete(engine::TrackEntry* entry);
    void ForEachVariant(bool add);

    DOG_STATE m_dogState = DOG_STATE::Normal;
    bool isVectory_ = false;
};
