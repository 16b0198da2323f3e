// The HUD's side buttons of the SDK's cash features: packed into the places of the visible
// ones, and a real tap (pointer events through the event system) at the centre of the drawn
// button reaches that button and runs its action.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Paths.h"
#include "engine/device/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/vendors/StatClient.h"
#include "sdk/core/Report.h"
#include "sdk/rewards/CqgCompt.h"
#include "sdk/rewards/SurpriseBoxCompt.h"
#include "tests/screens/ScreensFixture.h"
#include "tests/support/TestFolder.h"

namespace screens_tests {
namespace {

// The side buttons down the board's right margin: "JitterBtn" has no template (hidden),
// "SurpriseBtn" and "CqgBtn" are the SDK's, "KefuBtn" has none either.
struct Shown {
    const char* name;
    float x, y;  // design position of the place it takes
};
constexpr float kSideX = 684;
constexpr float kFirstSideY = 1280 - 520;
constexpr float kSideStep = 130;
constexpr Shown kShown[] = {{"SurpriseBtn", kSideX, kFirstSideY},
                            {"CqgBtn", kSideX, kFirstSideY - kSideStep}};

class SideButtonTap : public ScreensFixture {
  protected:
    void BeforeScene() override {
        engine::Paths::SetDataDir(data_.path());
        // The reports are read back from the analytics file: the service runs (consent given).
        engine::StatClient::Reset();
        (void)engine::StatClient::Init(/*startRecord=*/"");
        vantrel::VantrelSDK::_setReport(std::make_unique<vantrel::Report>());
        vantrel::SurpriseBtnCompt::RegisterTemplate();
        vantrel::CqgBtnCompt::RegisterTemplate();
        CashMode({{"IsOpenMH", 1}, {"IsOpenCQG", 1}});
        vantrel::VantrelSDK::IsLoaded = true;
    }
    void TearDown() override {
        engine::Templates::Unregister("SurpriseBtn");
        engine::Templates::Unregister("CqgBtn");
        vantrel::VantrelSDK::IsLoaded = false;
        vantrel::VantrelSDK::_setReport(nullptr);
        engine::StatClient::Reset();
        ScreensFixture::TearDown();
        engine::Paths::SetDataDir("");
    }
    engine::Transform* Side(const std::string& name) const {
        for (const auto& b : hud->sideButtons)
            if (b && b->gameObject()->name() == name) return b.get();
        return nullptr;
    }
    static engine::Vector2 DrawnCentre(engine::Transform* t) {
        const engine::Rect r =
            engine::RectTransformUtility::GetScreenRect(t->gameObject()->rectTransform());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Tap(engine::Vector2 at) {
        engine::Input::InjectPointerMove(at);
        engine::Input::InjectPointerDown(at);
        Step(1);
        engine::Input::InjectPointerUp(at);
        Step(1);
    }
    int Reports(const std::string& id) const {
        const std::string text =
            engine_test::TestFolder::Slurp(data_ / std::string(vantrel::Report::kAnalyticsFile));
        int n = 0;
        for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) ++n;
        return n;
    }
    // Each shown button is drawn at its place, takes the tap at its centre and clicks once.
    void ExpectEachTapReachesItsButton() {
        for (const Shown& s : kShown) {
            SCOPED_TRACE(s.name);
            engine::Transform* side = Side(s.name);
            ASSERT_TRUE(side);
            ASSERT_TRUE(side->gameObject()->activeInHierarchy());
            const engine::Vector2 at = DrawnCentre(side);
            EXPECT_NEAR(at.x, s.x, 0.5f);
            EXPECT_NEAR(at.y, s.y, 0.5f);
            const engine::RaycastResult hit = engine::EventSystem::Raycast(at);
            ASSERT_TRUE(hit.isValid()) << "nothing takes the tap";
            EXPECT_EQ(hit.gameObject->name(), s.name);
            int clicks = 0;
            side->GetComponent<engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });
            Tap(at);
            EXPECT_EQ(clicks, 1);
        }
        EXPECT_EQ(Reports("pb_gk_sprs_icon"), 1) << "the surprise box's button opened it";
    }
    engine_test::TestFolder data_;
};

TEST_F(SideButtonTap, ATapOnTheDrawnButtonRunsItDuringALevel) {
    gc->StartLevel(1);
    StepSeconds(4);
    ExpectEachTapReachesItsButton();
}

// The game's order: the shown buttons have been drawn (laid out) when the HUD packs them,
// the hidden place-holders never were.
TEST_F(SideButtonTap, PackingAfterTheButtonsWereDrawnUsesTheHiddenButtonsPlaces) {
    for (int i = 0; i < static_cast<int>(hud->sideButtons.size()); ++i) {
        auto* rt = static_cast<engine::RectTransform*>(hud->sideButtons[i].get());
        rt->anchoredPosition = {kSideX, kFirstSideY - 1280 - kSideStep * static_cast<float>(i)};
    }
    Step(1);
    hud->checkScoreModel();
    gc->StartLevel(1);
    StepSeconds(4);
    ExpectEachTapReachesItsButton();
}

// A button the SDK shows after the HUD first ran takes its place when a level shows the HUD
// again, and the others move back to theirs.
TEST_F(SideButtonTap, AButtonShownLaterTakesItsPlaceAtTheNextShowing) {
    engine::Transform* surprise = Side("SurpriseBtn");
    ASSERT_TRUE(surprise);
    surprise->gameObject()->SetActive(false);
    hud->gameObject()->SetActive(false);
    ShowHud();
    EXPECT_NEAR(DrawnCentre(Side("CqgBtn")).x, kSideX, 0.5f) << "alone, it takes the first place";
    EXPECT_NEAR(DrawnCentre(Side("CqgBtn")).y, kFirstSideY, 0.5f);
    surprise->gameObject()->SetActive(true);
    hud->gameObject()->SetActive(false);
    ShowHud();
    gc->StartLevel(1);
    StepSeconds(4);
    ExpectEachTapReachesItsButton();
}

}  // namespace
}  // namespace screens_tests
