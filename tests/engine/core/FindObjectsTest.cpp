// Scene-wide queries kept between calls answer as a fresh walk over every component would, after
// any mix of creating, adding, activating, re-parenting and destroying.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Marker : Component {};
struct Other : Component {};

class FindObjectsTest : public testing_support::EngineFixture {};

// The answer walked from scratch: live markers on active objects, in creation order.
std::vector<Marker*> Walked(const std::vector<Ref<Marker>>& made) {
    // A destroyed marker's Ref yields null and drops out here, so `made` can keep its dead
    // entries. As markers are appended when added, the result keeps that order, and an object
    // carrying two markers appears twice.
    std::vector<Marker*> out;
    for (const auto& ref : made)
        if (Marker* m = ref.get(); m && m->gameObject()->activeInHierarchy()) out.push_back(m);
    return out;
}

}  // namespace

TEST_F(FindObjectsTest, AnswersFollowEveryChangeOfTheScene) {
    // The fixed seed repeats the same sequence of changes on each run, so the step number in a
    // failure message leads back to the same scene.
    std::mt19937 rng(35);
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Marker>> markers;
    // Chooses among objects still alive, or returns null when there are none. The raw pointer is
    // good only until the next destruction, so it is drawn afresh for each step.
    auto pick = [&]() -> GameObject* {
        std::vector<GameObject*> live;
        for (const auto& o : objects)
            if (o) live.push_back(o.get());
        return live.empty() ? nullptr : live[rng() % live.size()];
    };
    for (int step = 0; step < 400; ++step) {
        GameObject* target = pick();
        switch (rng() % 8) {
            case 0:
            case 1: {
                // About half the new objects ask for a parent. With an empty scene pick() gives
                // null, and the object becomes a root as well.
                GameObject* parent = rng() % 2 ? pick() : nullptr;
                GameObject* go = GameObject::Create("o", parent ? parent->transform() : nullptr);
                objects.push_back(go);
                markers.push_back(go->AddComponent<Marker>());
                if (rng() % 3 == 0) go->AddComponent<Other>();
                break;
            }
            case 2:
                if (target) markers.push_back(target->AddComponent<Marker>());
                break;
            case 3:
                // Flipping the object's own flag also changes activeInHierarchy for whatever hangs
                // below it, so markers deeper down may enter or leave the answer.
                if (target) target->SetActive(!target->activeSelf());
                break;
            case 4:
                // A parent that is the target itself or lies below it would close a cycle. Those
                // draws fall through to the else branch, which makes the target a root instead.
                if (GameObject* parent = pick();
                    target && parent != target &&
                    !parent->transform()->IsChildOf(target->transform()))
                    target->transform()->SetParent(parent->transform());
                else if (target)
                    target->transform()->SetParent(nullptr);
                break;
            case 5:
                // Destroy takes effect at the end of a frame, so a frame must run before the
                // comparison; case 6 covers removal without one.
                if (target) Object::Destroy(target);
                Step(1);
                break;
            case 6:
                if (target) Object::DestroyImmediate(target);
                break;
            case 7:
                // Removes one marker and leaves the object, which may still hold further markers
                // from case 2.
                if (auto* m = target ? target->GetComponent<Marker>() : nullptr)
                    Object::DestroyImmediate(m);
                break;
        }
        const std::vector<Marker*> want = Walked(markers);
        // Asking after each step also leaves an answer in place for the next change to make stale.
        // The vectors compare pointers, so order counts as well as content.
        ASSERT_EQ(FindObjectsOfType<Marker>(), want) << "after step " << step;
        ASSERT_EQ(FindObjectOfType<Marker>(), want.empty() ? nullptr : want.front());
        // Another type's answer is kept apart.
        for (Other* o : FindObjectsOfType<Other>())
            ASSERT_TRUE(o->IsAlive() && o->gameObject()->activeInHierarchy());
    }
}

TEST_F(FindObjectsTest, AWorldResetForgetsTheOldAnswer) {
    GameObject* go = GameObject::Create("o");
    go->AddComponent<Marker>();
    // This query has to come before the reset, as it creates the answer that the reset must drop.
    ASSERT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    Engine::Reset();
    EXPECT_TRUE(FindObjectsOfType<Marker>().empty());
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
}
