/*
 * Runs a UrlToScanCode component with the services the SDK installs for it and checks what they
 * deliver: a colour chosen from the stored eCPM, and an image fetched over HTTP. For the image, a
 * local server plays the code service: its page names a picture, whose address is stored and whose
 * data passes through the AsyncDownload cache into the RawImage. The services and the service
 * address are static, so they are set per test and cleared afterwards. The downloader needs its
 * root component first, and the services need the downloader.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Files.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "framework/Storage.h"
#include "framework/UrlToScanCode.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/ScanCodeServices.h"
#include "tests/sdk/core/SdkStateFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using engine::Color;
using StorageMgr::Storage;

class Runner : public engine::Component {};

class ScanCodeServicesTest : public sdk_test::SdkStateFixture {
  protected:
    void SetUp() override {
        SdkStateFixture::SetUp();
        root = engine::GameObject::Create("SdkRoot")->AddComponent<Runner>();
        loader = std::make_unique<vantrel::AsyncDownload>(root);
        // The services hold a getter that captures the fixture, not the loader itself. TearDown
        // must therefore replace them before the fixture and its loader are destroyed.
        vantrel::InstallScanCodeServices([this] { return loader.get(); });
        scan = engine::GameObject::Create("ScanCode")->AddComponent<UrlToScanCode>();
    }
    void TearDown() override {
        UrlToScanCode::SetServices({});
        UrlToScanCode::ServiceBaseUrl.clear();
        SdkStateFixture::TearDown();
    }

    // The parse result is dereferenced unchecked, so pass only valid colour texts.
    static Color Html(const char* text) { return *UrlToScanCode::ParseHtmlColor(text); }

    engine::Ref<Runner> root;
    std::unique_ptr<vantrel::AsyncDownload> loader;
    engine::Ref<UrlToScanCode> scan;
};

TEST_F(ScanCodeServicesTest, TheColourComesFromTheStoredEcpmsLevel) {
    // 24 bands of 100 from 2300 down to 0: an eCPM e (at 100 %) has the level 24 - e / 100.
    std::string map;
    // Builds "2300,2200,...,0"; the comma is left out before the first entry.
    for (int t = 2300; t >= 0; t -= 100) map += (map.empty() ? "" : ",") + std::to_string(t);
    UseConfig({{"ecpmPro", 100}, {"ecpmLvMap", map}});
    struct Case {
        std::optional<int> ecpm;
        const char* color;
    };
    const Case cases[] = {
        {std::nullopt, "#000000"},  // no eCPM: level -1
        {2000, "#ffa201"},          // level 4
        {2100, "#000000"},          // level 3
        {1600, "#eb01b7"},          // level 8
        {1200, "#0d56f8"},          // level 12
        {800, "#01876e"},           // level 16
        {400, "#000000"},           // level 20
        {50, "#000000"},            // level 24: out of the table, logged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ecpm ? std::to_string(*c.ecpm) : "none");
        if (c.ecpm) {
            Storage::setInt("ECPM", *c.ecpm);
        } else {
            // Removing the key is a different case from storing 0: only a missing value gives
            // level -1.
            Storage::removeStorage("ECPM");
        }
        EXPECT_EQ(scan->getColorByeCpmLv(), Html(c.color));
    }
    // The log is not cleared between rows, so these lines may come from any of them.
    EXPECT_TRUE(Logged("lv4,index:4"));
    EXPECT_TRUE(Logged("_getColorByeCpmLv:"));
}

TEST_F(ScanCodeServicesTest, TheServicesImageIsShownThroughTheImageCache) {
    TestHttpServer server;
    engine::TexturePtr picture = engine::Texture::Create(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture->SetPixel(x, y, Color::black());
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    server.ServeText("/q/7.png", std::string(png.begin(), png.end()), 200, "image/png");
    const std::string imageUrl = server.Url("/q/7.png");
    // The page puts "./" in front of an absolute address. The stored key must equal the bare
    // address, so this prefix has to be stripped.
    server.ServeText("/api/qrcode/code", "<img src=\"./" + imageUrl + "\">", 200, "text/html");
    UrlToScanCode::ServiceBaseUrl = server.BaseUrl();

    scan->image =
        engine::GameObject::Create("RawImage", nullptr, true)->AddComponent<engine::RawImage>();
    scan->url = "https://inv.example/?ic=A1";
    scan->StartCoroutine(scan->LoadWWW());
    // The stored key is the signal to stop waiting. No step follows it, so the texture has to be
    // in place by then as well.
    ASSERT_TRUE(StepUntilReal([] { return !Storage::getString("ScanCodeKey", "").empty(); }));
    EXPECT_EQ(Storage::getString("ScanCodeKey", ""), imageUrl);
    ASSERT_NE(scan->image->texture, nullptr);
    EXPECT_EQ(scan->image->texture->width(), 4);
    // The cache file is looked up by the picture's address, not by the page's or the scanned
    // link's.
    EXPECT_TRUE(engine::Files::FileExists(loader->CacheFile(imageUrl)));
}

}  // namespace
