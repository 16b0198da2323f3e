// The executable's own installs and start-up, headless in one process: until the player
// agrees to the privacy policy the analytics service writes nothing and the crash reporter
// is off; the agreement starts both, and the analytics file then holds the start-up's
// earlier events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "engine/android/AndroidJava.h"
#include "engine/assets/Paths.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/Input.h"
#include "engine/store/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/vendors/CrashReporter.h"
#include "engine/vendors/ShareLoginClient.h"
#include "engine/vendors/StatClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using engine::CrashReporter;
using engine::StatClient;

class StartUpServicesApp : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        StatClient::Reset();
        CrashReporter::Reset();
        engine::AndroidStandIn::Reset();
        // The data folder and the shared settings are in place before InstallAppServices runs, so
        // a service that looks them up during the install already finds this test's folder.
        engine::Paths::SetDataDir(data_.path());
        engine::Settings::OpenShared(data_ / "settings.db");
        InstallAppServices();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::EventSystem::Reset();
        CrashReporter::Reset();
        StatClient::Reset();
        engine::AndroidStandIn::Reset();
        EngineFixture::TearDown();
        // Settings stay open while the base fixture tears down, and are closed while data_ still
        // exists: a member outlives TearDown and goes with the fixture object.
        engine::Settings::CloseShared();
    }

    static engine::GameObject* Named(const std::string& name) {
        return engine::GameObject::Find(name);
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    // Maps the centre of the rect to the screen and sends press and release a frame apart. False
    // means nothing was sent; true says only that the input was sent, not that a handler took it.
    [[nodiscard]] bool TapOn(engine::GameObject* go) {
        auto* rt = go ? go->rectTransform() : nullptr;
        engine::Matrix2D m;
        if (!rt || !Shown(go) || !engine::ui::LocalToScreen(rt, &m)) return false;
        const engine::Vector2 p = m.Apply(rt->rect().center());
        engine::Input::InjectPointerDown(p);
        Step(1);
        engine::Input::InjectPointerUp(p);
        Step(1);
        return true;
    }

    engine_test::TestFolder data_;
};

TEST_F(StartUpServicesApp, TheConsentStartsAnalyticsWithTheEventsFromBeforeIt) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("kovakovaScene"));
    ASSERT_TRUE(
        StepUntil([] { return Shown(Named("YSPanel")) && Shown(Named("Btn_Confirm")); }, 900));
    Step(240);  // the panel waits; the start-up goes on reporting
    EXPECT_FALSE(StatClient::Started());
    EXPECT_FALSE(std::filesystem::exists(StatClient::FilePath())) << "nothing before consent";
    EXPECT_GT(StatClient::PendingCount(), 0u);
    EXPECT_FALSE(CrashReporter::Started());
    EXPECT_FALSE(std::filesystem::exists(CrashReporter::Folder()));
    auto* share = engine::FindObjectOfType<engine::ShareLoginClient>();
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(share->initialized());
    EXPECT_FALSE(share->policyGranted());

    ASSERT_TRUE(TapOn(Named("Btn_Confirm")));
    ASSERT_TRUE(StepUntil([] { return StatClient::Started(); }, 120));
    const std::string text = engine_test::TestFolder::Slurp(StatClient::FilePath());
    EXPECT_EQ(text.rfind("{\"time\":", 0), 0u);
    EXPECT_NE(text.find("\"start\""), std::string::npos);
    EXPECT_NE(text.find("\"pb_dl_qd_enter\""), std::string::npos);
    EXPECT_NE(text.find("\"pb_init_gamedata\""), std::string::npos);
    // If the second event were absent, find would give npos and this comparison would pass, so the
    // separate checks above are needed too.
    EXPECT_LT(text.find("\"start\""), text.find("\"pb_dl_qd_enter\""));
    EXPECT_EQ(StatClient::PendingCount(), 0u);
    EXPECT_TRUE(CrashReporter::HandlerEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(CrashReporter::Folder()));
    EXPECT_TRUE(share->policyGranted());
    const auto consent = engine::AndroidStandIn::CallsOf("submitPolicyGrantResult");
    ASSERT_EQ(consent.size(), 1u);
    EXPECT_TRUE(engine::JavaBool(consent[0].args, 0));
}

}  // namespace
