// The skeletal player and the particle emitter seen through a headless display.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Sprite.h"
#include "tests/engine/anim/SkeletonTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

// Sets up a headless display and a camera 10 units in front of the scene. The background is black,
// so a black pixel means that nothing was drawn there.
class AnimDrawTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(Display::Init(true));
        anim_tests::RegisterHero();
        auto* cam = GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform()->set_position({0, 0, -10});
        camera_ = cam->AddComponent<Camera>();
        camera_->backgroundColor = Color::black();
    }
    // The display is shut down before the skeletons and sprites it draws are released, and the
    // base fixture goes last.
    void TearDown() override {
        Display::Shutdown();
        SkeletonData::ClearCache();
        Sprites::Clear();
        EngineFixture::TearDown();
    }
    // Design-surface pixel after one more frame (origin bottom-left; 1 world unit = 100).
    Color PixelAfterFrame(float x, float y) {
        // The captured frame is kept, so Pixel can probe further points of the same picture
        // without stepping time again.
        Step(1);
        frame_ = Display::CaptureFrame();
        return Pixel(x, y);
    }
    Color Pixel(float x, float y) const {
        return frame_ ? frame_->GetPixel(static_cast<int>(x), static_cast<int>(y)) : Color::clear();
    }
    // Compares colour only, not alpha, and allows 0.1 per channel.
    static bool Near(Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f &&
               std::fabs(a.b - b.b) < 0.1f;
    }

    Camera* camera_ = nullptr;
    TexturePtr frame_;
};

// The world origin lies at pixel (360, 640), so the body covers 310 to 410 across and 590 to 690
// up. The probe at (330, 610) is in its lower left corner, clear of the hat. The "tall" clip moves
// everything 3 units, or 300 pixels, which takes that point to (330, 910).
TEST_F(AnimDrawTest, SkeletonShowsItsSkinAndMotion) {
    auto* go = GameObject::Create("hero");
    auto* player = go->AddComponent<SkeletonPlayer>();
    player->SetSkeleton("hero");
    EXPECT_TRUE(Near(PixelAfterFrame(330, 610), Color::red()))
        << "the body, 1 unit wide at the centre";
    EXPECT_TRUE(Near(Pixel(360, 690), Color::blue())) << "the hat, half a unit up";
    EXPECT_TRUE(Near(Pixel(360, 760), Color::black()));

    player->SetSkin("blue");
    EXPECT_TRUE(Near(PixelAfterFrame(330, 610), Color::blue()));

    player->SetAnimation(0, "tall", true);
    EXPECT_TRUE(Near(PixelAfterFrame(330, 610), Color::black())) << "moved 3 units up";
    EXPECT_TRUE(Near(Pixel(330, 910), Color::blue()));
}

// With no continuous rate, one burst of a single particle at time 0 and no speed, there is exactly
// one particle, and it stays at the emitter. At x = -2 its centre is pixel 360 - 200 = 160. It
// lives 0.2 s, or 12 frames, so it is gone after 20 more.
TEST_F(AnimDrawTest, ParticlesAreDrawnWhileAlive) {
    auto* go = GameObject::Create("fx");
    go->transform()->set_position({-2, 0, 0});
    // Kept inactive while the emitter is configured, so its default settings do not emit anything
    // first.
    go->SetActive(false);
    auto* e = go->AddComponent<ParticleEmitter>();
    e->loop = false;
    e->rateOverTime = 0;
    e->startSpeed = 0;
    e->startSize = 1;
    e->startLifetime = 0.2f;
    e->startColor = Color::green();
    e->bursts = {ParticleBurst{0, 1}};
    go->SetActive(true);
    EXPECT_TRUE(Near(PixelAfterFrame(160, 640), Color::green()));
    Step(20);
    EXPECT_TRUE(Near(PixelAfterFrame(160, 640), Color::black()));
}

}  // namespace
}  // namespace engine
