// Reads the generated QR pictures back with ZBar: what a phone camera gets from the screen must
// be the text that was encoded.
#include <gtest/gtest.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/qr/QrCode.h"
#include "engine/render/Texture.h"
#include "framework/UrlToQRCode.h"
#include "framework/UrlToScanCode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

// zbar.h puts its C API in namespace zbar when compiled as C++.
using namespace zbar;
using engine::Color;

// An 8-bit grey picture, rows top to bottom.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

std::uint8_t Luma(Color c) {
    const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return static_cast<std::uint8_t>(std::lround(std::clamp(y, 0.f, 1.f) * 255.f));
}

// The texture as a screen shows it (texture rows count from the bottom).
GreyImage ToGrey(const engine::Texture& t) {
    GreyImage g{t.width(), t.height(), {}};
    g.pixels.resize(static_cast<size_t>(g.width * g.height));
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            g.pixels[static_cast<size_t>(y * g.width + x)] = Luma(t.GetPixel(x, g.height - 1 - y));
        }
    }
    return g;
}

// Gives the code of `modules` modules a side a quiet zone of at least four modules and at least
// two pixels a module, as scanners expect; the code is where the picture is not white.
GreyImage PrepareForScan(const GreyImage& g, int modules) {
    int left = g.width, top = g.height, right = -1, bottom = -1;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (g.at(x, y) == 255) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return g;
    const int unit = std::max(1, (right - left + 1) / modules);
    const int margin = std::min({left, top, g.width - 1 - right, g.height - 1 - bottom});
    const int pad = std::max(0, 4 * unit - margin);
    const int scale = unit < 2 ? (2 + unit - 1) / unit : 1;
    GreyImage out{(g.width + 2 * pad) * scale, (g.height + 2 * pad) * scale, {}};
    out.pixels.assign(static_cast<size_t>(out.width * out.height), 255);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int sx = x / scale - pad, sy = y / scale - pad;
            if (sx >= 0 && sy >= 0 && sx < g.width && sy < g.height) {
                out.pixels[static_cast<size_t>(y * out.width + x)] = g.at(sx, sy);
            }
        }
    }
    return out;
}

struct ScannerDeleter {
    void operator()(zbar_image_scanner_t* s) const { zbar_image_scanner_destroy(s); }
};
struct ImageDeleter {
    void operator()(zbar_image_t* i) const { zbar_image_destroy(i); }
};

// The texts of the QR codes ZBar finds in the picture.
std::vector<std::string> Scan(const GreyImage& g) {
    std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(g.width),
                        static_cast<unsigned>(g.height));
    // The buffer stays ours: no cleanup handler.
    zbar_image_set_data(image.get(), g.pixels.data(), g.pixels.size(), nullptr);
    std::vector<std::string> texts;
    if (zbar_scan_image(scanner.get(), image.get()) <= 0) return texts;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image.get()); s != nullptr;
         s = zbar_symbol_next(s)) {
        if (zbar_symbol_get_type(s) != ZBAR_QRCODE) continue;
        texts.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
    }
    return texts;
}

int ModuleCount(const std::string& content) {
    std::optional<engine::BitMatrix> m =
        engine::QrCode::EncodeModules(content, UrlToQRCode::Hints());
    return m ? m->width() : 0;
}

std::vector<std::string> ScanTexture(const engine::TexturePtr& t, const std::string& content) {
    return Scan(PrepareForScan(ToGrey(*t), ModuleCount(content)));
}

const std::string kUrl = "https://dl.kovakova.example/invite?ic=K7Q2&ch=wx&lang=zh-CN";

// The most bytes version 20 holds at level M with the UTF-8 marker, as libqrencode packs them
// (three fewer than the 666 of plain bytes).
constexpr int kVersion20Bytes = 663;

std::string LongText(size_t bytes) {
    std::string text = kUrl + "&note=";
    const std::string filler = "0123456789abcdefghijklmnopqrstuvwxyz-_.~";
    while (text.size() < bytes) text += filler[text.size() % filler.size()];
    text.resize(bytes);
    return text;
}

class UrlToQRCodeDecodeTest : public testing_support::EngineFixture {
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

TEST_F(UrlToQRCodeDecodeTest, TheColouredCodeReadsBackAsItsText) {
    // The long text really fills its version: one byte more needs a larger one.
    ASSERT_EQ(ModuleCount(LongText(kVersion20Bytes)), 4 * 20 + 17);
    ASSERT_EQ(ModuleCount(LongText(kVersion20Bytes + 1)), 4 * 21 + 17);
    struct Case {
        const char* what;
        std::string content;
        int size;
    };
    const Case cases[] = {
        {"URL with a query", kUrl, 256},
        {"Chinese text", "邀请你一起来玩消消乐！邀请码：K7Q2，下载：" + kUrl, 256},
        {"near the capacity of version 20", LongText(kVersion20Bytes), 256},
        // Smaller than the code: one pixel a module.
        {"one pixel a module", kUrl, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::TexturePtr t =
            UrlToQRCode::GenerateQRImageWithColor(c.content, c.size, c.size, Color::black());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ScanTexture(t, c.content), std::vector<std::string>{c.content});
    }
}

TEST_F(UrlToQRCodeDecodeTest, EveryAdRevenueColourReadsBack) {
    for (std::string_view html : UrlToScanCode::kColors) {
        SCOPED_TRACE(std::string(html));
        std::optional<Color> color = UrlToScanCode::ParseHtmlColor(html);
        ASSERT_TRUE(color);
        engine::TexturePtr t = UrlToQRCode::GenerateQRImageWithColor(kUrl, 256, 256, *color);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ScanTexture(t, kUrl), std::vector<std::string>{kUrl});
    }
}

TEST_F(UrlToQRCodeDecodeTest, ThePlainRendererReadsBack) {
    engine::TexturePtr t = UrlToQRCode::GenerateQRImage1(kUrl, 200, 200);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ScanTexture(t, kUrl), std::vector<std::string>{kUrl});
}

TEST_F(UrlToQRCodeDecodeTest, ACodeWithASmallCentreIconStillReadsBack) {
    // A logo: a dark square with a light frame. The code has 33 modules of 7 px; level M
    // still reads with a 64 px icon (about 8% of the modules) and no longer with 72 px.
    struct Case {
        Color color;
        int iconSize;
    };
    const Case cases[] = {{Color::black(), 32},
                          {UrlToScanCode::ParseHtmlColor("#eb01b7").value(), 48}};
    engine::GameObject* go = engine::GameObject::Create("QR");
    UrlToQRCode* qr = go->AddComponent<UrlToQRCode>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconSize);
        engine::TexturePtr icon = engine::Texture::Create(c.iconSize, c.iconSize);
        for (int y = 0; y < c.iconSize; ++y) {
            for (int x = 0; x < c.iconSize; ++x) {
                const bool frame = std::min({x, y, c.iconSize - 1 - x, c.iconSize - 1 - y}) < 3;
                icon->SetPixel(x, y, frame ? Color::white() : Color::red());
            }
        }
        engine::TexturePtr t = qr->GenerateQRImageWithColorAndIcon(kUrl, 256, 256, c.color, icon);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ScanTexture(t, kUrl), std::vector<std::string>{kUrl});
        engine::TexturePtr saved = engine::Texture::Load(data_ / "qr.png");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(ScanTexture(saved, kUrl), std::vector<std::string>{kUrl});
    }
}

}  // namespace
