// The display: screenshots, letterboxing and the device facilities it switches.
#include <filesystem>
#include <fstream>

#include "engine/device/Clipboard.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemActions.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Camera.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace render_tests {
namespace {

// Checks the display on the offscreen surface, along with the screen, clipboard, URL and system
// queries that depend on its mode. Drawing happens only in passes a test registers, which run when
// the fixture steps or renders; the pixels are then read back and compared. The facilities are
// reached through static calls, so a test sets or clears the state it relies on before checking
// it. Refused requests are confirmed twice, by the return value or unchanged state and by the
// logged message.
class DisplayMode : public RenderFixture {};

TEST_F(DisplayMode, HeadlessRunsOnTheOffscreenDriver) {
    EXPECT_TRUE(Display::isInitialized());
    EXPECT_TRUE(Display::isHeadless());
    EXPECT_TRUE(Application::isHeadless());
    // The design surface and the window share one shape: 720/1280 and 405/720 are both 0.5625, so
    // this default window needs no bars.
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_EQ(Screen::windowWidth(), 405);
    EXPECT_EQ(Screen::windowHeight(), 720);
    Step(3);
    EXPECT_EQ(Display::presentedFrames(), 3u);
}

TEST_F(DisplayMode, ScreenshotWritesAValidPngOfTheLastFrame) {
    const fs::path path = fs::path(KOVA_TEST_BIN_DIR) / "render-screenshot.png";
    // A file left by an earlier run would fail the check that a refused screenshot writes nothing.
    fs::remove(path);
    EXPECT_FALSE(Display::SaveScreenshot(path.string()));  // nothing drawn yet
    EXPECT_TRUE(Logged("no frame has been drawn yet"));
    EXPECT_FALSE(fs::exists(path));

    AddPass(10, [] { Graphics::DrawRect({0, 0, 360, 640}, Color::green()); });
    Step(2);
    ASSERT_TRUE(Display::SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a file shorter than eight bytes compares unequal to the signature.
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto image = Texture::Load(path.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 720);
    EXPECT_EQ(image->height(), 1280);
    // The rect fills x 0 to 360 and y 0 to 640 from the bottom left. An image saved upside down
    // would have black here, so this pixel also checks the row order.
    EXPECT_EQ(image->GetPixel(10, 10), Color::green());
    EXPECT_EQ(image->GetPixel(700, 1200), Color::black());
    fs::remove(path);

    // A frame exists by now, so this refusal comes from the path alone.
    EXPECT_FALSE(Display::SaveScreenshot("/no/such/dir/shot.png"));
    EXPECT_TRUE(Logged("cannot write"));
}

TEST_F(DisplayMode, RestartKeepsTexturesDrawable) {
    auto tex = Texture::Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::red());
    // Registered once and run on both sides of the restart, so passes must outlive Shutdown. It
    // holds the local texture by reference and must not run after the test body returns.
    AddPass(10, [&] { Graphics::DrawTexture(tex.get(), {100, 100, 50, 50}); });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(120, 120), Color::red()));
    Display::Shutdown();
    EXPECT_FALSE(Display::isInitialized());
    EXPECT_EQ(Display::CaptureFrame(), nullptr);
    ASSERT_TRUE(Display::Init(true));
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(120, 120), Color::red()));
    // Changed pixels show after Apply.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::blue());
    tex->Apply();
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(120, 120), Color::blue()));
}

TEST_F(DisplayMode, LetterboxMapsWindowPixelsToTheDesignSurface) {
    struct Case {
        int w, h;
        Vector2 window, design;
    };
    // Window y runs down and design y runs up, so the window's top left is design (0, 1280). The
    // smaller ratio sets the scale: 1000x720 gives min(1.389, 0.5625), a picture 405 wide and
    // (1000 - 405) / 2 = 297.5 at each side. 720x2560 gives scale 1, and window y 1920 is 640 +
    // 1280, design 0.
    const Case cases[] = {
        {405, 720, {0, 0}, {0, 1280}},
        {405, 720, {405, 720}, {720, 0}},
        {405, 720, {202.5f, 360}, {360, 640}},
        {1000, 720, {297.5f, 720}, {0, 0}},  // pillarboxed: 202.5 wide bars each side
        {1000, 720, {500, 360}, {360, 640}},
        {720, 2560, {0, 640}, {0, 1280}},  // letterboxed: 640 high bars
        {720, 2560, {360, 1920}, {360, 0}},
    };
    for (const Case& c : cases) {
        Display::SetWindowSize(c.w, c.h);
        EXPECT_EQ(Screen::windowWidth(), c.w);
        Vector2 d = Screen::WindowToDesign(c.window);
        EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.w << "x" << c.h;
        // The inverse must return the starting point, bars included.
        Vector2 back = Screen::DesignToWindow(c.design);
        EXPECT_NEAR(back.x, c.window.x, 1e-3);
        EXPECT_NEAR(back.y, c.window.y, 1e-3);
    }
    // One zero side is enough for the size to be refused.
    Display::SetWindowSize(0, 10);
    EXPECT_TRUE(Logged("ignored"));
}

TEST_F(DisplayMode, SafeAreaIsTheSurfaceUnlessOverridden) {
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
    // Leaves 60 units free at the bottom and 1280 - 60 - 1160 = 60 at the top.
    Screen::SetSafeAreaOverride(Rect{0, 60, 720, 1160});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 60, 720, 1160}));
    Screen::SetSafeAreaOverride(std::nullopt);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
}

TEST_F(DisplayMode, HeadlessClipboardAndUrlsStayInTheProcess) {
    EXPECT_FALSE(Clipboard::UsesSystem());
    Clipboard::Set("邀请码 ABC123");
    EXPECT_EQ(Clipboard::Get(), "邀请码 ABC123");

    EXPECT_FALSE(SystemActions::LaunchEnabled());
    // The record is shared by the whole process, so earlier entries would break the exact
    // comparison below.
    SystemActions::ClearOpenedUrls();
    EXPECT_TRUE(SystemActions::OpenURL("https://example.com/help"));
    EXPECT_TRUE(SystemActions::OpenURL("weixin://"));
    // Refused before it is recorded: the list below holds only the two accepted addresses.
    EXPECT_FALSE(SystemActions::OpenURL(""));
    EXPECT_TRUE(Logged("empty address"));
    EXPECT_EQ(SystemActions::OpenedUrls(),
              (std::vector<std::string>{"https://example.com/help", "weixin://"}));
    SystemActions::ClearOpenedUrls();
    EXPECT_TRUE(SystemActions::OpenedUrls().empty());
}

TEST_F(DisplayMode, SystemInfoDescribesTheMachine) {
    EXPECT_EQ(SystemInfo::deviceModel(), "PC");
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::deviceName().empty());
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
}

TEST_F(DisplayMode, WindowedRequestWithoutADisplayFallsBackToHeadless) {
    // The tests' environment has no display server (or forces the offscreen driver).
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // The null test comes first because a std::string cannot be built from a null pointer. A
        // forced offscreen driver lets the test run even where a display exists.
        if (!driver || std::string(driver) != "offscreen")
            GTEST_SKIP() << "a real display is present";
    }
    // Init succeeds even when it falls back, so a caller learns the real mode from isHeadless.
    ASSERT_TRUE(Display::Init(false));
    EXPECT_TRUE(Display::isHeadless());
    EXPECT_TRUE(Logged("running headless"));
    EXPECT_FALSE(SystemActions::LaunchEnabled());
}

}  // namespace
}  // namespace render_tests
