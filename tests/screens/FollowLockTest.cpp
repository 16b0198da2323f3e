// Frames carrying their sons and followers, either side destroyed first, and the rotation,
// height and scale locks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "screens/PositionEventParent.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Both builders give their component the same event value, so a later FindPositionSon can pair any
// frame with any son made here. They return raw pointers, which must not be used once the object
// behind them is destroyed.
class FollowLockTest : public testing_support::EngineFixture {
  protected:
    // A son built inactive so its event is set before it wakes.
    PositionEventSon* MakeSon(const char* name, Vector3 at, bool isMul = false) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->transform()->set_position(at);
        auto* son = go->AddComponent<PositionEventSon>();
        son->m_Event = PositionEvent::引导棋盘坐标;
        son->isMul = isMul;
        // Activation comes last, so isMul and the position are in place too when the component
        // first wakes.
        go->SetActive(true);
        return son;
    }
    // Unlike a son, the frame's object is already active when the component is added, so its event
    // arrives afterwards. The tests call FindPositionSon themselves once everything is set.
    PositionEventParent* MakeFrame(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(at);
        auto* frame = go->AddComponent<PositionEventParent>();
        frame->m_Event = PositionEvent::引导棋盘坐标;
        return frame;
    }
};

// Brings an angle into one turn so that equal directions compare equal: fmod keeps the sign of its
// input, so -90 stays -90 and then becomes 270, while 450 becomes 90. The seam stays at zero,
// where 359.9 and 0.1 come out far apart, so compare only angles well away from a full turn.
float Wrapped(float degrees) {
    float d = std::fmod(degrees, 360.f);
    return d < 0 ? d + 360.f : d;
}

TEST_F(FollowLockTest, AMovingFrameCarriesItsSonsAndStepsTheirFollowers) {
    PositionEventSon* son = MakeSon("son", {1, 1, 0});
    // A follower under the son snaps its own listed object onto itself.
    GameObject* followerGo = GameObject::Create("follower", son->transform());
    // The son stands at (1, 1, 0), so the follower's world position is (1, 3, 0). Carried 10 to
    // the right it reaches (11, 3, 0), which is where the tag must end up.
    followerGo->transform()->set_localPosition({0, 2, 0});
    auto* follower = followerGo->AddComponent<PositionFollow>();
    GameObject* tag = GameObject::Create("tag");
    follower->m_sons.emplace_back(tag->transform());
    PositionEventParent* frame = MakeFrame("frame", {0, 0, 0});
    // Pairing is done while the frame is at the origin, so the next move is measured from there.
    // The follower is found through the son and is never registered by the test.
    frame->FindPositionSon();
    ASSERT_EQ(son->parent.get(), frame);
    ASSERT_EQ(frame->m_sons.size(), 1u);
    ASSERT_EQ(frame->m_followsons.size(), 1u);

    frame->transform()->set_position({10, 0, 0});
    frame->SetPosition();
    // The offset is the frame's last step, and it is added to the son's own position: (1, 1, 0)
    // plus (10, 0, 0).
    EXPECT_EQ(frame->m_offset, Vector3(10, 0, 0));
    EXPECT_EQ(son->transform()->position(), Vector3(11, 1, 0));
    EXPECT_EQ(tag->transform()->position(), Vector3(11, 3, 0)) << "the follower stepped too";

    // Not moved: nothing happens, not even for the followers.
    tag->transform()->set_position({-5, -5, 0});
    // The tag was parked away from its follower on purpose: a follower that stepped here would
    // pull it back to (11, 3, 0).
    frame->SetPosition();
    EXPECT_EQ(tag->transform()->position(), Vector3(-5, -5, 0));

    // Without isMul only the first frame gets the son.
    PositionEventParent* second = MakeFrame("second", {0, 0, 0});
    // The events match, but the son has already recorded the first frame as its parent, so this
    // search must leave it alone.
    second->FindPositionSon();
    EXPECT_TRUE(second->m_sons.empty());
}

TEST_F(FollowLockTest, ASonWithIsMulAttachesToEveryFrame) {
    PositionEventSon* son = MakeSon("son", {0, 0, 0}, /*isMul=*/true);
    PositionEventParent* a = MakeFrame("a", {0, 0, 0});
    PositionEventParent* b = MakeFrame("b", {0, 0, 0});
    a->FindPositionSon();
    b->FindPositionSon();
    EXPECT_EQ(a->m_sons.size(), 1u);
    EXPECT_EQ(b->m_sons.size(), 1u);
    // The two moves are on different axes so that both can be read from the result: the son must
    // add each frame's step, 4 up and 3 across. Placing it relative to one frame alone would lose
    // the other move.
    a->transform()->set_position({0, 4, 0});
    b->transform()->set_position({3, 0, 0});
    Step(1);
    EXPECT_EQ(son->transform()->position(), Vector3(3, 4, 0));
}

TEST_F(FollowLockTest, EitherSideMayBeDestroyedFirst) {
    // The son goes first: the frame forgets it and keeps moving the others.
    PositionEventSon* doomed = MakeSon("doomed", {0, 0, 0});
    PositionEventSon* stays = MakeSon("stays", {0, 0, 0});
    PositionEventParent* frame = MakeFrame("frame", {0, 0, 0});
    frame->FindPositionSon();
    ASSERT_EQ(frame->m_sons.size(), 2u);
    Object::Destroy(doomed->gameObject());
    // Destroy needs a frame to take effect, so the list is counted only after a step.
    Step(1);
    EXPECT_EQ(frame->m_sons.size(), 1u);
    frame->transform()->set_position({2, 0, 0});
    Step(1);
    EXPECT_EQ(stays->transform()->position(), Vector3(2, 0, 0));

    // A son of a multi-frame destroyed: the frame it did not record still steps safely.
    PositionEventSon* multi = MakeSon("multi", {0, 0, 0}, /*isMul=*/true);
    PositionEventParent* other = MakeFrame("other", {0, 0, 0});
    // This repeats the search on a frame that already holds a son. Were that son listed twice, the
    // coming step from 2 to 5 would be added twice and leave it at 8.
    frame->FindPositionSon();
    other->FindPositionSon();
    Object::Destroy(multi->gameObject());
    Step(1);
    frame->transform()->set_position({5, 0, 0});
    other->transform()->set_position({5, 0, 0});
    // The second step finds both frames at rest and must add nothing.
    Step(2);
    EXPECT_EQ(stays->transform()->position(), Vector3(5, 0, 0));

    // The frame goes first: its son outlives it, and destroying the son later is safe.
    Object::Destroy(frame->gameObject());
    Step(1);
    // The reference held by the son reads as empty once the frame is gone, so its later
    // destruction has no dead frame to reach for.
    EXPECT_FALSE(stays->parent);
    Object::Destroy(stays->gameObject());
    Step(1);
}

TEST_F(FollowLockTest, FollowersPlaceTheirItemsAndDropDestroyedOnes) {
    GameObject* lockGo = GameObject::Create("lock");
    auto* lock = lockGo->AddComponent<PositionFollowLock>();
    GameObject* item = GameObject::Create("item");
    GameObject* gone = GameObject::Create("gone");
    lock->m_Items = {item->transform(), gone->transform()};
    // Immediate destruction leaves a dead entry in the list before Zero walks it, with no frame in
    // between to tidy up.
    Object::DestroyImmediate(gone);
    lock->Zero();
    EXPECT_EQ(item->transform()->position(), Vector3(0, 0, 0));
    lockGo->transform()->set_position({7, 8, 0});
    Step(1);
    EXPECT_EQ(item->transform()->position(), Vector3(7, 8, 0));

    auto* control = GameObject::Create("control")->AddComponent<PositionFollowControl>();
    auto* follow = GameObject::Create("f")->AddComponent<PositionFollow>();
    // The static calls land in the control component created above. A repeated add keeps one
    // entry, so a single remove is enough to empty the list.
    PositionFollowControl::AddiItem(follow);
    PositionFollowControl::AddiItem(follow);
    EXPECT_EQ(control->list.size(), 1u);
    PositionFollowControl::RemoveItem(follow);
    EXPECT_TRUE(control->list.empty());
}

TEST_F(FollowLockTest, LocksCopyRotationHeightAndInverseScale) {
    GameObject* target = GameObject::Create("target");
    target->transform()->set_localEulerAngles({0, 30, 90});
    target->transform()->set_localPosition({4, 9, 1});
    GameObject* go = GameObject::Create("locked");
    go->transform()->set_localPosition({1, 2, 3});
    go->AddComponent<InverseRotate>()->m_target = target->transform();
    go->AddComponent<LockPosition>()->m_target = target->transform();
    auto* scale = go->AddComponent<LockScale>();
    scale->m_target = target->transform();
    Step(1);
    const Vector3 e = go->transform()->localEulerAngles();
    // Both turns are negated: 30 becomes -30, which is the same as 330, and 90 becomes -90, or
    // 270. The angles may be read back in either form, hence the wrapping on both sides.
    EXPECT_NEAR(Wrapped(e.y), Wrapped(-30), 1e-2f);
    EXPECT_NEAR(Wrapped(e.z), Wrapped(-90), 1e-2f);
    // Only the height is taken from the target; x and z keep the object's own 1 and 3.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 9, 3));

    struct Case {
        float targetZ;
        Vector3 expected;
    };
    // Starting from 3 on every axis shows that the lock writes all three values, not only x.
    go->transform()->set_localScale({3, 3, 3});
    // The x scale is one divided by the target's z scale, 2 for 0.5 and 0.25 for 4, while y and z
    // are fixed. A zero has no inverse, so x keeps its last value; that case must therefore stay
    // after the one with 4.
    for (const Case c :
         {Case{0.5f, {2, 2.2f, 1}}, Case{4, {0.25f, 2.2f, 1}}, Case{0, {0.25f, 2.2f, 1}}}) {
        SCOPED_TRACE(c.targetZ);
        target->transform()->set_localScale({1, 1, c.targetZ});
        Step(1);
        const Vector3 s = go->transform()->localScale();
        EXPECT_TRUE(std::isfinite(s.x));
        EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(s.z, c.expected.z, 1e-5f);
    }

    // A destroyed target leaves the locked values as they are.
    Object::DestroyImmediate(target);
    // The height was copied from the target, so 9 must survive a step that no longer has anything
    // to copy from.
    Step(1);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 9, 3));
}

}  // namespace
