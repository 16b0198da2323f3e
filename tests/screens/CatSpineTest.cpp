// The mascot: the level's variant, the idle chain, the combo reaction and the victory lock,
// on a small skeleton with the mascot's animation names.
#include <gtest/gtest.h>

#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "framework/DispathMethod.h"
#include "screens/CatSpine.h"
#include "tests/screens/LevelScreensFixture.h"

namespace screens_tests {
namespace {

// Make is called once per test, as `list` is not cleared between calls and a second mascot would
// also receive the first one's skeletons. The order of `list` is the order of m_DogSpineList, so
// the same index names the same variant in both.
class Mascot : public LevelScreensFixture {
  protected:
    CatSpine* Make(int variants) {
        engine::BuildScope scope;
        engine::GameObject* go = engine::GameObject::Create("CatSpine");
        for (int i = 0; i < variants; ++i) {
            engine::GameObject* v =
                engine::GameObject::Create("Dog" + std::to_string(i), go->transform());
            auto* skeleton = v->AddComponent<engine::SkeletonPlayer>();
            skeleton->skeletonName = "DogSpine";
            list.push_back(skeleton);
        }
        auto* cat = go->AddComponent<CatSpine>();
        for (auto* s : list) cat->m_DogSpineList.emplace_back(s);
        return cat;
    }
    static void Send(DOG_STATE s) {
        DispathMethod::dispathEvent("PlayCatSpine", static_cast<int>(s));
    }
    // Looks at the variant picked last, so a state must have been sent before it is called.
    std::string Playing(CatSpine* cat) const { return cat->m_DogSpine->currentAnimationName(0); }

    std::vector<engine::SkeletonPlayer*> list;
};

TEST_F(Mascot, TheLevelPicksTheVariant) {
    // 7 with 3 variants gives index 1, neither the first nor the last, so a fixed choice of either
    // end would fail.
    gc->mPlayLevelId = 7;
    CatSpine* cat = Make(3);
    Send(DOG_STATE::Normal);
    EXPECT_EQ(cat->m_DogSpine.get(), list[1]) << "7 mod 3";
    EXPECT_FALSE(list[0]->gameObject()->activeSelf());
    EXPECT_TRUE(list[1]->gameObject()->activeSelf());
    EXPECT_FALSE(list[2]->gameObject()->activeSelf());
}

TEST_F(Mascot, StatesAndTheirAnimations) {
    gc->mPlayLevelId = 2;
    CatSpine* cat = Make(1);
    struct Step {
        DOG_STATE sent;
        const char* expected;  // nullptr: any idle animation
        bool locked;
    };
    // The rows run in order on one mascot and each starts from the state the one before left. The
    // second HuDong therefore arrives during the dance and is dropped, while Normal is accepted
    // and lifts the lock.
    const Step steps[] = {
        {DOG_STATE::Normal, nullptr, false},
        {DOG_STATE::HuDong, "hudong", false},
        {DOG_STATE::VictoryLoop, "shengli", true},
        {DOG_STATE::HuDong, "shengli", true},  // ignored during the dance
        {DOG_STATE::Normal, nullptr, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.sent));
        Send(s.sent);
        const std::string now = Playing(cat);
        if (s.expected) {
            EXPECT_EQ(now, s.expected);
        } else {
            // The idle is drawn at random, so any of the three names is right.
            EXPECT_TRUE(now == "daiji" || now == "xiuxian1" || now == "xiuxian2") << now;
        }
        EXPECT_EQ(cat->isVectory(), s.locked);
    }
}

TEST_F(Mascot, ASecondReactionDoesNotRestartTheFirst) {
    CatSpine* cat = Make(1);
    Send(DOG_STATE::HuDong);
    // 20 frames are a third of a second, well inside the reaction's 0.8 s, so the second event
    // arrives while it is still playing.
    Step(20);
    engine::TrackEntryPtr first = cat->m_DogSpine->state().GetCurrent(0);
    Send(DOG_STATE::HuDong);
    // Entries are compared rather than names: a restart would show the same name but a new entry.
    EXPECT_EQ(cat->m_DogSpine->state().GetCurrent(0), first);
}

TEST_F(Mascot, CompletionsChainIdlesAndRepeatTheDance) {
    // A fixed seed makes the random idles come in the same order on every run.
    engine::Random::InitState(11);
    CatSpine* cat = Make(1);
    Send(DOG_STATE::HuDong);
    Step(60);  // "hudong" (0.8 s) ends: back to the idle chain
    std::string now = Playing(cat);
    EXPECT_TRUE(now == "daiji" || now == "xiuxian1" || now == "xiuxian2") << now;
    EXPECT_EQ(cat->m_DOG_STATE(), DOG_STATE::Normal);
    // After an idle variant always the plain idle.
    for (int i = 0; i < 600 && Playing(cat) == "daiji"; ++i) Step(1);
    // A variant has to turn up within 600 frames, 10 s. The next loop then begins from it and
    // waits for the plain idle to return.
    ASSERT_NE(Playing(cat), "daiji");
    for (int i = 0; i < 600 && Playing(cat) != "daiji"; ++i) Step(1);
    EXPECT_EQ(Playing(cat), "daiji");

    Send(DOG_STATE::VictoryLoop);
    // Kept to tell a repeat from a dance that is still going: 70 frames are about 1.17 s, longer
    // than the animation, so a different entry must be playing by then under the same name.
    engine::TrackEntryPtr dance = cat->m_DogSpine->state().GetCurrent(0);
    Step(70);  // "shengli" (1 s) ends and starts again
    EXPECT_EQ(Playing(cat), "shengli");
    EXPECT_NE(cat->m_DogSpine->state().GetCurrent(0), dance);
}

}  // namespace
}  // namespace screens_tests

namespace screens_tests {
namespace {

// The game screen's own mascot, driven by the board's level starts.
class GameScreenMascot : public LevelScreensFixture {};

bool Idle(const std::string& a) {
    return a == "daiji" || a == "xiuxian1" || a == "xiuxian2";
}

TEST_F(GameScreenMascot, LevelStartsPickTheVariantAndEndTheDance) {
    // No mascot event is sent by the test here: the level start alone must pick the variant and
    // set it idling.
    gc->StartLevel(3);
    Step(2);
    auto* cat = engine::FindObjectOfType<CatSpine>();
    ASSERT_NE(cat, nullptr) << "the game screen shows a mascot once a level is played";
    ASSERT_EQ(cat->m_DogSpineList.size(), 2u);
    ASSERT_TRUE(cat->m_DogSpine);
    EXPECT_EQ(cat->m_DogSpine.get(), cat->m_DogSpineList[1].get()) << "3 mod 2";
    EXPECT_TRUE(Idle(cat->m_DogSpine->currentAnimationName(0)));
    EXPECT_FALSE(cat->m_DogSpineList[0]->gameObject()->activeSelf());

    DispathMethod::dispathEvent("PlayCatSpine", static_cast<int>(DOG_STATE::VictoryLoop));
    EXPECT_EQ(cat->m_DogSpine->currentAnimationName(0), "shengli");
    // Started in the middle of the dance: 4 mod 2 is 0, so the other variant takes over, and the
    // lock must not pass to it.
    gc->StartLevel(4);
    Step(1);
    EXPECT_EQ(cat->m_DogSpine.get(), cat->m_DogSpineList[0].get());
    EXPECT_TRUE(Idle(cat->m_DogSpine->currentAnimationName(0)));
    EXPECT_FALSE(cat->isVectory());
}

}  // namespace
}  // namespace screens_tests
