// The board drawn headless: each cell shows its piece's colour where the board says it is.
#include <gtest/gtest.h>

#include <cmath>

#include "board/BoardScene.h"
#include "board/BoardServices.h"
#include "board/GameControll.h"
#include "board/elimateGridInfo.h"
#include "board/gameConstData.h"
#include "board/gridControll.h"
#include "board/levelInfo.h"
#include "engine/core/Scene.h"
#include "engine/device/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

namespace board_tests {
namespace {

engine::Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, 1};
}

bool Near(engine::Color a, engine::Color b, float tolerance = 0.06f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

std::string Describe(engine::Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

class BoardScreenshot : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Input::Reset();
        ASSERT_TRUE(engine::Display::Init(true));
    }
    void TearDown() override {
        engine::Display::Shutdown();
        engine::Input::Reset();
        levelInfo::Reset();
        gameConstData::ClearLevelCache();
        BoardServices::Reset();
        GameControll::ResetBusyCounters();
        EngineFixture::TearDown();
    }
};

TEST_F(BoardScreenshot, CellsShowTheirPiecesColoursAtTheirPositions) {
    // Body colours of the six candies (the middle of each candy's art).
    const unsigned body[7] = {0, 0xe8323c, 0xffd23f, 0x2f7bea, 0x36b84f, 0x9b4fd8, 0xff8a1f};
    // A fixed board without a ready match: neighbours in a row differ by one colour, in a
    // column by three. A few cells hold line and bomb specials, one is empty, four are holes.
    std::vector<std::string> entries;
    auto colourAt = [](int x, int y) { return (x + 3 * y) % 6 + 1; };
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) entries.push_back(std::to_string(colourAt(x, y)));
    auto set = [&](int x, int y, const std::string& key) {
        entries[static_cast<size_t>(y * 9 + x)] = key;
    };
    set(2, 2, std::to_string(1000 + colourAt(2, 2)));
    set(5, 5, std::to_string(2000 + colourAt(5, 5)));
    set(6, 6, std::to_string(3000 + colourAt(6, 6)));
    // Two neighbouring specials are the board's only move: without one it would be reshuffled.
    set(5, 6, std::to_string(3000 + colourAt(5, 6)));
    set(4, 4, "-1");
    // Holes above the empty cell and its upper diagonals: nothing can fall into it.
    for (int x = 3; x <= 5; ++x) set(x, 3, "-2");
    set(0, 8, "-2");
    auto bean = std::make_shared<levelBean>();
    bean->LevelDB.Movement = "20";
    bean->LevelDB.Star1Time = "100";
    bean->LevelDB.Star2Time = "200";
    bean->LevelDB.Star3Time = "300";
    bean->LevelDB.ConditionTargetFoodID0 = "1";
    bean->LevelDB.ConditionComplete0 = "50";
    bean->LevelDB.dropconfig1 = "1:1;2:1;3:1;4:1;5:1;6:1";
    for (size_t i = 0; i < entries.size(); ++i)
        bean->LevelDB.MapValue += (i ? "," : "") + entries[i];
    level list;
    list.table.emplace_back().list = {{1, 1, 0}};
    list.Install();
    gameConstData::SetLevelData(1, bean);

    engine::SceneManager::Register("BoardScreenshotScene", [] { BuildBoardScene(); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("BoardScreenshotScene"));
    ASSERT_TRUE(StartBoardLevel(1));
    GameControll* gc = GameControll::m_instance.get();
    ASSERT_TRUE(gc);
    Step(3);
    ASSERT_EQ(gc->m_state, STATE_GAME);
    engine::TexturePtr frame = engine::Display::CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePNG(std::string(KOVA_TEST_BIN_DIR) + "/board_level.png");
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);

    auto pixelAt = [&](int x, int y) {
        const engine::Vector3 world = gc->getPositionByPointOfParentGg(x, y, 0);
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        return frame->GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    int checked = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            gridControll* piece = gc->getMapGridData({x, y}, GRID_CENTER);
            const engine::Color seen = pixelAt(x, y);
            if (x == 4 && y == 4) {
                // An empty tiled cell shows its tile: dark where x + y is even.
                EXPECT_FALSE(piece);
                EXPECT_TRUE(Near(seen, Hex(0xf0dcb8))) << Describe(seen);
                continue;
            }
            if ((x == 0 && y == 8) || (y == 3 && x >= 3 && x <= 5)) {
                EXPECT_TRUE(Near(seen, camera->backgroundColor)) << Describe(seen);
                continue;
            }
            ASSERT_TRUE(piece) << x << "," << y;
            EXPECT_EQ(piece->Id(), colourAt(x, y));
            EXPECT_TRUE(Near(seen, Hex(body[colourAt(x, y)])))
                << "cell (" << x << ", " << y << ") shows " << Describe(seen);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 76);
    EXPECT_EQ(gc->getMapGridData({5, 5}, GRID_CENTER)->sKILL, SKILL_VLINE);
}

}  // namespace
}  // namespace board_tests
