/*
 * Checks how UrlToScanCode picks a colour from the ad revenue level, parses HTML colours, draws a
 * link into a scene image, and fetches a code image over HTTP. The fixture swaps the class's
 * static services for lambdas that write into fixture fields, so a test sets the level, runs a
 * call and then reads back the log lines, errors and shown addresses. Fetch tests script the local
 * server first, start LoadWWW as a coroutine and step frames until it has run. Settings, local
 * storage and the static address and token outlive a test, so they are cleared on both sides of
 * it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/store/Settings.h"
#include "engine/ui/Image.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "framework/UrlToScanCode.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using engine::Color;

class UrlToScanCodeTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Settings::Shared().DeleteAll();
        StorageMgr::Storage::_localStorages.clear();
        UrlToScanCode::Services services;
        // The level is read when the service is called, so a test can change it after SetUp and
        // the next colour lookup sees the new value.
        services.adRevenueLevel = [this] { return level; };
        services.log = [this](std::string_view text) { logs.emplace_back(text); };
        services.logErr = [this](std::string_view text) { errors.emplace_back(text); };
        services.showImage = [this](const std::string& url,
                                    const engine::Ref<engine::RawImage>& image,
                                    std::function<void()> done) {
            shown.push_back(url);
            shownIn = image;
            // Calling an empty std::function throws, hence the check. Calling done straight away
            // lets the caller go on without an image being loaded.
            if (done) done();
        };
        UrlToScanCode::SetServices(std::move(services));
        UrlToScanCode::ServiceBaseUrl = server.BaseUrl();
        UrlToScanCode::ServiceToken = "Pq8ZxR2vLm5TcW9bNf3HyKd";
        scan = engine::GameObject::Create("ScanCode")->AddComponent<UrlToScanCode>();
    }
    void TearDown() override {
        // The lambdas hold this fixture's address in static state, so they are replaced before the
        // fixture is destroyed.
        UrlToScanCode::SetServices({});
        UrlToScanCode::ServiceBaseUrl.clear();
        UrlToScanCode::ServiceToken.clear();
        engine::Settings::Shared().DeleteAll();
        StorageMgr::Storage::_localStorages.clear();
        EngineFixture::TearDown();
    }

    // Dereferences the result unchecked, so pass it text that parses; the bad strings below go to
    // ParseHtmlColor directly.
    static Color Html(const char* text) { return *UrlToScanCode::ParseHtmlColor(text); }

    TestHttpServer server;
    engine::Ref<UrlToScanCode> scan;
    float level = -1;
    std::vector<std::string> logs, errors, shown;
    engine::Ref<engine::RawImage> shownIn;
};

TEST_F(UrlToScanCodeTest, TheColourFollowsTheAdRevenueLevel) {
    struct Case {
        float level;
        const char* color;
        bool fails;
    };
    // Bands are four levels wide and include their lower bound: 3.99 is still black, 4 is already
    // #ffa201. From 20 up to 24 black is a regular result, while from 24 on it is a fallback that
    // also reports an error.
    const Case cases[] = {
        {-1, "#000000", false}, {1, "#000000", false},      {3.99f, "#000000", false},
        {4, "#ffa201", false},  {7.99f, "#ffa201", false},  {8, "#eb01b7", false},
        {12, "#0d56f8", false}, {16, "#01876e", false},     {19.99f, "#01876e", false},
        {20, "#000000", false}, {23.99f, "#000000", false}, {24, "#000000", true},
        {100, "#000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        level = c.level;
        // Emptied for each case so an error belongs to this level; the logs are left to pile up
        // for the two searches after the loop.
        errors.clear();
        EXPECT_EQ(scan->getColorByeCpmLv(), Html(c.color));
        EXPECT_EQ(!errors.empty(), c.fails);
        if (c.fails) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            EXPECT_EQ(errors[0].rfind("_getColorByeCpmLv:", 0), 0u);
        }
    }
    EXPECT_NE(std::find(logs.begin(), logs.end(), "lv4,index:4"), logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "lv3.99,index:0"), logs.end());
}

TEST_F(UrlToScanCodeTest, HtmlColoursParse) {
    // Each pair of hex digits is one channel over 255: a2 is 162, 01 is 1. Alpha is 1 when it is
    // not given.
    EXPECT_EQ(Html("#ffa201"), Color(1, 162 / 255.f, 1 / 255.f, 1));
    EXPECT_EQ(Html("#000"), Color(0, 0, 0, 1));
    // Eight digits carry alpha in the last pair, 80 being 128.
    EXPECT_EQ(Html("#ff000080"), Color(1, 0, 0, 128 / 255.f));
    // In order: empty, no leading #, five digits, digits that are not hex, and seven digits.
    for (const char* bad : {"", "ffa201", "#ffa20", "#gggggg", "#ffa2011"}) {
        EXPECT_FALSE(UrlToScanCode::ParseHtmlColor(bad)) << bad;
    }
}

TEST_F(UrlToScanCodeTest, ConvertDrawsIntoTheSceneRawImage) {
    // Without the object, or without a raw image on it, nothing changes.
    scan->convert("https://inv.example/?ic=A1");
    // The link is kept even when there is nowhere to draw it.
    EXPECT_EQ(scan->url, "https://inv.example/?ic=A1");
    EXPECT_FALSE(scan->image);
    engine::GameObject* holder = engine::GameObject::Create("RawImage", nullptr, true);
    scan->convert("https://inv.example/?ic=A2");
    EXPECT_FALSE(scan->image);

    auto* raw = holder->AddComponent<engine::RawImage>();
    level = 8;
    scan->convert("https://inv.example/?ic=A3");
    ASSERT_EQ(scan->image.get(), raw);
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 256);
    EXPECT_EQ(raw->texture->height(), 256);
    // Guards against a blank texture: an all-white one would pass the pixel check in the loop.
    bool coloured = false;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Color c = raw->texture->GetPixel(x, y);
            ASSERT_TRUE(c == Color::white() || c == Html("#eb01b7")) << x << "," << y;
            coloured = coloured || c != Color::white();
        }
    }
    EXPECT_TRUE(coloured);
}

TEST_F(UrlToScanCodeTest, LoadWWWShowsTheServicesImageAndRemembersIt) {
    std::vector<std::string> queries;
    const std::string imageUrl = "http://img.example/q/42.png";
    server.Get("/api/qrcode/code", [&](const httplib::Request& request, httplib::Response& res) {
        queries.push_back(request.get_param_value("text"));
        res.set_content("<html><body><img src=\"./" + imageUrl + "\" alt=\"qr\"></body></html>",
                        "text/html");
    });
    // The link has an & of its own. Sent unescaped, it would split the query and the server would
    // see text end at ic=A1.
    scan->url = "https://inv.example/?ic=A1&x=1";
    scan->StartCoroutine(scan->LoadWWW());
    // The answer crosses a real connection, so the number of frames it takes is not fixed; the
    // test waits for the showImage service instead.
    ASSERT_TRUE(StepUntilReal([this] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{imageUrl});
    EXPECT_EQ(scan->result, imageUrl);
    EXPECT_EQ(StorageMgr::Storage::getString("ScanCodeKey", ""), imageUrl);
    // The link arrives whole, its own query included.
    EXPECT_EQ(queries, std::vector<std::string>{"https://inv.example/?ic=A1&x=1"});
    const RecordedRequest r = server.LastRequest();
    // The spaces are part of the check: one ends the parameter name and one begins the value.
    EXPECT_EQ(r.Param("mhid "), " Pq8ZxR2vLm5TcW9bNf3HyKd");
}

TEST_F(UrlToScanCodeTest, AnAnswerWithoutAnImageAddressEndsQuietly) {
    // The first page lacks the image marker, the second has it but no closing quote to end the
    // address.
    const std::string pages[] = {"<html>no image here</html>", "<img src=\"./never closed"};
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        server.ServeText("/api/qrcode/code", page, 200, "text/html");
        scan->StartCoroutine(scan->LoadWWW());
        StepUntilReal([] { return engine::Http::Pending() == 0; });
        // A finished request still has to be picked up by the coroutine, so a few more frames run
        // before checking that nothing was shown.
        Step(3);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(StorageMgr::Storage::getString("ScanCodeKey", ""), "");
    }
    // With no service address nothing is asked.
    UrlToScanCode::ServiceBaseUrl.clear();
    const size_t asked = server.RequestCount();
    scan->StartCoroutine(scan->LoadWWW());
    Step(3);
    EXPECT_EQ(server.RequestCount(), asked);
}

}  // namespace
