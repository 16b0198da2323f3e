// The immediate 2D API on the headless surface: clipping, materials, flips, slicing, fills
// and pass order. With no camera the surface starts black.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsInternal.h"
#include "engine/render/Material.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace render_tests {
namespace {

TexturePtr Solid(int w, int h, Color c) {
    auto t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    return t;
}

// Width x height RGBA bytes, rows top to bottom, each pixel's four written by `texel(x, y, p)`.
template <typename F>
std::vector<std::uint8_t> PatternPixels(int w, int h, F texel) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texel(x, y, px.data() + (static_cast<size_t>(y) * w + x) * 4);
    return px;
}

template <typename F>
TexturePtr Pattern(int w, int h, F texel) {
    return Texture::FromPixels(w, h, PatternPixels(w, h, texel));
}

// Pixels that differ between two images of one size.
size_t DifferingPixels(const Texture& a, const Texture& b) {
    const std::vector<std::uint8_t>& pa = a.pixels();
    const std::vector<std::uint8_t>& pb = b.pixels();
    size_t n = 0;
    for (size_t i = 0; i + 3 < pa.size() && i + 3 < pb.size(); i += 4)
        n += std::memcmp(&pa[i], &pb[i], 4) != 0;
    return n;
}

class Draw : public RenderFixture {};

TEST_F(Draw, ClipRectStopsDrawingOutside) {
    AddPass(10, [] {
        Graphics::PushClipRect({100, 100, 200, 200});
        Graphics::PushClipRect({200, 50, 300, 100});  // intersects to 200..300 x 100..150
        EXPECT_EQ(Graphics::currentClipRect(), (Rect{200, 100, 100, 50}));
        Graphics::DrawRect({0, 0, 720, 1280}, Color::red());
        Graphics::PopClipRect();
        Graphics::DrawRect({0, 0, 720, 1280}, {0, 1, 0, 0.5f});  // only inside the outer clip
        Graphics::PopClipRect();
        EXPECT_EQ(Graphics::clipDepth(), 0);
        Graphics::DrawRect({600, 1200, 50, 50}, Color::blue());  // no clip left
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(250, 120), {0.5f, 0.5f, 0, 1}, 0.03f));  // red under half green
    EXPECT_TRUE(Near(At(150, 250), {0, 0.5f, 0, 1}, 0.03f));
    EXPECT_TRUE(Near(At(350, 120), Color::black()));
    EXPECT_TRUE(Near(At(90, 150), Color::black()));
    EXPECT_TRUE(Near(At(620, 1220), Color::blue()));
    // Nothing outside the outer clip and the last rect.
    EXPECT_EQ(CountDifferent({0, 0, 720, 100}, Color::black()), 0);
    EXPECT_EQ(CountDifferent({300, 0, 420, 1200}, Color::black()), 0);
}

TEST_F(Draw, EmptyClipDrawsNothingAndUnbalancedPopIsLogged) {
    AddPass(10, [] {
        Graphics::PushClipRect({100, 100, 50, 50});
        Graphics::PushClipRect({400, 400, 50, 50});  // disjoint: empty
        Graphics::DrawRect({0, 0, 720, 1280}, Color::red());
        Graphics::PopClipRect();
        Graphics::PopClipRect();
        Graphics::PopClipRect();
    });
    ASSERT_TRUE(Render());
    EXPECT_EQ(CountDifferent({0, 0, 720, 1280}, Color::black()), 0);
    EXPECT_TRUE(Logged("PopClipRect without a matching PushClipRect"));
}

TEST_F(Draw, PassLeavingAClipPushedDoesNotClipTheNext) {
    AddPass(10, [] { Graphics::PushClipRect({0, 0, 10, 10}); });
    AddPass(20, [] { Graphics::DrawRect({300, 300, 100, 100}, Color::white()); });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(350, 350), Color::white()));
    EXPECT_TRUE(Logged("left 1 clip rect(s) pushed"));
}

TEST_F(Draw, MaterialsChangeTheColour) {
    auto red = Solid(8, 8, {0.9f, 0.1f, 0.1f, 1});
    auto sprite = Sprite::Create(red);
    struct Case {
        MaterialPtr material;
        Color tint;
        Color want;
    };
    // Luminance of (0.9, 0.1, 0.1) is 0.337.
    const Case cases[] = {
        {nullptr, Color::white(), {0.9f, 0.1f, 0.1f, 1}},
        {Material::Default(), {1, 1, 1, 0.5f}, {0.45f, 0.05f, 0.05f, 1}},
        {Material::Grey(), Color::white(), {0.337f, 0.337f, 0.337f, 1}},
        {Material::Find("Vantrel/Shader/Gray"), Color::white(), {0.337f, 0.337f, 0.337f, 1}},
        {Material::Grey(), {1, 0, 0, 1}, {0.101f, 0.101f, 0.101f, 1}},  // the tint greys too
    };
    for (const Case& c : cases) {
        AddPass(10, [&] {
            SpriteDraw d;
            d.sprite = sprite.get();
            d.rect = {100, 100, 100, 100};
            d.color = c.tint;
            d.material = c.material.get();
            Graphics::DrawSprite(d);
        });
        ASSERT_TRUE(Render());
        Color got = At(150, 150);
        EXPECT_TRUE(Near(got, c.want, 0.02f)) << (c.material ? c.material->name() : "none");
        Restart();
    }
}

TEST_F(Draw, AdditiveBlendAddsToWhatIsBelow) {
    AddPass(10, [] {
        Graphics::DrawRect({100, 100, 200, 200}, {0, 0, 0.8f, 1});
        Graphics::DrawRect({150, 150, 200, 200}, {0.8f, 0, 0, 1}, {}, Material::Additive().get());
        Graphics::DrawRect({400, 100, 200, 200}, {0, 0, 0.8f, 1});
        Graphics::DrawRect({450, 150, 200, 200}, {0.8f, 0, 0, 1});
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(200, 200), {0.8f, 0, 0.8f, 1}, 0.02f));
    EXPECT_TRUE(Near(At(500, 200), {0.8f, 0, 0, 1}, 0.02f));
}

TEST_F(Draw, UnknownMaterialNameIsLogged) {
    EXPECT_EQ(Material::Find("Custom/Glow"), nullptr);
    EXPECT_TRUE(Logged("no material named 'Custom/Glow'"));
    Material::Register(std::make_shared<Material>("Custom/Glow", false, BlendMode::Additive));
    ASSERT_NE(Material::Find("Custom/Glow"), nullptr);
    EXPECT_EQ(Material::Find("Custom/Glow")->blend(), BlendMode::Additive);
}

// Blended solid fills are written straight into the headless surface; they must come out
// exactly as the renderer's own blended fill draws them.
TEST_F(Draw, BlendedFillsMatchTheRenderersOwnPixelForPixel) {
    // A background with every byte value in every channel.
    const int w = 256, h = 64;
    TexturePtr background = Pattern(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(255 - x);
        p[2] = static_cast<std::uint8_t>(x * 7 + y * 3);
        p[3] = 255;
    });
    ASSERT_NE(background, nullptr);
    struct Fill {
        Rect rect;
        Color colour;
        bool clipped;
    };
    const Fill fills[] = {
        {{-360, -640, 1440, 2560}, {0, 0, 0, 0.7f}, false},  // the panels' mask
        {{10.6f, 20.4f, 300.7f, 90.2f}, {1, 0.5f, 0.25f, 0.33f}, false},
        {{-5.5f, 1270.5f, 40.2f, 30}, {0.2f, 0.9f, 1, 0.5f}, false},
        {{100, 100, 500, 900}, {1, 1, 1, 0.01f}, true},
        {{0, 0, 720, 1280}, {0.3f, 0.6f, 0.1f, 1}, true},
        {{700.3f, 5, 0.4f, 0.4f}, {1, 0, 0, 0.8f}, false},  // under a pixel: one pixel
    };
    auto frame = [&](bool direct) {
        detail::SetDirectFills(direct);
        AddPass(10, [&] {
            for (int i = 0; i < 20; ++i)
                Graphics::DrawTexture(background.get(),
                                      {0, static_cast<float>(i * h), 720, static_cast<float>(h)});
            for (const Fill& f : fills) {
                if (f.clipped) Graphics::PushClipRect({50.5f, 200.2f, 333.3f, 444.4f});
                Graphics::DrawRect(f.rect, f.colour);
                if (f.clipped) Graphics::PopClipRect();
            }
        });
        TexturePtr out = Render();
        Restart();
        return out;
    };
    TexturePtr direct = frame(true);
    TexturePtr renderer = frame(false);
    detail::SetDirectFills(true);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(renderer, nullptr);
    int differing = 0;
    for (size_t i = 0; i < direct->pixels().size(); ++i)
        if (direct->pixels()[i] != renderer->pixels()[i]) ++differing;
    EXPECT_EQ(differing, 0);
}

// A frame that repeats the last one is already on the surface and is not drawn again.
TEST_F(Draw, AStillFrameIsNotDrawnAgainAndAnyChangeIsDrawn) {
    TexturePtr tex = Solid(4, 4, Color::red());
    Rect where{100, 100, 200, 200};
    Color fill{0, 0, 1, 0.5f};
    AddPass(10, [&] {
        Graphics::DrawTexture(tex.get(), where);
        Graphics::DrawRect({400, 400, 100, 100}, fill);
        Graphics::DrawText("静止", {100, 800, 400, 100}, TextStyle{});
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Graphics::lastFrameStats().redrawn);
    // The second frame draws the scaled sprite from its stretched copy, made then.
    ASSERT_TRUE(Render());
    const std::vector<std::uint8_t> drawn = frame_->pixels();
    ASSERT_TRUE(Render());
    EXPECT_FALSE(Graphics::lastFrameStats().redrawn);
    EXPECT_EQ(frame_->pixels(), drawn) << "the surface keeps the frame";

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<bool()> shows;
    };
    const Change changes[] = {
        {"moved", [&] { where.x = 150; },
         [&] { return Near(At(120, 150), Color::black()) && Near(At(320, 150), Color::red()); }},
        {"pixels changed",
         [&] {
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::green());
             tex->Apply();
         },
         [&] { return Near(At(200, 150), Color::green()); }},
        {"colour changed",
         [&] {
             fill = {1, 1, 1, 1};
         },
         [&] { return Near(At(450, 450), Color::white()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        ASSERT_TRUE(Render());
        EXPECT_TRUE(Graphics::lastFrameStats().redrawn);
        EXPECT_TRUE(c.shows());
        Step(1);
        ASSERT_TRUE(Render());
        EXPECT_FALSE(Graphics::lastFrameStats().redrawn);
        EXPECT_TRUE(c.shows());
    }
}

TEST_F(Draw, TexturesChangedOrFreedWithinAFrameDrawAsTheyWereWhenDrawn) {
    TexturePtr tex = Solid(2, 2, Color::red());
    AddPass(10, [&] {
        Graphics::DrawTexture(tex.get(), {0, 0, 100, 100});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::blue());
        tex->Apply();
        Graphics::DrawTexture(tex.get(), {200, 0, 100, 100});
        // Gone right after its draw.
        Graphics::DrawTexture(Solid(2, 2, Color::green()).get(), {400, 0, 100, 100});
    });
    ASSERT_TRUE(Render());
    EXPECT_EQ(At(50, 50), Color::red());
    EXPECT_EQ(At(250, 50), Color::blue());
    EXPECT_EQ(At(450, 50), Color::green());
}

// Sprites drawn scaled frame after frame are drawn from a copy stretched once; it must come out
// as the renderer's own stretch at every draw, but for rounding (the renderer blends its
// stretch through another blitter: at most 2 of 255 on some edge pixels).
TEST_F(Draw, ScaledSpritesDrawnFromStretchedCopiesLookAsTheRenderersOwnStretch) {
    const int w = 37, h = 23;
    const std::vector<std::uint8_t> px = PatternPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 7);
        p[1] = static_cast<std::uint8_t>(y * 11);
        p[2] = static_cast<std::uint8_t>((x * y) & 255);
        p[3] = static_cast<std::uint8_t>((x + y) % 5 == 0 ? 0 : (x * 13 + y * 3) & 255);
    });
    TexturePtr background = Solid(8, 8, {0.3f, 0.5f, 0.7f, 1});
    const auto additive = Material::Additive();
    struct Draw_ {
        Rect rect;
        Color colour;
        bool whole, add, grey;
    };
    const std::vector<Draw_> draws = {
        {{10.3f, 20.7f, 111.4f, 70.2f}, Color::white(), true, false, false},     // up
        {{300, 500, 20.6f, 11.1f}, {1, 0.5f, 0.25f, 0.6f}, true, false, false},  // down, tinted
        {{100, 700, 333, 201}, Color::white(), false, false, false},             // sprite part
        {{400, 900, 75, 48}, {0.8f, 0.8f, 1, 1}, true, true, false},             // additive
        {{200, 1000, 90, 60}, Color::white(), true, false, true},                // grey
        {{690, 1250, 80, 50}, Color::white(), true, false, false},               // past the edge
    };
    const auto grey = Material::Grey();
    // One texture each, as each sprite of a screen has its own.
    std::vector<TexturePtr> art;
    for (size_t i = 0; i < draws.size(); ++i) art.push_back(Texture::FromPixels(w, h, px));
    auto sprite = Sprite::Create(art[2], {3, 2, 30, 19});  // a part of the texture
    // Against the renderer's own stretch, not the direct path for large stretches.
    detail::SetDirectCopies(false);
    auto frame = [&](bool copies) {
        detail::SetScaledCopies(copies);
        AddPass(10, [&] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            for (size_t i = 0; i < draws.size(); ++i) {
                const Draw_& d = draws[i];
                const Material* m = d.add ? additive.get() : d.grey ? grey.get() : nullptr;
                if (d.whole) {
                    Graphics::DrawTexture(art[i].get(), d.rect, d.colour, {}, {0, 0, 1, 1}, m);
                } else {
                    SpriteDraw sd;
                    sd.sprite = sprite.get();
                    sd.rect = d.rect;
                    sd.color = d.colour;
                    sd.material = m;
                    Graphics::DrawSprite(sd);
                }
            }
        });
        for (int i = 0; i < 3; ++i) Render();  // the copies are made the second time
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    TexturePtr copied = frame(true);
    TexturePtr stretched = frame(false);
    detail::SetScaledCopies(true);
    detail::SetDirectCopies(true);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(stretched, nullptr);
    int worst = 0;
    for (size_t i = 0; i < copied->pixels().size(); ++i)
        worst = std::max(worst, std::abs(copied->pixels()[i] - stretched->pixels()[i]));
    EXPECT_LE(worst, 2);
}

// Tinted, faded and additive copies at their own size (or from their stretched copies) are written
// straight into the headless surface with the renderer's blitter arithmetic: the same pixels, at
// fractional positions, past the surface's edges, inside a clip, grey, and large enough to be
// shared out over the row workers.
TEST_F(Draw, TintedCopiesDrawnDirectlyAreTheRenderersPixels) {
    const int w = 150, h = 140;
    const std::vector<std::uint8_t> px = PatternPixels(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 7 + y);
        p[1] = static_cast<std::uint8_t>(y * 11);
        p[2] = static_cast<std::uint8_t>((x * y) & 255);
        p[3] = static_cast<std::uint8_t>((x + y) % 9 == 0 ? 0 : (x * 13 + y * 3) | 7);
    });
    const auto additive = Material::Additive();
    const auto grey = Material::Grey();
    struct Case {
        Rect rect;
        Color colour;
        bool add, grey;
        bool clipped;
    };
    const Case cases[] = {
        {{10.4f, 20.7f, 150, 140}, {1, 1, 1, 0.6f}, false, false, false},        // faded
        {{300.5f, 500.2f, 150, 140}, {1, 0.5f, 0.25f, 1}, false, false, false},  // tinted
        {{400, 900, 150, 140}, Color::white(), true, false, false},              // additive
        {{200, 1000, 150, 140}, {0.8f, 0.9f, 1, 0.7f}, false, true, false},      // grey
        {{-40.6f, 1200.3f, 150, 140}, {1, 1, 1, 0.5f}, false, false, false},     // past edges
        {{500, 100, 150, 140}, {0.3f, 0.6f, 0.9f, 0.8f}, true, false, true},     // clipped
        {{100, 300, 300, 280}, {0.9f, 0.7f, 0.5f, 0.4f}, false, false, false},   // stretched
        {{0, 640, 720, 600}, {0.5f, 0.5f, 0.5f, 0.5f}, false, false, false},     // workers
    };
    std::vector<TexturePtr> art;
    for (size_t i = 0; i < std::size(cases); ++i) art.push_back(Texture::FromPixels(w, h, px));
    TexturePtr background = Solid(8, 8, {0.3f, 0.5f, 0.7f, 0.9f});
    auto frame = [&](bool direct) {
        detail::SetDirectCopies(direct);
        AddPass(10, [&] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            for (size_t i = 0; i < std::size(cases); ++i) {
                const Case& c = cases[i];
                const Material* m = c.add ? additive.get() : c.grey ? grey.get() : nullptr;
                if (c.clipped) Graphics::PushClipRect({530, 120, 60, 50});
                Graphics::DrawTexture(art[i].get(), c.rect, c.colour, {}, {0, 0, 1, 1}, m);
                if (c.clipped) Graphics::PopClipRect();
            }
        });
        for (int i = 0; i < 3; ++i) Render();  // stretched copies are made the second time
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    TexturePtr direct = frame(true);
    TexturePtr renderer = frame(false);
    detail::SetDirectCopies(true);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(renderer, nullptr);
    // A corner no case reaches shows the background alone.
    const Color bare = renderer->GetPixel(710, 400);
    size_t drawn = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            if (renderer->GetPixel(x, y) != bare) ++drawn;
        }
    EXPECT_GT(drawn, 300000u);
    EXPECT_EQ(DifferingPixels(*direct, *renderer), 0u);
}

// A part of one colour drawn stretched (a veil over the screen, a sliced panel's centre) is blended
// straight into the headless surface with no stretched copy held, in the pixels the copy gives.
TEST_F(Draw, PartsOfOneColourStretchWithoutACopyAndLookTheSame) {
    // A background with every byte varying, so any slip in the blend shows.
    TexturePtr background = Pattern(720, 1280, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x + y), p[1] = static_cast<std::uint8_t>(x * 3);
        p[2] = static_cast<std::uint8_t>(y * 5), p[3] = 255;
    });
    const auto additive = Material::Additive();
    const auto grey = Material::Grey();
    struct Case {
        Color texel;
        Rect rect;
        Color colour;
        bool add, grey, sliced;
    };
    const Case cases[] = {
        {Color::black(), {0, 0, 720, 1280}, {1, 1, 1, 0.7f}, false, false, false},         // veil
        {{0.89f, 0.94f, 1, 1}, {60, 200, 552, 812}, Color::white(), false, false, false},  // panel
        {{0.2f, 0.7f, 0.4f, 0.35f},
         {100.6f, 300.3f, 333, 77},
         {1, 0.5f, 1, 0.8f},
         false,
         false,
         false},  // faded
        {{0.3f, 0.1f, 0.6f, 1},
         {400, 900, 190, 95},
         {0.8f, 0.8f, 1, 1},
         true,
         false,
         false},                                                                             // add
        {{0.9f, 0.3f, 0.1f, 1}, {20, 1000, 150, 130}, {1, 1, 1, 0.9f}, false, true, false},  // grey
        {{1, 0, 0, 0}, {300, 60, 170, 50}, {1, 1, 1, 0.5f}, false, false, false},  // transparent
        {{0.5f, 0.9f, 0.2f, 1},
         {380, 400, 300, 260},
         Color::white(),
         false,
         false,
         true},  // slices
    };
    std::vector<TexturePtr> art;
    for (const Case& c : cases) art.push_back(Solid(12, 12, c.texel));
    // Sliced: red edges around the one-colour centre, which is stretched on its own.
    auto& framed = art.back();
    for (int i = 0; i < 12; ++i)
        for (int e : {0, 1, 10, 11})
            framed->SetPixel(i, e, Color::red()), framed->SetPixel(e, i, Color::red());
    auto sliced = Sprite::Create(framed, {}, {0.5f, 0.5f}, 100, {2, 2, 2, 2});
    auto frame = [&](bool direct, std::vector<int>& copies) {
        detail::SetDirectCopies(direct);
        AddPass(10, [&] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            for (size_t i = 0; i < std::size(cases); ++i) {
                const Case& c = cases[i];
                const Material* m = c.add ? additive.get() : c.grey ? grey.get() : nullptr;
                if (c.sliced) {
                    SpriteDraw d;
                    d.sprite = sliced.get();
                    d.type = ImageType::Sliced;
                    d.rect = c.rect;
                    d.color = c.colour;
                    Graphics::DrawSprite(d);
                } else {
                    Graphics::DrawTexture(art[i].get(), c.rect, c.colour, {}, {0, 0, 1, 1}, m);
                }
            }
        });
        for (int i = 0; i < 3; ++i) Render();  // stretched copies are made the second time
        copies.clear();
        for (const TexturePtr& t : art) copies.push_back(t->scaledCopyCount());
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    std::vector<int> directCopies, rendererCopies;
    TexturePtr direct = frame(true, directCopies);
    TexturePtr renderer = frame(false, rendererCopies);
    detail::SetDirectCopies(true);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(DifferingPixels(*direct, *renderer), 0u);
    // Through the renderer each is drawn from its copy; directly none is held (the sliced
    // sprite's edges are not of one colour and keep theirs).
    for (size_t i = 0; i + 1 < std::size(cases); ++i) {
        EXPECT_EQ(directCopies[i], 0) << "case " << i;
        EXPECT_GE(rendererCopies[i], 1) << "case " << i;
    }
    EXPECT_LT(directCopies.back(), rendererCopies.back());
    // The veil darkened the whole background.
    EXPECT_GT(DifferingPixels(*direct, *background), 800000u);
}

// Rotated sprites and large stretches are drawn straight into the headless surface in one
// bilinear pass; they land where the renderer's own rotation puts them, in the same colours.
TEST_F(Draw, RotatedSpritesDrawnDirectlyLookAsTheRenderersOwnRotation) {
    // Quarters of four colours inside a clear border, so a wrong turn or mirror shows.
    const int w = 64, h = 48;
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    const std::uint8_t quarters[4][3] = {
        {230, 40, 40}, {40, 200, 60}, {40, 80, 230}, {240, 220, 40}};
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x) {
            const std::uint8_t* q = quarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
            std::uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = q[0], p[1] = q[1], p[2] = q[2], p[3] = 255;
        }
    TexturePtr art = Texture::FromPixels(w, h, px);
    TexturePtr background = Solid(8, 8, {0.2f, 0.2f, 0.2f, 1});
    ASSERT_NE(art, nullptr);
    const auto additive = Material::Additive();
    struct Case {
        Vector2 at;
        Vector2 size;
        float degrees;
        Color colour;
        bool flip, add;
    };
    const Case cases[] = {
        {{160, 200}, {160, 120}, 30, Color::white(), false, false},
        {{500, 220}, {96, 72}, -100, {1, 1, 1, 0.6f}, false, false},
        {{200, 600}, {128, 96}, 200, Color::white(), true, false},
        {{520, 620}, {150, 110}, 45, {0.7f, 0.7f, 1, 1}, false, true},
        {{360, 1000}, {600, 420}, 0, Color::white(), false, false},   // a large stretch
        {{700, 1260}, {200, 150}, 15, Color::white(), false, false},  // past the corner
    };
    auto frame = [&](bool direct) {
        detail::SetDirectCopies(direct);
        AddPass(10, [&] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            for (const Case& c : cases) {
                SpriteDraw d;
                auto sprite = Sprite::Create(art);
                d.sprite = sprite.get();
                d.rect = {-c.size.x / 2, -c.size.y / 2, c.size.x, c.size.y};
                d.transform = Matrix2D::TRS(c.at, c.degrees);
                d.color = c.colour;
                d.flipX = c.flip;
                d.material = c.add ? additive.get() : nullptr;
                Graphics::DrawSprite(d);
            }
        });
        TexturePtr out = Render();
        Restart();
        return out;
    };
    TexturePtr direct = frame(true);
    TexturePtr renderer = frame(false);
    detail::SetDirectCopies(true);
    ASSERT_NE(direct, nullptr);
    ASSERT_NE(renderer, nullptr);
    int drawn = 0, far = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            const Color a = direct->GetPixel(x, y), b = renderer->GetPixel(x, y);
            if (!Near(b, {0.2f, 0.2f, 0.2f, 1}, 0.02f)) ++drawn;
            if (!Near(a, b, 0.19f)) ++far;
        }
    ASSERT_GT(drawn, 100000);
    // Only edge pixels may differ much (one resampling where the renderer makes two).
    EXPECT_LT(far, drawn / 50) << far << " of " << drawn << " drawn pixels differ";
}

// Direct draws are written when the frame is sent, after later draws changed the clip: each keeps
// the clip it was drawn in.
TEST_F(Draw, DirectDrawsKeepTheClipTheyWereDrawnIn) {
    TexturePtr art = Solid(64, 64, Color::red());
    auto sprite = Sprite::Create(art);
    AddPass(10, [&] {
        Graphics::PushClipRect({100, 100, 200, 200});
        SpriteDraw turned;
        turned.sprite = sprite.get();
        turned.rect = {-400, -400, 800, 800};
        turned.transform = Matrix2D::TRS({200, 200}, 30);
        Graphics::DrawSprite(turned);
        // Faded (a tint takes the red away) at its own size.
        Graphics::DrawTexture(art.get(), {150, 150, 64, 64}, {0, 1, 1, 0.5f});
        Graphics::PopClipRect();
        Graphics::PushClipRect({400, 400, 100, 100});
        Graphics::DrawRect({400, 400, 100, 100}, Color::blue());
        Graphics::PopClipRect();
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(120, 120), Color::red()));
    EXPECT_TRUE(Near(At(180, 180), {0.5f, 0, 0, 1}, 0.02f));
    EXPECT_TRUE(Near(At(450, 450), Color::blue()));
    EXPECT_EQ(CountDifferent({0, 0, 720, 100}, Color::black()), 0);
    EXPECT_EQ(CountDifferent({300, 500, 420, 780}, Color::black()), 0);
    EXPECT_EQ(CountDifferent({0, 300, 300, 980}, Color::black()), 0);
}

TEST_F(Draw, FlipsMirrorTheImage) {
    // 2 x 2 quadrants: bottom-left red, bottom-right green, top-left blue, top-right white.
    auto t = Texture::Create(2, 2);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::green());
    t->SetPixel(0, 1, Color::blue());
    t->SetPixel(1, 1, Color::white());
    t->pointFilter = true;
    auto sprite = Sprite::Create(t);
    struct Case {
        bool flipX, flipY;
        Color bottomLeft;
    };
    const Case cases[] = {{false, false, Color::red()},
                          {true, false, Color::green()},
                          {false, true, Color::blue()},
                          {true, true, Color::white()}};
    for (const Case& c : cases) {
        for (ImageType type : {ImageType::Simple, ImageType::Filled}) {
            AddPass(10, [&] {
                SpriteDraw d;
                d.sprite = sprite.get();
                d.rect = {100, 100, 200, 200};
                d.flipX = c.flipX;
                d.flipY = c.flipY;
                d.type = type;
                Graphics::DrawSprite(d);
            });
            ASSERT_TRUE(Render());
            EXPECT_TRUE(Near(At(140, 140), c.bottomLeft))
                << c.flipX << c.flipY << static_cast<int>(type);
            Restart();
        }
    }
}

TEST_F(Draw, PointFilteredSpritesKeepHardEdgesWhenStretchedOrTurned) {
    // A QR code is drawn this way: a blended edge would smear its modules.
    auto t = Texture::Create(2, 2);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::green());
    t->SetPixel(0, 1, Color::blue());
    t->SetPixel(1, 1, Color::white());
    t->pointFilter = true;
    auto sprite = Sprite::Create(t);
    for (float degrees : {0.f, 90.f}) {
        AddPass(10, [&] {
            SpriteDraw d;
            d.sprite = sprite.get();
            d.rect = {-300, -300, 600, 600};
            d.transform = Matrix2D::TRS({360, 360}, degrees);
            Graphics::DrawSprite(d);
        });
        ASSERT_TRUE(Render());
        // Four pixels either side of the centre lines, each in its own quadrant.
        const Color inner[] = {At(356, 356), At(364, 356), At(356, 364), At(364, 364)};
        const Color outer[] = {At(100, 100), At(620, 100), At(100, 620), At(620, 620)};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(inner[i], outer[i], 0.01f)) << "quadrant " << i << " at " << degrees;
        Restart();
    }
}

TEST_F(Draw, SpriteFarLargerThanTheSurfaceKeepsItsTexelsInPlace) {
    // 8 x 8 texels of 400 units each, filtered: the probes sit on the centres of the texels
    // the surface shows, where the filter gives the texel's own colour.
    auto t = Texture::Create(8, 8);
    auto colourOf = [](int x, int y) { return Color{0.12f * x, 0.12f * y, 0.5f, 1}; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel(x, y, colourOf(x, y));
    auto sprite = Sprite::Create(t);
    struct Probe {
        float x, y;
        int texelX, texelY;
    };
    const Probe probes[] = {{260, 400, 4, 4}, {660, 400, 5, 4},  {260, 800, 4, 5},
                            {660, 800, 5, 5}, {260, 1200, 4, 6}, {660, 1200, 5, 6}};
    for (bool flipX : {false, true}) {
        for (bool flipY : {false, true}) {
            AddPass(10, [&] {
                SpriteDraw d;
                d.sprite = sprite.get();
                d.rect = {-1540, -1400, 3200, 3200};
                d.flipX = flipX;
                d.flipY = flipY;
                Graphics::DrawSprite(d);
            });
            ASSERT_TRUE(Render());
            for (const Probe& p : probes) {
                const int tx = flipX ? 7 - p.texelX : p.texelX;
                const int ty = flipY ? 7 - p.texelY : p.texelY;
                EXPECT_TRUE(Near(At(p.x, p.y), colourOf(tx, ty)))
                    << p.x << "," << p.y << " flips " << flipX << flipY;
            }
            Restart();
        }
    }
}

TEST_F(Draw, QuadRotatesCounterClockwiseAroundItsPivot) {
    auto t = Texture::Create(2, 1);
    t->SetPixel(0, 0, Color::red());
    t->SetPixel(1, 0, Color::blue());
    auto sprite = Sprite::Create(t);
    const Vector2 leftPivot{0, 0.5f};
    AddPass(10, [&] {
        Graphics::DrawQuad(sprite.get(), {360, 640}, {200, 40}, 90);
        Graphics::DrawQuad(sprite.get(), {100, 200}, {200, 40}, 0, Color::white(), &leftPivot);
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(360, 580), Color::red()));
    EXPECT_TRUE(Near(At(360, 700), Color::blue()));
    EXPECT_TRUE(Near(At(380, 640), Color::black()));  // 40 wide after turning: 340..380
    EXPECT_TRUE(Near(At(150, 200), Color::red()));    // pivot on the left: spans 100..300
    EXPECT_TRUE(Near(At(250, 200), Color::blue()));
    EXPECT_TRUE(Near(At(90, 200), Color::black()));
}

TEST_F(Draw, SlicedKeepsCornersAndCanLeaveTheCentreOut) {
    // 30 x 30 with 10-pixel borders: corners red, edges green, centre blue.
    auto t = Texture::Create(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
            t->SetPixel(x, y,
                        edges == 2   ? Color::red()
                        : edges == 1 ? Color::green()
                                     : Color::blue());
        }
    auto sprite = Sprite::Create(t, {}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    for (bool fillCenter : {true, false}) {
        AddPass(10, [&] {
            SpriteDraw d;
            d.sprite = sprite.get();
            d.type = ImageType::Sliced;
            d.rect = {100, 100, 300, 120};
            d.fillCenter = fillCenter;
            Graphics::DrawSprite(d);
            d.rect = {500, 100, 10, 10};  // smaller than its border: corners shrink to fit
            Graphics::DrawSprite(d);
        });
        ASSERT_TRUE(Render());
        EXPECT_TRUE(Near(At(104, 104), Color::red()));
        EXPECT_TRUE(Near(At(395, 215), Color::red()));
        EXPECT_TRUE(Near(At(250, 104), Color::green()));
        EXPECT_TRUE(Near(At(104, 160), Color::green()));
        EXPECT_TRUE(Near(At(250, 160), fillCenter ? Color::blue() : Color::black()));
        EXPECT_TRUE(Near(At(502, 102), Color::red()));
        EXPECT_TRUE(Near(At(508, 108), Color::red()));
        EXPECT_TRUE(Near(At(512, 105), Color::black()));
        Restart();
    }
}

TEST_F(Draw, FilledShowsThePartFromItsOrigin) {
    auto sprite = Sprite::Create(Solid(16, 16, Color::white()));
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vector2> in, out;  // points in the unit square of the rect
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.5f, {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {FillMethod::Horizontal, 1, true, 0.5f, {{0.75f, 0.5f}}, {{0.25f, 0.5f}}},
        {FillMethod::Vertical, 0, true, 0.3f, {{0.5f, 0.1f}}, {{0.5f, 0.5f}}},
        {FillMethod::Vertical, 1, true, 0.3f, {{0.5f, 0.9f}}, {{0.5f, 0.5f}}},
        {FillMethod::Horizontal, 0, true, 0.f, {}, {{0.01f, 0.5f}, {0.5f, 0.5f}}},
        {FillMethod::Horizontal, 0, true, 1.f, {{0.02f, 0.5f}, {0.98f, 0.5f}}, {}},
        // From the top, a quarter turn: clockwise covers the top-right quadrant.
        {FillMethod::Radial360, 2, true, 0.25f, {{0.75f, 0.75f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}}},
        {FillMethod::Radial360,
         2,
         false,
         0.25f,
         {{0.25f, 0.75f}},
         {{0.75f, 0.75f}, {0.25f, 0.25f}}},
        {FillMethod::Radial360,
         0,
         true,
         0.75f,
         {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}},
         {{0.75f, 0.25f}}},
        // Around the bottom-left corner, counter-clockwise from the bottom edge: half is
        // the triangle under the diagonal.
        {FillMethod::Radial90, 0, false, 0.5f, {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
        {FillMethod::Radial90, 0, true, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        // Around the bottom edge's middle: clockwise from the left.
        {FillMethod::Radial180, 0, true, 0.5f, {{0.2f, 0.5f}}, {{0.8f, 0.5f}}},
        {FillMethod::Radial180, 0, false, 0.5f, {{0.8f, 0.5f}}, {{0.2f, 0.5f}}},
    };
    const Rect r{200, 400, 300, 300};
    const Color tint{1, 0.5f, 0, 1};
    for (const Case& c : cases) {
        AddPass(10, [&] {
            SpriteDraw d;
            d.sprite = sprite.get();
            d.rect = r;
            d.type = ImageType::Filled;
            d.fillMethod = c.method;
            d.fillOrigin = c.origin;
            d.fillClockwise = c.clockwise;
            d.fillAmount = c.amount;
            d.color = tint;
            Graphics::DrawSprite(d);
        });
        ASSERT_TRUE(Render());
        SCOPED_TRACE(::testing::Message()
                     << "method " << static_cast<int>(c.method) << " origin " << c.origin << " cw "
                     << c.clockwise << " amount " << c.amount);
        for (Vector2 p : c.in)
            EXPECT_TRUE(Near(At(r.x + p.x * r.width, r.y + p.y * r.height), tint))
                << p.x << "," << p.y;
        for (Vector2 p : c.out)
            EXPECT_TRUE(Near(At(r.x + p.x * r.width, r.y + p.y * r.height), Color::black()))
                << p.x << "," << p.y;
        Restart();
    }
}

TEST_F(Draw, PreserveAspectCentresTheSprite) {
    auto sprite = Sprite::Create(Solid(20, 10, Color::white()));
    AddPass(10, [&] {
        SpriteDraw d;
        d.sprite = sprite.get();
        d.rect = {100, 100, 200, 200};
        d.preserveAspect = true;
        Graphics::DrawSprite(d);
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(200, 200), Color::white()));
    EXPECT_TRUE(Near(At(200, 155), Color::white()));  // 200 x 100 centred: 150..250
    EXPECT_TRUE(Near(At(200, 140), Color::black()));
    EXPECT_TRUE(Near(At(200, 260), Color::black()));
}

TEST_F(Draw, TrianglesCarryTheirVertexColours) {
    AddPass(10, [] {
        std::vector<Graphics::Vertex> v{{{100, 100}, {}, Color::red()},
                                        {{300, 100}, {}, Color::red()},
                                        {{100, 300}, {}, Color::red()}};
        Graphics::DrawTriangles(nullptr, v, {0, 1, 2});
        Graphics::DrawTriangles(nullptr, v, {0, 1, 7});  // bad index: refused
    });
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(130, 130), Color::red()));
    EXPECT_TRUE(Near(At(280, 280), Color::black()));
    EXPECT_TRUE(Logged("triangle index out of range"));
}

TEST_F(Draw, PassesRunInOrderAfterTheWorld) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    AddPass(20, [] { Graphics::DrawRect({0, 0, 100, 100}, Color::green()); });
    AddPass(10, [] { Graphics::DrawRect({0, 0, 200, 200}, Color::red()); });
    AddPass(-5, [] {
        Graphics::DrawRect({600, 600, 50, 50}, Color::white());
    });  // before the world clears
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Near(At(50, 50), Color::green()));
    EXPECT_TRUE(Near(At(150, 150), Color::red()));
    EXPECT_TRUE(Near(At(620, 620), Color::blue()));
    EXPECT_TRUE(Near(At(400, 400), Color::blue()));
}

TEST_F(Draw, PassRemovedInsideAFrameStopsRunning) {
    std::uint64_t later = 0;
    int laterRuns = 0;
    AddPass(10, [&] { Graphics::RemovePass(later); });
    later = Graphics::AddPass(20, "later", [&] { ++laterRuns; });
    ASSERT_TRUE(Render());
    EXPECT_EQ(laterRuns, 0);
}

TEST_F(Draw, DrawsOutsideTheRenderPhaseAreIgnored) {
    Graphics::DrawRect({0, 0, 720, 1280}, Color::white());
    ASSERT_TRUE(Render());
    EXPECT_EQ(CountDifferent({0, 0, 720, 1280}, Color::black()), 0);
    EXPECT_FALSE(Graphics::InPass());
}

// Art read back after it was uploaded matches the file, and pixels someone edited are never
// replaced by the file's, across a display restart too.
TEST_F(Draw, UploadedArtReadsBackAndEditsSurviveADisplayRestart) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KOVA_TEST_BIN_DIR) / "draw-uploaded-art";
    fs::create_directories(dir);
    const fs::path file = dir / "blue.svg";
    std::ofstream(file, std::ios::binary)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
           R"(<rect width="8" height="4" fill="#0000ff"/></svg>)";
    auto art = Texture::LoadDeferred(file.string());
    auto edited = Texture::LoadDeferred(file.string());
    auto eager = Texture::Load(file.string());
    ASSERT_NE(art, nullptr);
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(eager, nullptr);
    edited->SetPixel(0, 0, Color::red());  // bottom row, outside the blue top half
    edited->Apply();
    AddPass(0, [&] {
        Graphics::DrawTexture(art.get(), {0, 0, 100, 100});
        Graphics::DrawTexture(edited.get(), {200, 0, 100, 100});
    });
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        Render();
        EXPECT_TRUE(Near(At(50, 80), Color::blue()));
        EXPECT_TRUE(Near(At(205, 5), Color::red()));
        EXPECT_TRUE(Near(At(250, 80), Color::blue()));
        EXPECT_EQ(art->pixels(), eager->pixels());
        EXPECT_EQ(edited->GetPixel(0, 0), Color::red());
        EXPECT_EQ(edited->GetPixel(0, 7), Color::blue());
        Display::Shutdown();
        ASSERT_TRUE(Display::Init(true));
    }
    fs::remove_all(dir);
}

// A large SVG's pixels go once the renderer has them and are drawn again from the file when
// needed (a grey or stretched copy, a read, a display restart): every frame is the one an
// eagerly loaded copy of the art gives. Pixels someone edited are never let go.
TEST_F(Draw, LargeArtLetsItsPixelsGoAfterUploadAndDrawsTheSame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KOVA_TEST_BIN_DIR) / "draw-large-art";
    fs::create_directories(dir);
    const fs::path file = dir / "sky.svg";
    std::ofstream(file, std::ios::binary)
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="300">)svg"
           R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
           R"svg(<stop offset="0" stop-color="#ff8000"/><stop offset="1" stop-color="#0040ff"/>)svg"
           R"svg(</linearGradient></defs><circle cx="160" cy="150" r="140" fill="url(#g)"/>)svg"
           R"svg(</svg>)svg";
    auto eager = Texture::Load(file.string());
    ASSERT_NE(eager, nullptr);
    const auto grey = Material::Grey();
    auto frameOf = [&](const TexturePtr& art) {
        AddPass(10, [&] {
            Graphics::DrawTexture(art.get(), {0, 0, 320, 300});
            Graphics::DrawTexture(art.get(), {340, 0, 250, 230});  // a stretched copy
            Graphics::DrawTexture(art.get(), {0, 400, 320, 300}, Color::white(), {}, {0, 0, 1, 1},
                                  grey.get());
        });
        Render();
        EXPECT_FALSE(art->drawn() && art != eager) << "pixels kept after the first upload";
        Render();
        Render();  // the stretched copy is made the second time
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    auto art = Texture::LoadDeferred(file.string());
    ASSERT_NE(art, nullptr);
    TexturePtr fromEager = frameOf(eager);
    TexturePtr fromDeferred = frameOf(art);
    ASSERT_NE(fromEager, nullptr);
    ASSERT_NE(fromDeferred, nullptr);
    EXPECT_EQ(fromDeferred->pixels(), fromEager->pixels());
    EXPECT_FALSE(art->drawn());
    EXPECT_EQ(art->pixels(), eager->pixels());
    EXPECT_TRUE(art->drawn());

    // Edited pixels stay, through an upload and a display restart.
    auto edited = Texture::LoadDeferred(file.string());
    ASSERT_NE(edited, nullptr);
    edited->SetPixel(0, 0, Color::red());
    edited->Apply();
    AddPass(10, [&] { Graphics::DrawTexture(edited.get(), {0, 0, 320, 300}); });
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        Render();
        EXPECT_TRUE(edited->drawn());
        EXPECT_EQ(edited->GetPixel(0, 0), Color::red());
        EXPECT_TRUE(Near(At(0, 0), Color::red()));
        Display::Shutdown();
        ASSERT_TRUE(Display::Init(true));
    }
    fs::remove_all(dir);
}

// Large art drawn together before a frame is let go after its upload like art drawn alone, and
// the pass before a later frame does not draw it again: only a need for its pixels does.
TEST_F(Draw, LargeArtDrawnTogetherIsLetGoAndNotDrawnAgainBeforeEachFrame) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "art is drawn together on two cores or more";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KOVA_TEST_BIN_DIR) / "draw-large-art-together";
    fs::create_directories(dir);
    std::vector<std::string> files;
    for (const char* colour : {"#ff8000", "#0040ff"}) {
        files.push_back(
            (dir / (std::string("art") + std::to_string(files.size()) + ".svg")).string());
        std::ofstream(files.back(), std::ios::binary)
            << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300">)svg"
            << "<circle cx=\"150\" cy=\"150\" r=\"140\" fill=\"" << colour << "\"/></svg>";
    }
    auto frameOf = [&](const TexturePtr& a, const TexturePtr& b, bool together) {
        if (together) Texture::DrawDeferredTogether({a.get(), b.get()});
        AddPass(10, [&] {
            Graphics::DrawTexture(a.get(), {0, 0, 300, 300});
            Graphics::DrawTexture(b.get(), {300, 0, 300, 300});
        });
        Render();
        if (together) {
            EXPECT_FALSE(a->drawn() || b->drawn()) << "pixels kept after the first upload";
            Texture::DrawDeferredTogether({a.get(), b.get()});
            EXPECT_FALSE(a->drawn() || b->drawn()) << "let-go art drawn again before a frame";
        }
        Render();
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    auto a = Texture::LoadDeferred(files[0]), b = Texture::LoadDeferred(files[1]);
    auto ea = Texture::Load(files[0]), eb = Texture::Load(files[1]);
    ASSERT_TRUE(a && b && ea && eb);
    TexturePtr fromEager = frameOf(ea, eb, false);
    TexturePtr fromTogether = frameOf(a, b, true);
    ASSERT_TRUE(fromEager && fromTogether);
    EXPECT_EQ(fromTogether->pixels(), fromEager->pixels());
    fs::remove_all(dir);
}

// Stretched copies live while they are drawn: the sizes an animation passed through and art no
// longer shown give theirs up within a few frames.
TEST_F(Draw, StretchedCopiesGoWhenNoLongerDrawn) {
    // Not of one colour (that needs no copy): a lighter column down the left edge.
    TexturePtr art = Solid(40, 30, {0.2f, 0.6f, 0.9f, 1});
    for (int y = 0; y < 30; ++y) art->SetPixel(0, y, Color::white());
    Rect at{100, 100, 90, 70};
    bool shown = true;
    AddPass(10, [&] {
        if (shown) Graphics::DrawTexture(art.get(), at);
    });
    for (int i = 0; i < 3; ++i) Render();
    EXPECT_EQ(art->scaledCopyCount(), 1);
    EXPECT_TRUE(Near(At(140, 130), {0.2f, 0.6f, 0.9f, 1}));

    at = {100, 100, 120, 90};  // the animation moved on: a copy of the new size only
    for (int i = 0; i < 6; ++i) Render();
    EXPECT_EQ(art->scaledCopyCount(), 1);
    EXPECT_TRUE(Near(At(210, 180), {0.2f, 0.6f, 0.9f, 1}));

    shown = false;
    for (int i = 0; i < 6; ++i) Render();
    EXPECT_EQ(art->scaledCopyCount(), 0);
    EXPECT_TRUE(Near(At(140, 130), Color::black()));

    shown = true;  // shown again: copied again, drawn the same
    for (int i = 0; i < 3; ++i) Render();
    EXPECT_EQ(art->scaledCopyCount(), 1);
    EXPECT_TRUE(Near(At(210, 180), {0.2f, 0.6f, 0.9f, 1}));
}

// Rotated sprites and large stretches drawn directly are worked a few pixels a step; each pixel
// must be the one the pixel-at-a-time loop writes: rotated, stretched, shrunk, flipped, tinted,
// faded, grey and additive, from a part of a texture, clipped, past the surface's edges, a pixel
// or two wide, and large enough to be shared out over the row workers.
TEST_F(Draw, RotatedSpritesWorkedAFewPixelsAStepAreThePixelsWorkedOneAtATime) {
    // Every channel over its whole range, clear texels in lines and blocks, and odd sizes so rows
    // end between steps.
    const int w = 97, h = 61;
    TexturePtr art = Pattern(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 37 + y * 5);
        p[1] = static_cast<std::uint8_t>(y * 53 + x);
        p[2] = static_cast<std::uint8_t>((x * y * 7) ^ 0x5a);
        const bool clear = (x + 2 * y) % 11 == 0 || (x > 60 && x < 75 && y > 20 && y < 40);
        p[3] = clear ? 0 : static_cast<std::uint8_t>(x * 29 + y * 17 + 1);
    });
    // A background that is not one colour, so every blended pixel mixes something different.
    const int bw = 720, bh = 1280;
    TexturePtr background = Pattern(bw, bh, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x + y);
        p[1] = static_cast<std::uint8_t>(x * 3 - y);
        p[2] = static_cast<std::uint8_t>(y * 7);
        p[3] = 255;
    });
    ASSERT_NE(art, nullptr);
    ASSERT_NE(background, nullptr);
    auto part = Sprite::Create(art, {5, 3, 40, 30});
    auto whole = Sprite::Create(art);
    const auto additive = Material::Additive();
    const auto grey = Material::Grey();
    const auto greyAdditive =
        std::make_shared<Material>("grey additive", true, BlendMode::Additive);
    struct Case {
        Vector2 at;
        Vector2 size;
        float degrees;
        Color colour;
        const Material* material;
        bool part, flipX, flipY, clipped;
    };
    const Case cases[] = {
        {{160, 200}, {290, 180}, 30, Color::white(), nullptr, false, false, false, false},
        {{520, 230}, {150, 95}, -100, {1, 0.5f, 0.25f, 0.6f}, nullptr, false, false, false, false},
        {{360, 640}, {640, 420}, 200, Color::white(), nullptr, false, true, true, false},
        {{540, 620},
         {170, 110},
         45,
         {0.7f, 0.7f, 1, 0.8f},
         additive.get(),
         false,
         false,
         false,
         false},
        {{170, 470}, {180, 115}, 70, {1, 1, 1, 0.9f}, grey.get(), false, false, false, false},
        {{560, 420},
         {130, 85},
         135,
         {0.9f, 0.6f, 0.3f, 1},
         greyAdditive.get(),
         false,
         true,
         false,
         false},
        {{200, 1000}, {700, 500}, 0, {0.8f, 0.9f, 1, 0.7f}, nullptr, false, false, false, false},
        {{-20, 900}, {300, 200}, 0, Color::white(), additive.get(), false, false, true, false},
        {{700, 1260}, {200, 150}, 15, Color::white(), nullptr, false, false, false, false},
        {{10, 20}, {190, 120}, -25, {1, 1, 1, 0.5f}, nullptr, false, false, false, false},
        {{450, 820}, {250, 160}, 10, {0.5f, 1, 0.5f, 1}, nullptr, false, false, false, true},
        {{300, 330}, {200, 150}, 60, Color::white(), nullptr, true, false, false, false},
        {{123.37f, 456.81f}, {3, 2}, 33, Color::white(), nullptr, false, false, false, false},
        {{620.6f, 90.2f},
         {1.5f, 9},
         5,
         {1, 0.8f, 0.6f, 0.9f},
         additive.get(),
         false,
         false,
         false,
         false},
        {{640, 1100}, {20, 12}, 80, Color::white(), nullptr, false, false, false, false},
    };
    auto frame = [&](bool direct, detail::CopySteps steps, bool sprites) {
        detail::SetDirectCopies(direct);
        detail::SetCopySteps(steps);
        AddPass(10, [&, sprites] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            if (!sprites) return;
            for (const Case& c : cases) {
                SpriteDraw d;
                d.sprite = c.part ? part.get() : whole.get();
                d.rect = {-c.size.x / 2, -c.size.y / 2, c.size.x, c.size.y};
                d.transform = Matrix2D::TRS(c.at, c.degrees);
                d.color = c.colour;
                d.flipX = c.flipX;
                d.flipY = c.flipY;
                d.material = c.material;
                if (c.clipped) Graphics::PushClipRect({400, 780, 90, 70});
                Graphics::DrawSprite(d);
                if (c.clipped) Graphics::PopClipRect();
            }
        });
        for (int i = 0; i < 3; ++i) Render();
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    using detail::CopySteps;
    const TexturePtr single = frame(true, CopySteps::One, true);
    const TexturePtr two = frame(true, CopySteps::Two, true);
    const TexturePtr eight = frame(true, CopySteps::Eight, true);
    const TexturePtr renderer = frame(false, CopySteps::Eight, true);
    const TexturePtr bare = frame(true, CopySteps::Eight, false);
    detail::SetDirectCopies(true);
    detail::SetCopySteps(CopySteps::Eight);
    for (const TexturePtr& t : {single, two, eight, renderer, bare}) {
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->pixels().size(), 720u * 1280u * 4u);
    }
    if (!detail::EightPixelCopySteps())
        std::cout << "[ NOTE     ] no AVX2 here: eight-pixel steps ran as two-pixel ones\n";
    const size_t twoDiffer = DifferingPixels(*two, *single),
                 eightDiffer = DifferingPixels(*eight, *single),
                 drawn = DifferingPixels(*single, *bare),
                 notRenderers = DifferingPixels(*single, *renderer);
    EXPECT_GT(drawn, 400000u);
    // The renderer resamples twice where the direct path samples once: some pixels always differ,
    // which shows the draws did take the direct path.
    EXPECT_GT(notRenderers, 1000u);
    EXPECT_EQ(twoDiffer, 0u) << twoDiffer << " of " << drawn << " drawn pixels differ";
    EXPECT_EQ(eightDiffer, 0u) << eightDiffer << " of " << drawn << " drawn pixels differ";
}

// Consecutive direct draws are drawn as one run whose rows are shared out together; each pixel
// must come out as with the draws drawn one at a time: overlapping turned sprites, tinted, faded,
// grey and additive blits at their own size, from stretched copies and of one colour stretched,
// clipped and past the edges.
TEST_F(Draw, DirectDrawsRunTogetherAreThePixelsOfDrawsDrawnAlone) {
    const int w = 41, h = 37;
    TexturePtr art = Pattern(w, h, [](int x, int y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 23 + y * 3);
        p[1] = static_cast<std::uint8_t>(y * 41 + x * 5);
        p[2] = static_cast<std::uint8_t>((x ^ y) * 9);
        p[3] = (x + y) % 13 == 0 ? 0 : static_cast<std::uint8_t>(x * 11 + y * 19 + 40);
    });
    TexturePtr background = Solid(8, 8, {0.35f, 0.55f, 0.25f, 1});
    ASSERT_NE(art, nullptr);
    auto sprite = Sprite::Create(art);
    TexturePtr veil = Solid(4, 4, {0.9f, 0.3f, 0.6f, 0.8f});
    const auto additive = Material::Additive();
    const auto grey = Material::Grey();
    auto frame = [&](bool runs) {
        detail::SetDirectRuns(runs);
        AddPass(10, [&] {
            Graphics::DrawTexture(background.get(), {0, 0, 720, 1280});
            // A dense board of sprites overlapping their neighbours, each kind after another.
            for (int i = 0; i < 180; ++i) {
                const Vector2 at{-10.f + static_cast<float>(i % 15) * 52.3f,
                                 -15.f + static_cast<float>(i / 15) * 111.7f};
                const Material* m = i % 5 == 1 ? additive.get() : i % 5 == 3 ? grey.get() : nullptr;
                const Color c{1, i % 3 == 0 ? 0.6f : 1.f, 1, i % 4 == 0 ? 0.7f : 1.f};
                if (i % 6 == 4) {
                    // At its own size and tinted: a direct blit.
                    Graphics::DrawTexture(art.get(), {at.x, at.y, 41, 37}, {1, 0.8f, 0.6f, 0.8f},
                                          {}, {0, 0, 1, 1}, m);
                } else if (i % 12 == 11) {
                    // A part of one colour stretched and tinted: blended as that colour.
                    Graphics::DrawTexture(veil.get(), {at.x, at.y, 90, 70}, {1, 0.7f, 0.9f, 0.5f},
                                          {}, {0, 0, 1, 1}, m);
                } else if (i % 6 == 5) {
                    // Stretched and tinted, inside the surface: a blit from its stretched copy.
                    Graphics::DrawTexture(art.get(), {at.x + 20, at.y + 20, 60, 50},
                                          {0.9f, 0.9f, 1, 0.6f}, {}, {0, 0, 1, 1}, m);
                } else {
                    SpriteDraw d;
                    d.sprite = sprite.get();
                    d.rect = {-35, -31, 70, 62};
                    d.transform = Matrix2D::TRS(at, i % 2 ? 0.7f : -33.f * static_cast<float>(i));
                    d.color = c;
                    d.material = m;
                    Graphics::DrawSprite(d);
                }
            }
        });
        for (int i = 0; i < 3; ++i) Render();  // stretched copies are made the second time
        TexturePtr out = frame_;
        Restart();
        return out;
    };
    const TexturePtr together = frame(true);
    const TexturePtr alone = frame(false);
    detail::SetDirectRuns(true);
    ASSERT_NE(together, nullptr);
    ASSERT_NE(alone, nullptr);
    ASSERT_EQ(together->pixels().size(), alone->pixels().size());
    const Color bare = alone->GetPixel(715, 5);
    size_t drawn = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            if (alone->GetPixel(x, y) != bare) ++drawn;
        }
    EXPECT_GT(drawn, 300000u);
    const size_t differ = DifferingPixels(*together, *alone);
    EXPECT_EQ(differ, 0u) << differ << " of " << drawn << " drawn pixels differ";
}

}  // namespace
}  // namespace render_tests
