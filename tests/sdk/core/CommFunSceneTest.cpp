/*
 * Checks the CommFun helpers that work on the scene, the clock, animations and links to other
 * apps. Tests build small object trees and advance frames with Step or StepUntil, because
 * destruction and animation are only judged after frames have passed. Those that depend on the
 * current time pin both the device clock and the time zone, which keeps the results the same on
 * any machine. TearDown releases the clock afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/device/SystemActions.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;

class CommFunScene : public sdk_test::SdkCoreFixture {
  protected:
    void TearDown() override {
        // The override is global to the process and would leak into later tests. Clearing it here
        // also covers a test that stops early at a failed ASSERT.
        engine::Device::SetClockOverride(std::nullopt);
        SdkCoreFixture::TearDown();
    }
};

TEST_F(CommFunScene, RouteFromTheTop) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B", a->transform());
    engine::GameObject* c = engine::GameObject::Create("C", b->transform());
    // Names run from the root down to the node, with the separator only between them, so a root
    // gives just its own name.
    EXPECT_EQ(CommFun::GetRoute(c->transform()), "A/B/C");
    EXPECT_EQ(CommFun::GetRoute(c->transform(), "."), "A.B.C");
    EXPECT_EQ(CommFun::GetRoute(a->transform()), "A");
    EXPECT_EQ(CommFun::GetRoute(nullptr), "");
}

TEST_F(CommFunScene, DestroyAllChildKeepsTheNode) {
    engine::GameObject* root = engine::GameObject::Create("root");
    // These handles turn false once their object is destroyed, so they can be tested after the
    // children are gone.
    engine::Ref<engine::GameObject> kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = engine::GameObject::Create("kid" + std::to_string(i), root->transform());
    }
    engine::GameObject::Create("grandchild", kids[0]->transform());
    CommFun::DestroyAllChild(root->transform());
    // The destruction gets one frame to take effect before the handles and the child count are
    // read.
    Step(1);
    for (const auto& kid : kids) EXPECT_FALSE(kid);
    EXPECT_EQ(root->transform()->childCount(), 0);
    EXPECT_TRUE(root->IsAlive());
    CommFun::DestroyAllChild(nullptr);
}

TEST_F(CommFunScene, SpreadOfItems) {
    // The spacing is the width divided by count - 1, which a single item would turn into a
    // division by zero; one or no items are expected to give 0.
    EXPECT_EQ(CommFun::GetRandByIndex(-250, 250, 1, 0), 0.f);
    EXPECT_EQ(CommFun::GetRandByIndex(-250, 250, 0, 3), 0.f);
    const float step = 500.f / 4;
    for (int index = 0; index < 5; ++index) {
        // With five items over 500 the step is 125. Index 0 has its base at -312.5 and may land
        // from -287.5 to -212.5, index 4 from 212.5 to 287.5, so the outer items can pass the
        // given limits. Using only the middle 60 percent of a step leaves a gap of 50 between
        // neighbours.
        const float base = step * (index - 0.5f) - 250;
        // The position is random, so the bounds are checked over many draws.
        for (int draw = 0; draw < 50; ++draw) {
            const float v = CommFun::GetRandByIndex(-250, 250, 5, index);
            EXPECT_GE(v, base + 0.2f * step - 1e-3f);
            EXPECT_LE(v, base + 0.8f * step + 1e-3f);
        }
    }
}

TEST_F(CommFunScene, DatesAndSeed) {
    using namespace std::chrono;
    EXPECT_EQ(CommFun::NewDate(0).time_since_epoch().count(), 0);
    // The argument is in milliseconds since the Unix epoch: one day, one hour and 5 ms give 2
    // January 1970, 01:00:00.005.
    const auto date = CommFun::NewDate((86400LL + 3600) * 1000 + 5);
    const auto day = floor<days>(date);
    EXPECT_EQ(year_month_day(day), year{1970} / January / 2);
    EXPECT_EQ(duration_cast<milliseconds>(date - day).count(), 3600 * 1000 + 5);

    engine_test::ScopedEnv utc("TZ", std::string("UTC"));
    const std::int64_t ms = 1700000000123;
    engine::Device::SetClockOverride(ms);
    const std::uint64_t ticks = 621355968000000000ULL + static_cast<std::uint64_t>(ms) * 10000;
    // The seed is the low 32 bits of a count with 10,000 ticks to the millisecond. Read as a
    // signed int it may be negative, so callers cannot rely on its sign.
    EXPECT_EQ(CommFun::GenerateRandomSeed(),
              static_cast<int>(static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu)));
}

TEST_F(CommFunScene, HourlyComparesTheHourOfDay) {
    engine_test::ScopedEnv utc("TZ", std::string("UTC"));
    // Rounding down to the hour gives 22:00 UTC and the added 1800 s makes it 22:30. Then now -
    // 1500 is 22:05, the same hour, while now - 1801 is 21:59:59 and now + 1800 is 23:00:00, both
    // in another hour.
    const std::int64_t now = 1700000000 - 1700000000 % 3600 + 1800;  // hh:30:00
    // The clock override takes milliseconds, whereas isHourly takes seconds.
    engine::Device::SetClockOverride(now * 1000);
    EXPECT_FALSE(CommFun::isHourly(now));
    EXPECT_FALSE(CommFun::isHourly(now - 1500));
    EXPECT_TRUE(CommFun::isHourly(now - 1801));
    EXPECT_TRUE(CommFun::isHourly(now + 1800));
    // The same hour of another day counts as the same hour.
    EXPECT_FALSE(CommFun::isHourly(now - 86400));
    EXPECT_FALSE(CommFun::isHourly(now - 3 * 86400 + 600));
}

TEST_F(CommFunScene, RewardIconFliesInAndVanishes) {
    engine::GameObject* icon = engine::GameObject::Create("icon", nullptr, true);
    engine::CanvasGroup* group = icon->AddComponent<engine::CanvasGroup>();
    // Scale and alpha start at odd values to show that the call itself resets them, before any
    // frame has run.
    icon->transform()->set_localScale({3, 3, 3});
    group->set_alpha(0.2f);
    const engine::Vector3 origin{10, 20, 0};
    const engine::Vector3 target{300, -400, 0};

    engine::Sequence seq = CommFun::SingleReceiveItemAni(icon, origin, target, 5, 2);
    ASSERT_TRUE(seq.IsActive());
    EXPECT_EQ(icon->transform()->localPosition(), origin);
    EXPECT_EQ(icon->transform()->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    // Waits of 0 to 3 steps of 0.06 s, then 1.26 s of motion.
    EXPECT_GE(seq.Duration(), 1.26f - 1e-4f);
    EXPECT_LE(seq.Duration(), 1.44f + 1e-4f);

    // Half way the icon has left the origin and is still visible.
    Step(45);
    EXPECT_NE(icon->transform()->localPosition(), origin);
    EXPECT_GT(group->alpha(), 0.f);

    // The limit of 200 frames makes a sequence that never ends fail the test instead of hanging
    // it.
    ASSERT_TRUE(StepUntil([&] { return !seq.IsActive(); }, 200));
    // The animation only hides the icon, through zero alpha and zero scale; the object survives
    // and its removal is left to the caller.
    EXPECT_TRUE(icon->IsAlive());
    EXPECT_EQ(icon->transform()->localPosition(), target);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    EXPECT_EQ(icon->transform()->localScale(), engine::Vector3(0, 0, 0));
}

TEST_F(CommFunScene, RewardIconWithoutCanvasGroup) {
    engine::GameObject* bare = engine::GameObject::Create("bare");
    // A missing icon or CanvasGroup yields an inactive sequence, so callers can test IsActive
    // before using the result.
    EXPECT_FALSE(CommFun::SingleReceiveItemAni(bare, {}, {}, 1, 0).IsActive());
    EXPECT_FALSE(CommFun::SingleReceiveItemAni(nullptr, {}, {}, 1, 0).IsActive());
    EXPECT_TRUE(Logged("SingleReceiveItemAni"));
}

TEST_F(CommFunScene, MessagingAppOpensThroughItsLink) {
    engine::SystemActions::ClearOpenedUrls();
    // Called before the jump so that the empty list speaks for this call alone: it opens nothing
    // here.
    CommFun::GoIOSCommentsView();
    EXPECT_TRUE(engine::SystemActions::OpenedUrls().empty());
    CommFun::JumpToOtherApp();
    ASSERT_EQ(engine::SystemActions::OpenedUrls().size(), 1u);
    EXPECT_EQ(engine::SystemActions::OpenedUrls()[0], "vivochat://");
}

}  // namespace
