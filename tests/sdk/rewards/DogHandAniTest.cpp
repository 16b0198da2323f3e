// The pointing-hand hint: built paused and invisible when first switched off, restarted from
// the hand's first fade-in on every switch-on, looping while on.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "sdk/rewards/DogHandAni.h"
#include "sdk/rewards/LadderPanels.h"
#include "tests/sdk/rewards/LadderFixture.h"

namespace {

using vantrel::DogHandAni;

class DogHandAniTest : public rewards_test::LadderFixture {
  protected:
    DogHandAni* Hand() {
        engine::GameObject* go = vantrel::LadderPanels::BuildHand(root_->transform(), {0, 0});
        return go->GetComponent<DogHandAni>();
    }
    // One whole loop: fade, scale, ring, fade out, pause.
    static constexpr float kLoop =
        4 * DogHandAni::kStep + 2 * DogHandAni::kStep + DogHandAni::kPause;
};

TEST_F(DogHandAniTest, SwitchedOffFirstItWaitsInvisible) {
    DogHandAni* ani = Hand();
    ani->aniOnOff(false);
    StepSeconds(1.f);
    EXPECT_FALSE(ani->IsPlaying());
    EXPECT_FLOAT_EQ(ani->hand->alpha(), 0.f);
    EXPECT_FLOAT_EQ(ani->hand->transform()->localScale().x, DogHandAni::kHandStartScale);
    EXPECT_FLOAT_EQ(ani->circle->alpha(), 0.f);
}

TEST_F(DogHandAniTest, EachSwitchOnStartsFromTheFirstFadeAndLoops) {
    DogHandAni* ani = Hand();
    ani->aniOnOff(true);
    StepSeconds(DogHandAni::kStep * 2);
    EXPECT_TRUE(ani->IsPlaying());
    EXPECT_GT(ani->hand->alpha(), 0.9f);
    EXPECT_LT(ani->hand->transform()->localScale().x, 1.2f);

    ani->aniOnOff(true);
    EXPECT_FLOAT_EQ(ani->hand->alpha(), 0.f);
    EXPECT_FLOAT_EQ(ani->hand->transform()->localScale().x, DogHandAni::kHandStartScale);
    StepSeconds(DogHandAni::kStep * 0.5f);
    EXPECT_GT(ani->hand->alpha(), 0.f);
    EXPECT_LT(ani->hand->alpha(), 1.f);

    // Still running loops later.
    StepSeconds(kLoop * 2);
    EXPECT_TRUE(ani->IsPlaying());
    ani->aniOnOff(false);
    EXPECT_FALSE(ani->IsPlaying());
}

}  // namespace
