/*
 * Checks the QR pipeline pixel by pixel, from text to module matrix, to scaled matrix, to texture.
 * Expected module counts and positions are worked out in the tests, while the reference matrices
 * come from the same encoder with the hints the renderers use. Finder squares serve as landmarks:
 * one helper looks for them through a callback, so the same check runs on matrices and on
 * textures. Matrix rows count from the top and texture rows from the bottom, so each comparison
 * has to settle its orientation first. The icon test also reads back the picture saved in the data
 * folder, which the fixture sets up for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/qr/QrCode.h"
#include "engine/render/Texture.h"
#include "framework/UrlToQRCode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using engine::BitMatrix;
using engine::Color;

// A cell reader: dark at (x, y).
using DarkAt = std::function<bool(int x, int y)>;

// A finder square of `unit` pixels per module whose lowest corner is at (x0, y0): a dark
// 7 x 7 ring, a light ring inside it, a dark 3 x 3 centre, and a light separator around it.
bool IsFinderAt(const DarkAt& dark, int x0, int y0, int unit) {
    // Indices -1 and 7 reach one module beyond the square to cover the separator. For a finder in
    // the corner of an unpadded matrix this asks for x or y = -1, so the reader must accept such
    // positions and report them as light.
    for (int my = -1; my <= 7; ++my) {
        for (int mx = -1; mx <= 7; ++mx) {
            // The larger of the two distances from the centre module (3, 3) numbers the square
            // rings: 0 and 1 form the dark centre, 2 is light, 3 is the dark border. Module (0, 5)
            // gives max(3, 2) = 3, so dark.
            const int ring = std::max(std::abs(mx - 3), std::abs(my - 3));
            const bool expected = ring == 3 || ring <= 1;  // ring 4 is the separator
            // Sample the middle of the module.
            const int px = x0 + mx * unit + unit / 2, py = y0 + my * unit + unit / 2;
            if (dark(px, py) != expected) return false;
        }
    }
    return true;
}

bool Near(Color a, Color b) {
    // Allows a channel to be off by one 8-bit step (1/255) but not by two.
    const float e = 1.5f / 255.f;
    return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e &&
           std::abs(a.a - b.a) < e;
}

engine::QrHints Hints() {
    return UrlToQRCode::Hints();
}

// Points the data directory at a folder of its own, so that saved pictures land there. The path is
// set after the base set-up and cleared before the base tear-down; data_ is a member, so it
// outlives both.
class UrlToQRCodeTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Paths::SetDataDir(data_.path());
    }
    void TearDown() override {
        engine::Paths::SetDataDir("");
        EngineFixture::TearDown();
    }
    engine_test::TestFolder data_;
};

TEST_F(UrlToQRCodeTest, TheModuleCountFollowsTheContentAtLevelM) {
    const std::string base = "https://dl.kovakova.example/?ic=";  // 32 bytes
    const std::string url42 = base + std::string(10, 'k');
    const std::string url45 = base + std::string(13, 'k');
    engine::QrHints levelL = Hints();
    levelL.errorCorrection = engine::QrErrorCorrection::L;
    engine::QrHints latin1 = Hints();
    latin1.characterSet = "ISO-8859-1";
    struct Case {
        const char* what;
        std::string content;
        engine::QrHints hints;
        int modules;
    };
    // A version v code is 17 + 4v modules wide. In byte mode 42 bytes take 4 + 8 + 336 = 348 bits,
    // within the 352 of version 3 at M; the marker adds 12 and makes 360. The 26 digits fit
    // version 1 only when packed as numbers.
    const Case cases[] = {
        {"alphanumeric, version 1", "HELLO WORLD", Hints(), 21},
        {"numeric, version 1", "01234567890123456789012345", Hints(), 21},
        // Version 3 holds 44 data codewords at level M and 55 at level L.
        {"45 bytes at M: version 4", url45, Hints(), 33},
        {"45 bytes at L: version 3", url45, levelL, 29},
        // 42 bytes fill version 3 at M exactly; the UTF-8 marker pushes them to version 4.
        {"42 bytes without the UTF-8 marker", url42, latin1, 29},
        {"42 bytes with the UTF-8 marker", url42, Hints(), 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<BitMatrix> modules = engine::QrCode::EncodeModules(c.content, c.hints);
        ASSERT_TRUE(modules);
        EXPECT_EQ(modules->width(), c.modules);
        EXPECT_EQ(modules->height(), c.modules);
        const int w = modules->width();
        const DarkAt dark = [&](int x, int y) { return modules->get(x, y); };
        EXPECT_TRUE(IsFinderAt(dark, 0, 0, 1));
        EXPECT_TRUE(IsFinderAt(dark, w - 7, 0, 1));
        EXPECT_TRUE(IsFinderAt(dark, 0, w - 7, 1));
        // The fourth corner has no finder, which is what tells the code's orientation.
        EXPECT_FALSE(IsFinderAt(dark, w - 7, w - 7, 1));
        // Timing pattern between the top finders.
        for (int x = 8; x < w - 8; ++x) EXPECT_EQ(modules->get(x, 6), x % 2 == 0) << x;
    }
}

TEST_F(UrlToQRCodeTest, TheMatrixIsScaledByWholePixelsAndCentredWithAOneModuleQuietZone) {
    const std::string url = "https://dl.kovakova.example/?ic=K7Q2";
    std::optional<BitMatrix> modules = engine::QrCode::EncodeModules(url, Hints());
    ASSERT_TRUE(modules);
    const int w = modules->width();
    struct Case {
        int width, height;
    };
    // The URL needs 29 modules, 31 with the quiet zone. 256 x 256 gives 8 pixels a module and a
    // margin of 12; 300 x 200 is limited by its height to 6, with margins 63 and 13; 10 x 10 is
    // too small and grows to 31 x 31 at one pixel a module.
    for (const Case c : {Case{256, 256}, Case{300, 200}, Case{10, 10}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::optional<BitMatrix> m = engine::QrCode::Encode(url, c.width, c.height, Hints());
        ASSERT_TRUE(m);
        // The requested size is a minimum: a side too short for the code and its quiet zone is
        // enlarged, not refused.
        const int outW = std::max(c.width, w + 2), outH = std::max(c.height, w + 2);
        EXPECT_EQ(m->width(), outW);
        EXPECT_EQ(m->height(), outH);
        const int unit = std::min(outW / (w + 2), outH / (w + 2));
        const int left = (outW - w * unit) / 2, top = (outH - w * unit) / 2;
        const DarkAt dark = [&](int x, int y) { return m->get(x, y); };
        EXPECT_TRUE(IsFinderAt(dark, left, top, unit));
        EXPECT_TRUE(IsFinderAt(dark, left + (w - 7) * unit, top, unit));
        EXPECT_TRUE(IsFinderAt(dark, left, top + (w - 7) * unit, unit));
        // At least one light module all round.
        for (int x = 0; x < outW; ++x) {
            for (int y = 0; y < outH; ++y) {
                if (x < left || y < top || x >= left + w * unit || y >= top + w * unit) {
                    ASSERT_FALSE(m->get(x, y)) << x << "," << y;
                }
            }
        }
        // Pixels left over by the whole-number division go into the margins, so these can be wider
        // than one module but not narrower.
        EXPECT_GE(left, unit);
        EXPECT_GE(top, unit);
    }
}

TEST_F(UrlToQRCodeTest, TheColouredTextureIsTheMatrixMirroredAcrossItsDiagonal) {
    const Color teal(1 / 255.f, 135 / 255.f, 110 / 255.f, 1);
    const std::string url = "https://dl.kovakova.example/?ic=K7Q2";
    BitMatrix matrix;
    engine::TexturePtr t = UrlToQRCode::GenerateQRImageWithColor(url, 256, 256, teal, matrix);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width(), 256);
    ASSERT_EQ(t->height(), 256);
    ASSERT_EQ(matrix.width(), 256);
    int darkPixels = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Texture pixel (x, y) shows module (first index y, second index x).
            const bool dark = matrix.get(y, x);
            ASSERT_TRUE(Near(t->GetPixel(x, y), dark ? teal : Color::white())) << x << "," << y;
            darkPixels += dark ? 1 : 0;
        }
    }
    // Guards against an empty matrix matching an all-white texture, which would pass the loop
    // above.
    EXPECT_GT(darkPixels, 256 * 256 / 5);

    // Three finder squares in the picture (texture rows count from the bottom): bottom left,
    // top left and bottom right; the top right has none, as in a code seen in a mirror.
    std::optional<BitMatrix> modules = engine::QrCode::EncodeModules(url, Hints());
    ASSERT_TRUE(modules);
    const int w = modules->width();
    const int unit = 256 / (w + 2), pad = (256 - w * unit) / 2;
    const DarkAt dark = [&](int x, int y) { return t->GetPixel(x, y) != Color::white(); };
    // With 29 modules, unit is 8 and pad 12, so near is 12 and far is 12 + 22 * 8 = 188.
    const int near = pad, far = pad + (w - 7) * unit;
    EXPECT_TRUE(IsFinderAt(dark, near, near, unit));
    EXPECT_TRUE(IsFinderAt(dark, near, far, unit));
    EXPECT_TRUE(IsFinderAt(dark, far, near, unit));
    // Swapping x and y exchanges two of the finders and leaves the corner without one at high x
    // and high y, which is the top right once rows count from the bottom.
    EXPECT_FALSE(IsFinderAt(dark, far, far, unit));

    // The same text always gives the same picture.
    engine::TexturePtr again = UrlToQRCode::GenerateQRImageWithColor(url, 256, 256, teal);
    ASSERT_NE(again, nullptr);
    // The second picture comes from the overload without a matrix, so this also ties the two
    // overloads together.
    EXPECT_EQ(again->pixels(), t->pixels());
    EXPECT_TRUE(t->pointFilter);
}

TEST_F(UrlToQRCodeTest, TextThatCannotBeEncodedGivesNoTexture) {
    // Lowercase letters need byte mode, and the largest QR version holds 2331 bytes at level M, so
    // 3000 cannot fit.
    const std::string cases[] = {"", std::string(3000, 'a')};
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.size());
        // Starts out non-empty, so that width 0 afterwards shows the failed call cleared it.
        BitMatrix matrix(5, 5);
        EXPECT_EQ(UrlToQRCode::GenerateQRImageWithColor(content, 256, 256, Color::black(), matrix),
                  nullptr);
        EXPECT_EQ(matrix.width(), 0);
        EXPECT_EQ(UrlToQRCode::GenerateQRImage1(content, 64, 64), nullptr);
    }
    EXPECT_TRUE(Logged("QrCode: nothing to encode"));
    EXPECT_TRUE(Logged("UrlToQRCode: no QR code"));
    // Text beyond ASCII is taken as UTF-8.
    EXPECT_NE(UrlToQRCode::GenerateQRImageWithColor("邀请码：K7Q2", 128, 128, Color::black()),
              nullptr);
}

TEST_F(UrlToQRCodeTest, ThePlainRendererDrawsBlackOnWhiteUpright) {
    const std::string url = "https://dl.kovakova.example/?ic=K7Q2";
    engine::TexturePtr t = UrlToQRCode::GenerateQRImage1(url, 100, 100);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 100);
    EXPECT_EQ(t->height(), 100);
    std::optional<BitMatrix> m = engine::QrCode::Encode(url, 100, 100, Hints());
    ASSERT_TRUE(m);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Only the rows are flipped here: matrix row 0 is texture row 99. Unlike in the
            // coloured renderer, x and y are not swapped.
            ASSERT_EQ(t->GetPixel(x, 99 - y), m->get(x, y) ? Color::black() : Color::white());
        }
    }
}

TEST_F(UrlToQRCodeTest, TheCentreIconCoversTheMiddleAndTheResultIsSaved) {
    engine::TexturePtr icon = engine::Texture::Create(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) icon->SetPixel(x, y, Color::red());
    // One odd pixel in a corner reveals where the icon starts and whether it was flipped or
    // turned.
    icon->SetPixel(0, 0, Color::blue());

    engine::GameObject* go = engine::GameObject::Create("QR");
    UrlToQRCode* qr = go->AddComponent<UrlToQRCode>();
    const std::string url = "https://dl.kovakova.example/?ic=K7Q2";
    engine::TexturePtr plain = UrlToQRCode::GenerateQRImageWithColor(url, 256, 256, Color::black());
    engine::TexturePtr t = qr->GenerateQRImageWithColorAndIcon(url, 256, 256, Color::black(), icon);
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // This spans 118 to 138, 21 pixels for an icon of 20. The extra row and column must be
            // red too: wrapping round to icon pixel 0 would make (138, 118) blue and fail.
            const bool covered = std::abs(x - 128) <= 10 && std::abs(y - 128) <= 10;
            if (!covered) {
                ASSERT_EQ(t->GetPixel(x, y), plain->GetPixel(x, y)) << x << "," << y;
            } else if (x == 118 && y == 118) {
                EXPECT_EQ(t->GetPixel(x, y), Color::blue());
            } else {
                ASSERT_EQ(t->GetPixel(x, y), Color::red()) << x << "," << y;
            }
        }
    }
    engine::TexturePtr saved = engine::Texture::Load(data_ / "qr.png");
    ASSERT_NE(saved, nullptr);
    // Exact equality means that saving and loading keep both the colours and the row order.
    EXPECT_EQ(saved->pixels(), t->pixels());

    // Without an icon the plain code, still saved.
    engine::TexturePtr noIcon =
        qr->GenerateQRImageWithColorAndIcon(url, 256, 256, Color::black(), nullptr);
    ASSERT_NE(noIcon, nullptr);
    EXPECT_EQ(noIcon->pixels(), plain->pixels());
}

}  // namespace
