/*
 * Checks the order in which a MyComponent's hooks run from creation to destruction, and how
 * closing a panel is passed on. A recording subclass appends each hook's name to one global list,
 * which the tests compare after creating, stepping or destroying objects. Creation triggers the
 * wake pair, the next step the start pair, and destruction the removal pair.
 */
#include "framework/MyComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "framework/DispathMethod.h"
#include "tests/support/EngineFixture.h"

namespace {

// Global so that the record outlives the components, whose last hooks run while they are being
// destroyed.
std::vector<std::string> g_calls;

class HookRecorder : public MyComponent {
  public:
    bool subscribedAtStart = false;
    void OnAwake() override { g_calls.push_back("OnAwake"); }
    void RegistEvent() override {
        g_calls.push_back("RegistEvent");
        DispathMethod::registerEvent("HookRecorderPing", Handler());
    }
    void OnStart() override {
        g_calls.push_back("OnStart");
        // A freshly bound delegate is looked up here, so this works only because delegates compare
        // by target and method; removal below relies on the same.
        subscribedAtStart = DispathMethod::hasFun("HookRecorderPing", Handler());
    }
    void OnInit() override { g_calls.push_back("OnInit"); }
    void RemoveEvent() override {
        g_calls.push_back("RemoveEvent");
        DispathMethod::removeEvent("HookRecorderPing", Handler());
    }
    void Destroy() override { g_calls.push_back("Destroy"); }
    void Ping(const std::any&) { g_calls.push_back("Ping"); }
    DispathMethod::MethodDelgate Handler() {
        return DispathMethod::MethodDelgate::Bind(this, &HookRecorder::Ping);
    }
};

// Overrides the start-running hook without calling the base: the pair is replaced.
class StartReplacer : public HookRecorder {
  public:
    // OnStart and OnInit are reached through the base Start, so neither is recorded for this
    // class.
    void Start() override { g_calls.push_back("OwnStart"); }
};

class MyComponentTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
    }
    // The closer is static and a test's lambda captures locals by reference, so it must not stay
    // installed after the test.
    void TearDown() override {
        MyComponent::SetPanelCloser(nullptr);
        EngineFixture::TearDown();
    }
};

TEST_F(MyComponentTest, HooksRunInTheirFixedPairs) {
    auto* go = engine::GameObject::Create("recorder");
    auto* rec = go->AddComponent<HookRecorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnAwake", "RegistEvent"}));
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnAwake", "RegistEvent", "OnStart", "OnInit"}));
    EXPECT_TRUE(rec->subscribedAtStart) << "RegistEvent's subscriptions exist before OnStart";

    DispathMethod::dispathEvent("HookRecorderPing");
    EXPECT_EQ(g_calls.back(), "Ping");

    g_calls.clear();
    // Destruction is deferred: the removal hooks are expected only after the following step.
    engine::Object::Destroy(go);
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"RemoveEvent", "Destroy"}));
    g_calls.clear();
    DispathMethod::dispathEvent("HookRecorderPing");
    EXPECT_TRUE(g_calls.empty()) << "the handler was released in RemoveEvent";
}

TEST_F(MyComponentTest, WakeHooksWaitForTheBuilderInsideABuildScope) {
    {
        // Holds back the wake hooks until the scope ends, so a builder can finish setting up the
        // object first.
        engine::BuildScope scope;
        engine::GameObject::Create("built")->AddComponent<HookRecorder>();
        EXPECT_TRUE(g_calls.empty());
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnAwake", "RegistEvent"}));
}

TEST_F(MyComponentTest, OverridingStartReplacesThePair) {
    engine::GameObject::Create("replacer")->AddComponent<StartReplacer>();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnAwake", "RegistEvent", "OwnStart"}));
}

TEST_F(MyComponentTest, PanelCloseHandsTheObjectToTheInstalledTransition) {
    struct Seen {
        engine::GameObject* panel = nullptr;
        float from = 0, to = 0, dur = 0;
    } seen;
    // With a closer installed, PanelClose only passes on the object and the numbers 1, 0.7 and
    // 0.2; it does not destroy the panel itself.
    MyComponent::SetPanelCloser([&](engine::GameObject* panel, float a, float b, float d) {
        seen = {panel, a, b, d};
    });
    auto* go = engine::GameObject::Create("PanelX");
    auto* panel = go->AddComponent<HookRecorder>();
    panel->PanelClose();
    EXPECT_EQ(seen.panel, go);
    EXPECT_FLOAT_EQ(seen.from, 1.f);
    EXPECT_FLOAT_EQ(seen.to, 0.7f);
    EXPECT_FLOAT_EQ(seen.dur, 0.2f);
    Step();
    EXPECT_NE(Find("PanelX"), nullptr) << "the transition decides when the panel goes";
}

TEST_F(MyComponentTest, PanelCloseWithoutTransitionStillClosesThePanel) {
    // A tracking reference is needed because it turns false once the object is destroyed, where a
    // raw pointer would dangle.
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("PanelY");
    go->AddComponent<HookRecorder>()->PanelClose();
    // The fallback leaves a log entry and destroys the panel by the next step.
    EXPECT_TRUE(Logged("PanelClose"));
    Step();
    EXPECT_FALSE(go);
}

}  // namespace
