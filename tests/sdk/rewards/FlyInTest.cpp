// The fly-in overlays: how many copies fly, when the one callback comes, a bundle without the
// item (nothing flies, the callback still comes) and the pool rebuilt after a bundle switch.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/rewards/MulRedBagAniCompt.h"
#include "tests/sdk/rewards/PopupFixture.h"

namespace {

using vantrel::FlyInPool;
using vantrel::MulRedBagAniCompt;
using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::ReceivePropAniCompt;

class FlyInTest : public rewards_test::PopupFixture {
  protected:
    // Gives null when the root, the child or the component is missing, so callers assert on the
    // result before using it.
    template <class T>
    T* Overlay(std::string_view name) {
        engine::Transform* root = PanelMgr::ins().root();
        engine::Transform* child = root ? root->Find(std::string(name)) : nullptr;
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
    // Copies that are resting in the pool are inactive and not counted. A pool not built yet
    // counts as 0.
    static int Flying(const FlyInPool& pool) {
        int n = 0;
        if (pool.list)
            for (const auto& copy : *pool.list)
                if (copy && copy->activeSelf()) ++n;
        return n;
    }
    // Frames until the callback came, counted from now; -1 when it never came.
    int FramesUntil(const int& calls, int maxFrames = 300) {
        // Takes the counter by reference to see the callback's change. It is checked before each
        // step, so a callback that ran inside doAction gives 0.
        for (int i = 0; i <= maxFrames; ++i) {
            if (calls > 0) return i;
            Step();
        }
        return -1;
    }
};

TEST_F(FlyInTest, CopiesFlownAndTheCallbackTime) {
    struct Case {
        const char* name;
        bool envelope;
        int asked;
        int flying;
        float seconds;
    };
    // The number flying is the number asked, cut to the pool of eight, and no prize asked still
    // flies one. The two times differ by 0.42 s, which is 0.06 s for each of the seven copies
    // between one and eight. The envelopes take the full time even when three fly.
    const Case cases[] = {
        {"ten envelopes, pool of eight", true, 10, 8, 1.74f},
        {"three envelopes: the time counts the pool", true, 3, 3, 1.74f},
        {"no prize icon asked: one flies", false, 0, 1, 1.32f},
        {"twenty prize icons, pool of eight", false, 20, 8, 1.74f},
    };
    auto* envelopes = Overlay<MulRedBagAniCompt>(PanelDefined::MulRedBagAni);
    auto* prizes = Overlay<ReceivePropAniCompt>(PanelDefined::ReceivePropAni);
    ASSERT_NE(envelopes, nullptr);
    ASSERT_NE(prizes, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        if (c.envelope) {
            envelopes->doAction(c.asked, {100, 200, 0}, {300, 500, 0}, [&] { ++calls; });
        } else {
            prizes->doAction(c.asked, {300, 500, 0}, nullptr, [&] { ++calls; });
        }
        // The cast gives both branches the common base type; the two overlay types would not
        // combine in one conditional expression.
        const FlyInPool& pool = c.envelope ? static_cast<FlyInPool&>(*envelopes) : *prizes;
        ASSERT_TRUE(pool.list);
        EXPECT_EQ(static_cast<int>(pool.list->size()), 8);
        EXPECT_EQ(Flying(pool), c.flying);
        const int frames = FramesUntil(calls);
        ASSERT_GE(frames, 0);
        EXPECT_NEAR(frames * kFrame, c.seconds, 3 * kFrame);
        // The extra half second would reveal a second callback, for instance one per copy.
        Seconds(0.5f);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FlyInTest, EveryCopyEndsShrunkToNothing) {
    auto* envelopes = Overlay<MulRedBagAniCompt>(PanelDefined::MulRedBagAni);
    ASSERT_NE(envelopes, nullptr);
    // More than the pool holds, so all eight copies fly. With fewer, the loop below would also
    // reach copies that never took part. The callback may be null.
    envelopes->doAction(15, {0, 0, 0}, {200, 400, 0}, nullptr);
    // Longer than the 1.74 s of a full flight.
    Seconds(2.f);
    for (const auto& copy : *envelopes->list) {
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->transform()->localScale().x, 0.f);
    }
}

TEST_F(FlyInTest, WithoutTheItemNothingFliesAndTheCallbackStillComes) {
    // Removed before the first doAction, so the pool is made without its item. It then exists but
    // is empty, which the checks below tell apart from a pool not built.
    ASSERT_TRUE(engine::Templates::Unregister("RedBagItem"));
    auto* envelopes = Overlay<MulRedBagAniCompt>(PanelDefined::MulRedBagAni);
    ASSERT_NE(envelopes, nullptr);
    int calls = 0;
    envelopes->doAction(10, {}, {}, [&] { ++calls; });
    ASSERT_TRUE(envelopes->list);
    EXPECT_TRUE(envelopes->list->empty());
    Seconds(2.f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged("has no RedBagItem"));
    // The registry outlives this test, so the templates are registered again for the next one.
    vantrel::RewardPopups::RegisterTemplates();
}

TEST_F(FlyInTest, TheCallbackComesWhenTheOverlayGoesDuringTheFlight) {
    auto* envelopes = Overlay<MulRedBagAniCompt>(PanelDefined::MulRedBagAni);
    ASSERT_NE(envelopes, nullptr);
    int calls = 0;
    envelopes->doAction(10, {}, {}, [&] { ++calls; });
    // Ten frames are well short of the flight's 1.74 s, so the overlay is destroyed while the
    // callback is still due. It has to come once, neither lost nor repeated.
    Step(10);
    engine::Object::Destroy(envelopes->gameObject());
    Seconds(2.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(FlyInTest, ABundleSwitchRebuildsTheEnvelopePoolOnly) {
    auto* envelopes = Overlay<MulRedBagAniCompt>(PanelDefined::MulRedBagAni);
    auto* prizes = Overlay<ReceivePropAniCompt>(PanelDefined::ReceivePropAni);
    ASSERT_NE(envelopes, nullptr);
    envelopes->doAction(8, {}, {}, nullptr);
    prizes->doAction(1, {}, nullptr, nullptr);
    // These references do not keep the objects alive: they turn false once the object is
    // destroyed, which is how the checks below tell the old pool from a new one.
    const engine::Ref<engine::GameObject> oldEnvelope = (*envelopes->list)[0];
    const engine::Ref<engine::GameObject> oldPrize = (*prizes->list)[0];
    Seconds(2.f);
    Cash({{"IsOpenRedBag", 0}, {"isScoreModel", 1}});
    bool loaded = false;
    // The new configuration only selects the bundle; this call loads it. The callback has already
    // run when the call returns, as the next check shows.
    PanelMgr::ins().PreLoadAB([&] { loaded = true; });  // the review bundle
    ASSERT_TRUE(loaded);
    Step();
    // The switch drops the pool and leaves it unbuilt. Only the next doAction makes eight new
    // copies.
    EXPECT_FALSE(envelopes->list);
    EXPECT_FALSE(oldEnvelope);
    envelopes->doAction(8, {}, {}, nullptr);
    ASSERT_TRUE(envelopes->list);
    ASSERT_EQ(envelopes->list->size(), 8u);
    EXPECT_TRUE((*envelopes->list)[0]);
    // The prize copy made before the switch is still alive, so that pool was kept.
    EXPECT_TRUE(oldPrize);
}

}  // namespace
