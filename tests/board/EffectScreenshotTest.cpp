// The board's effects drawn headless mid-play: a removal burst in its element's colour, a
// rocket's beam along its row, the rainbow's burst and lightning, the hammer, a combo blast and
// the particle effects, with no missing template, skeleton, skin or sprite on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/BoardEffects.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "framework/DispathMethod.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

engine::Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, 1};
}

bool Near(engine::Color a, engine::Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

class EffectScreenshot : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        engine::Input::Reset();
        ASSERT_TRUE(engine::Display::Init(true));
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position({0, 0, -10});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        camera_->backgroundColor = {0.96f, 0.87f, 0.74f, 1};
        ClearLog();
    }

    void TearDown() override {
        engine::Display::Shutdown();
        engine::Input::Reset();
        BoardFixture::TearDown();
    }

    // Steps `seconds` of game time, then saves the frame as <name>.png in the test folder.
    engine::TexturePtr Shot(const std::string& name, float seconds) {
        Step(static_cast<int>(std::lround(seconds / kFrame)));
        engine::TexturePtr frame = engine::Display::CaptureFrame();
        if (frame) frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/effect_" + name + ".png");
        return frame;
    }

    // The screen pixel of a board-local point (cell units, offsets in board units).
    engine::Vector2 Screen(GridPos cell, float dx = 0, float dy = 0) const {
        const engine::Vector3 local = GameControll::getPositionByPoint(cell.x, cell.y, 0);
        const engine::Vector3 world = gc->gridLayerControl.front()->transform()->TransformPoint(
            {local.x + dx, local.y + dy, 0});
        const engine::Vector3 s = camera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Pixels near `colour` between `inner` and `outer` screen pixels from `centre`.
    static int CountNear(const engine::TexturePtr& frame, engine::Vector2 centre, int inner,
                         int outer, engine::Color colour) {
        int n = 0;
        for (int y = -outer; y <= outer; ++y)
            for (int x = -outer; x <= outer; ++x) {
                const int d2 = x * x + y * y;
                if (d2 < inner * inner || d2 > outer * outer) continue;
                if (Near(frame->GetPixel(static_cast<int>(centre.x) + x,
                                         static_cast<int>(centre.y) + y),
                         colour, 0.08f))
                    ++n;
            }
        return n;
    }

    // No effect on the way was missing its template, skeleton, animation, skin or sprite.
    void ExpectNothingMissing() const {
        for (const std::string& line : LogLines()) {
            EXPECT_EQ(line.find("no object template"), std::string::npos) << line;
            EXPECT_EQ(line.find("has no animation"), std::string::npos) << line;
            EXPECT_EQ(line.find("has no skin"), std::string::npos) << line;
            EXPECT_EQ(line.find("no sprite named"), std::string::npos) << line;
            EXPECT_EQ(line.find("SkeletonData"), std::string::npos) << line;
        }
    }

    engine::Camera* camera_ = nullptr;
};

TEST_F(EffectScreenshot, ARemovalBurstsInItsElementsColourAroundTheEmptiedCell) {
    // Body colours of the four candies in play.
    const unsigned body[5] = {0, 0xe8323c, 0xffd23f, 0x2f7bea, 0x36b84f};
    // Cells of four colours, far apart; no neighbour of a cell shares its colour.
    PlayOn();
    const std::vector<GridPos> cells = {{1, 1}, {4, 2}, {7, 5}, {2, 6}};
    std::vector<int> colours;
    for (GridPos c : cells) colours.push_back(At(c)->Id());
    ASSERT_EQ(colours, (std::vector<int>{4, 1, 2, 3}));
    for (GridPos c : cells) ClearPiece(c);

    // The ring and sparks open out of the shrinking piece: inside the cell, around its
    // middle, only its own colour shows (every neighbour is of another colour).
    engine::TexturePtr frame = Shot("removal_open", 0.13f);
    ASSERT_TRUE(frame);
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].ToString());
        const engine::Vector2 at = Screen(cells[i]);
        EXPECT_GT(CountNear(frame, at, 16, 30, Hex(body[colours[i]])), 60) << "its own colour";
        for (int other = 1; other <= 4; ++other) {
            if (other != colours[i]) {
                EXPECT_LT(CountNear(frame, at, 16, 30, Hex(body[other])), 5) << other;
            }
        }
    }
    // Then the piece has gone from the middle of its burst.
    frame = Shot("removal", 0.1f);
    ASSERT_TRUE(frame);
    for (size_t i = 0; i < cells.size(); ++i) {
        const engine::Vector2 at = Screen(cells[i]);
        EXPECT_EQ(CountNear(frame, at, 0, 8, Hex(body[colours[i]])), 0) << cells[i];
    }
    ExpectNothingMissing();
}

TEST_F(EffectScreenshot, ARocketsBeamRunsAlongItsRowAndNotTheRowsBeside) {
    PlayOn({{{4, 4}, "1001"}});  // a row rocket of the base colour
    ASSERT_EQ(At({4, 4})->selfSkill, SKILL_HLINE);
    ClearPiece({4, 4});
    engine::TexturePtr frame = Shot("rocket", 0.15f);
    ASSERT_TRUE(frame);
    // The beam's core is near white with a warm edge.
    auto bright = [](engine::Color c) { return c.r > 0.93f && c.g > 0.85f && c.b > 0.55f; };
    for (int x : {2, 3, 5, 6}) {
        const engine::Vector2 on = Screen({x, 4}, 0, 0);
        EXPECT_TRUE(bright(frame->GetPixel(static_cast<int>(on.x), static_cast<int>(on.y)))) << x;
        const engine::Vector2 off = Screen({x, 2});
        EXPECT_FALSE(bright(frame->GetPixel(static_cast<int>(off.x), static_cast<int>(off.y))))
            << x;
    }
    ExpectNothingMissing();
}

// The other effects, each looked at mid-play (the pictures land in the test folder).
enum class Act { Clear, Swap, Hammer, Particles };
struct EffectCase {
    const char* name;
    std::vector<std::pair<GridPos, std::string>> cells;
    Act act;
    GridPos first, second;     // the cleared, swapped or hammered cells
    std::vector<float> shots;  // seconds after the start, one picture each
};

const EffectCase kEffectCases[] = {
    {"rainbow", {{{4, 4}, "17"}}, Act::Clear, {4, 4}, {}, {0.15f, 0.35f}},
    {"hammer", {}, Act::Hammer, {3, 5}, {}, {0.22f, 0.42f}},
    {"two_bombs", {{{4, 4}, "3001"}, {{4, 5}, "3003"}}, Act::Swap, {4, 4}, {4, 5}, {0.45f}},
    {"rocket_bomb", {{{4, 4}, "3001"}, {{5, 4}, "1002"}}, Act::Swap, {4, 4}, {5, 4}, {0.7f}},
    {"two_rainbows", {{{4, 4}, "17"}, {{4, 5}, "17"}}, Act::Swap, {4, 4}, {4, 5}, {0.55f}},
    // Every particle effect along row 1, and the settlement's move token standing on a cell.
    {"particles", {}, Act::Particles, {0, 1}, {4, 6}, {0.12f, 0.3f}},
};

class EffectPictures : public EffectScreenshot, public testing::WithParamInterface<EffectCase> {
  protected:
    void Perform(const EffectCase& c) {
        switch (c.act) {
            case Act::Clear:
                return ClearPiece(c.first);
            case Act::Swap:
                return Swap(c.first, c.second);
            case Act::Hammer:
                return gc->userItem(c.first, ITEM_CHUIZI);
            case Act::Particles: {
                engine::Transform* layer = gc->gridLayerControl.front()->transform();
                int x = c.first.x;
                for (std::string_view name : BoardParticleEffects()) {
                    const engine::Vector3 at = GameControll::getPositionByPoint(x++, c.first.y, 0);
                    EffectManager::PlayEffectByPosition(name, layer->TransformPoint(at));
                }
                engine::GameObject* token =
                    EffectManager::NewInstance("BuShu", gc->gridLayerControl.back()->transform());
                ASSERT_NE(token, nullptr);
                token->transform()->set_localPosition(
                    GameControll::getPositionByPoint(c.second.x, c.second.y, 0));
                return;
            }
        }
    }
};

TEST_P(EffectPictures, DrawWithEverythingTheyNeed) {
    const EffectCase& c = GetParam();
    PlayOn(c.cells);
    Perform(c);
    float at = 0;
    for (size_t i = 0; i < c.shots.size(); ++i) {
        EXPECT_TRUE(Shot(std::string(c.name) + "_" + std::to_string(i), c.shots[i] - at));
        at = c.shots[i];
    }
    ExpectNothingMissing();
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectPictures, testing::ValuesIn(kEffectCases),
                         [](const testing::TestParamInfo<EffectCase>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace board_tests
