// The game from launch to the next level, headless in one process with a seeded source and a
// fixed frame step, every step a pointer tap or drag on what the screen shows: the privacy
// consent, the start screen's consent tick and start button, level 1 with its goal board and
// tutorial played to a win by swaps the board's own move search offers, the win screen, and
// its next button starting level 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "board/GameControll.h"
#include "board/NeedPlane.h"
#include "board/PanelGame.h"
#include "board/gridControll.h"
#include "engine/assets/Paths.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/vendors/StandInVideoOverlay.h"
#include "framework/AudioControl.h"
#include "framework/LaunchScript.h"
#include "framework/Storage.h"
#include "framework/UserUtility.h"
#include "screens/CanvasGuideScreen.h"
#include "screens/PanelMainScreen.h"
#include "screens/PanelWinScreen.h"
#include "sdk/core/Language.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PushGameMgr.h"
#include "sdk/panels/VerifiedClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

constexpr int kMaxMoves = 60;
constexpr int kTurnBudget = 1800;  // 30 s of game time for one move to come to rest

class PlayThrough : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::Paths::SetDataDir(data_.path());
        engine::Settings::OpenShared(data_ / "settings.db");
        // What the executable installs before its first scene.
        vantrel::PanelMgr::Install();
        vantrel::VerifiedClient::Install();
        vantrel::Ad::Install();
        vantrel::PushGameMgr::ins().Init();
        engine::StandInVideoOverlay::Install();
        RegisterAppScenes();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineFixture::TearDown();
        engine::Settings::CloseShared();
    }

    // The design-surface centre of a UI object.
    static bool CentreOf(engine::GameObject* go, engine::Vector2* out) {
        auto* rt = go ? go->rectTransform() : nullptr;
        engine::Matrix2D m;
        if (!rt || !engine::ui::LocalToScreen(rt, &m)) return false;
        *out = m.Apply(rt->rect().center());
        return true;
    }
    void Tap(engine::Vector2 p) {
        engine::Input::InjectPointerDown(p);
        Step(1);
        engine::Input::InjectPointerUp(p);
        Step(1);
    }
    // Taps the object where it is drawn; false when it is not on the screen.
    [[nodiscard]] bool TapOn(engine::GameObject* go) {
        engine::Vector2 p;
        if (!go || !go->activeInHierarchy() || !CentreOf(go, &p)) return false;
        Tap(p);
        return true;
    }
    static engine::GameObject* Named(const std::string& name) {
        return engine::GameObject::Find(name);
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

    // The design-surface point of a board cell.
    engine::Vector2 CellOnScreen(GridPos p) const {
        const engine::Vector3 local = GameControll::getPositionByPoint(p.x, p.y, 0);
        const engine::Vector3 world = gc()->bgParentTran->TransformPoint(local);
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // A finger dragged from one cell onto its neighbour.
    void Drag(GridPos from, GridPos to) {
        const engine::Vector2 a = CellOnScreen(from), b = CellOnScreen(to);
        engine::Input::InjectPointerDown(a);
        Step(1);
        engine::Input::InjectPointerMove(b);
        Step(1);
        engine::Input::InjectPointerUp(b);
        Step(1);
    }

    static GameControll* gc() { return GameControll::m_instance.get(); }

    std::string HitsAt(GridPos p) const {
        std::string hits;
        for (auto& h : engine::EventSystem::RaycastAll(CellOnScreen(p)))
            hits += h.gameObject->name() + ",";
        return hits;
    }

    // The SDK's prompts that come up on their own (the device permissions) answered with
    // their confirm button, as a player would.
    void AnswerPrompts() {
        for (int i = 0; i < 5 && Shown(Named("Btn_Confirm")); ++i) {
            Step(60);  // its opening
            if (!TapOn(Named("Btn_Confirm"))) return;
            Step(60);
        }
    }

    // The board at rest and taking swaps, or the level over. At rest as the hint has it: no
    // blast still reserving pieces either.
    bool WaitForTurn() {
        int quiet = 0;
        for (int i = 0; i < kTurnBudget; ++i) {
            GameControll* board = gc();
            if (!board) return false;
            if (board->isOver()) return true;
            const bool ready = GameControll::isClearn() && GameControll::isDrop() &&
                               GameControll::GameBoomCount() == 0 && !board->isRefresh &&
                               !engine::FindObjectOfType<NeedPlane>() &&
                               (board->m_state == STATE_GAME || board->m_state == STATE_GUIDE);
            quiet = ready ? quiet + 1 : 0;
            if (quiet >= 3) return true;
            Step(1);
        }
        return false;
    }

    engine_test::TestFolder data_;
};

TEST_F(PlayThrough, LaunchConsentLevelOneWonWinScreenNextLevel) {
    engine::Random::InitState(2024);
    ASSERT_TRUE(engine::SceneManager::LoadScene("kovakovaScene"));

    // The privacy consent comes first; the player agrees.
    ASSERT_TRUE(StepUntil([] { return Shown(Named("Btn_Confirm")); }, 600));
    Step(60);  // its opening
    ASSERT_TRUE(TapOn(Named("Btn_Confirm")));
    ASSERT_TRUE(StepUntil([] { return !Shown(Named("Btn_Confirm")); }, 120))
        << "the consent panel stays";

    // The start screen, once the SDK is ready, with the start button or, for a first launch,
    // the login buttons; tick 2 is the player's to give.
    PanelMainScreen* start = nullptr;
    auto entry = [&]() -> engine::GameObject* {
        if (!start) return nullptr;
        if (Shown(start->BtnStart.get())) return start->BtnStart.get();
        if (Shown(start->BtnGustLogin.get())) return start->BtnGustLogin.get();
        return nullptr;
    };
    ASSERT_TRUE(StepUntil(
        [&] {
            start = engine::FindObjectOfType<PanelMainScreen>();
            return entry() != nullptr;
        },
        1200));
    ASSERT_NE(gc(), nullptr);
    EXPECT_NE(gc()->m_state, STATE_GAME) << "no level before the player's consent";
    if (!Shown(start->m_ysxyGG.get())) {
        ASSERT_TRUE(TapOn(start->m_ysxyGG->transform()->parent()->gameObject()));
    }
    ASSERT_TRUE(Shown(start->m_ysxyGG.get()));
    EXPECT_TRUE(StorageMgr::Storage::getBool(PanelMainScreen::kTick2Key, false));
    ASSERT_TRUE(TapOn(entry()));

    // Level 1: the goal board, then the tutorial over the board.
    ASSERT_TRUE(
        StepUntil([] { return gc()->m_state == STATE_GAME || gc()->m_state == STATE_GUIDE; }, 120));
    EXPECT_EQ(gc()->mPlayLevelId, 1);
    ASSERT_TRUE(
        StepUntil([] { return engine::FindObjectOfType<CanvasGuideScreen>() != nullptr; }, 600))
        << "the tutorial follows the goal board on level 1";
    EXPECT_EQ(gc()->m_state, STATE_GUIDE);

    // Played by drags, each the move the board's hint shows; the board takes every one.
    int moves = 0;
    bool tutorialEnded = false;
    for (int turn = 0; turn < 4 * kMaxMoves && !gc()->isOver() && moves < kMaxMoves; ++turn) {
        ASSERT_TRUE(WaitForTurn()) << "the board never came to rest after move " << moves;
        if (gc()->isOver()) break;
        AnswerPrompts();
        if (!gc()->clearnTipWithPriority(false, true)) continue;  // a reshuffle comes first
        // The first move of the best bucket, which the hint shows.
        const auto best = std::find_if(gc()->tipPosPriority.begin(), gc()->tipPosPriority.end(),
                                       [](const std::vector<tipGrid>& b) { return !b.empty(); });
        ASSERT_NE(best, gc()->tipPosPriority.end());
        const tipGrid move = best->front();
        ASSERT_TRUE(gc()->tipGridFirst && gc()->tipGridSecrond) << "no hint shown";
        EXPECT_EQ(gc()->tipGridFirst->m_pos.ToString(), move.posFrom.ToString());
        EXPECT_EQ(gc()->tipGridSecrond->m_pos.ToString(), move.posTo.ToString());
        gc()->stopTipGridClearn();
        const int before = gc()->moveStep;
        Drag(move.posFrom, move.posTo);
        // Some swaps (a special fired by the swap) count their move once they have played out.
        ASSERT_TRUE(WaitForTurn()) << "the board never came to rest after move " << moves + 1;
        if (gc()->moveStep == before && Shown(Named("Btn_Confirm"))) {
            // A prompt came up under the finger: answer it and play again.
            AnswerPrompts();
            continue;
        }
        ASSERT_NE(gc()->moveStep, before)
            << "the board swapped back the hinted pair " << move.posFrom.ToString() << "-"
            << move.posTo.ToString() << "; under the finger: " << HitsAt(move.posFrom);
        ASSERT_EQ(gc()->moveStep, before - 1) << "one drag, one move";
        ++moves;
        if (moves == 1) {
            Step(90);
            tutorialEnded = engine::FindObjectOfType<CanvasGuideScreen>() == nullptr;
        }
    }
    EXPECT_TRUE(tutorialEnded) << "the first accepted swap ends the tutorial";
    ASSERT_TRUE(gc()->isOver()) << "level 1 not over after " << moves << " moves";
    ASSERT_TRUE(gc()->_panelGame->checkAllGoalComplete()) << "level 1 lost";

    // The settlement, skipped by its button, then the level reward and the win screen.
    PanelWinScreen* win = nullptr;
    bool skipped = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!skipped) {
                engine::GameObject* skip = Named("JumpBtn");
                if (Shown(skip)) skipped = TapOn(skip);
            }
            win = engine::FindObjectOfType<PanelWinScreen>();
            return win != nullptr;
        },
        60 * 60))
        << "no win screen within a minute of the win";
    EXPECT_TRUE(skipped) << "the settlement offers its skip button";
    engine::GameObject* next = Named("BtnNext");
    ASSERT_TRUE(Shown(next));
    auto* nextButton = next->GetComponent<engine::Button>();
    ASSERT_NE(nextButton, nullptr);
    Step(1);
    EXPECT_FALSE(nextButton->IsInteractable()) << "no button while the stars come";
    ASSERT_GE(gc()->gameStar, 1);
    ASSERT_TRUE(StepUntil([&] { return nextButton->IsInteractable(); }, 600))
        << "the buttons wait for the stars";
    ASSERT_TRUE(TapOn(next));

    // Level 2 starts, without the tutorial.
    ASSERT_TRUE(
        StepUntil([] { return gc()->mPlayLevelId == 2 && gc()->m_state == STATE_GAME; }, 600))
        << "level " << gc()->mPlayLevelId << " state " << gc()->m_state << " win screen "
        << (engine::FindObjectOfType<PanelWinScreen>() != nullptr);
    Step(300);
    EXPECT_EQ(engine::FindObjectOfType<PanelWinScreen>(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<CanvasGuideScreen>(), nullptr);
    EXPECT_FALSE(gc()->isOver());
}

// The main scene's start-up components are there, and a relaunch takes the player's stored
// profile, not only the highest level the SDK saw won.
TEST_F(PlayThrough, ARelaunchResumesTheStoredProfile) {
    engine::Settings& stored = engine::Settings::Shared();
    stored.SetInt(UserUtility::kLevelKey, 3);
    stored.SetInt(UserUtility::kCoinKey, 40);
    StorageMgr::Storage::setInt(UserUtility::kSdkMaxLevelKey, 2);
    ASSERT_TRUE(engine::SceneManager::LoadScene("kovakovaScene"));
    Step(5);
    ASSERT_NE(AudioControl::_instance.get(), nullptr) << "the scene places the audio manager";
    EXPECT_NE(LaunchScript::_instance.get(), nullptr) << "and the launch component";
    EXPECT_EQ(UserUtility::Instance()->NowLevel(), 3);
    EXPECT_EQ(UserUtility::Instance()->Gold(), 40);
}

}  // namespace
