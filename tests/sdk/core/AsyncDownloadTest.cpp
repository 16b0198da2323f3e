/*
 * Runs the image loader against a local HTTP server and a cache folder on disk. An address is
 * hashed to a file name; if that file exists the picture comes from disk, otherwise it is
 * downloaded, shown in the widget and stored. The work happens in coroutines on a runner
 * component, so each test starts a load, steps frames until the requests are done and then looks
 * at the widget, the file, the request count, the log and the callback count. Destroying the
 * runner ends its loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/net/Http.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "sdk/core/AsyncDownload.h"
#include "tests/sdk/core/SdkCoreFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using vantrel::AsyncDownload;

// An empty component that gives the loader something to run its coroutines on; its lifetime bounds
// theirs.
class Runner : public engine::Component {};

// A 3 x 2 picture with a different colour in every pixel.
engine::Color PixelColor(int x, int y) {
    // Red is 0, 0.5 or 1 by column and green 0 or 1 by row, so a flipped or shifted picture is
    // noticed. Half of 255 is no whole number, which is why Near allows a margin.
    return engine::Color(x * 0.5f, static_cast<float>(y), 0.2f, 1);
}

std::string PngBytes() {
    engine::TexturePtr t = engine::Texture::Create(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) t->SetPixel(x, y, PixelColor(x, y));
    const std::vector<std::uint8_t> png = t->EncodeToPNG();
    return std::string(png.begin(), png.end());
}

std::vector<std::uint8_t> PngFile() {
    const std::string bytes = PngBytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Equal within the rounding of 8-bit channels.
bool Near(engine::Color a, engine::Color b) {
    // One and a half steps of an 8-bit channel, about 0.006. Neighbouring pixels of the test
    // picture differ by at least 0.5, so the margin cannot hide a swap.
    const float e = 1.5f / 255.f;
    return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e &&
           std::abs(a.a - b.a) < e;
}

class AsyncDownloadTest : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        ASSERT_TRUE(server.Started());
        server.ServeText("/a.png", PngBytes(), 200, "image/png");
        runnerObject = engine::GameObject::Create("SdkRoot");
        runner = runnerObject->AddComponent<Runner>();
        loader = std::make_unique<AsyncDownload>(runner);
    }

    engine::Ref<engine::RawImage> NewWidget() {
        engine::GameObject* go = engine::GameObject::Create("Icon", nullptr, true);
        return go->AddComponent<engine::RawImage>();
    }

    AsyncDownload::Callback Counter() {
        return [this] { ++callbacks; };
    }

    // Steps until no request is in flight and a few frames more for the file load.
    void Settle() {
        // A load from disk makes no request, so this wait can end at once and the three frames
        // below do the work.
        StepUntilReal([] { return engine::Http::Pending() == 0; });
        Step(3);
    }

    static void ExpectThePicture(const engine::TexturePtr& t) {
        // A failed ASSERT leaves this helper but not the calling test. The size is checked before
        // any pixel is read, so a wrong picture is not read outside its bounds.
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width(), 3);
        ASSERT_EQ(t->height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_TRUE(Near(t->GetPixel(x, y), PixelColor(x, y)));
    }

    TestHttpServer server;
    engine::GameObject* runnerObject = nullptr;
    engine::Ref<Runner> runner;
    std::unique_ptr<AsyncDownload> loader;
    int callbacks = 0;
};

// The hash is a signed 32-bit number and its decimal text is the file name, minus sign included.
// The emoji takes two UTF-16 units. The string with a zero inside is built with its length, and
// hashes like a plain "a".
TEST_F(AsyncDownloadTest, CacheFilesAreNamedByTheAddressHash) {
    // Reference values of the hash over UTF-16 code units.
    struct Case {
        std::string url;
        int hash;
    };
    const Case cases[] = {
        {"abc", 1099313834},
        {"", 371857150},
        {"a", 372029373},
        {"http://x/y.png", -793418149},
        {"中文", 1842450162},
        {"😀", 1126268081},
        {std::string("a\0b", 3), 372029373},  // a code unit of 0 ends the walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AsyncDownload::HashCode(c.url), c.hash);
    }
    EXPECT_EQ(loader->_path(), engine::Paths::DataDir() + "/ImageCache/");
    EXPECT_TRUE(engine::Files::FolderExists(loader->_path()));
    EXPECT_EQ(loader->CacheFile("abc"), loader->_path() + "1099313834");
    EXPECT_EQ(loader->CacheFile("http://x/y.png"), loader->_path() + "-793418149");
}

TEST_F(AsyncDownloadTest, AMissDownloadsShowsAndStoresThePng) {
    const std::string url = server.Url("/a.png");
    engine::Ref<engine::RawImage> widget = NewWidget();
    loader->SetAsyncImage(url, widget, Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.LastRequest().path, "/a.png");
    ExpectThePicture(widget->texture);
    EXPECT_EQ(callbacks, 1);

    const std::string file = loader->CacheFile(url);
    EXPECT_TRUE(Logged("downloading new image:" + file));
    EXPECT_TRUE(Logged("缓存文件:" + file));
    ASSERT_TRUE(engine::Files::FileExists(file));
    ExpectThePicture(engine::Texture::Load(file));
}

// Without a widget the callback does not run, neither after the download nor on the cache hit. The
// third call brings a widget: still one request in all, and the first callback.
TEST_F(AsyncDownloadTest, WithoutAWidgetTheCacheIsFilledOnceAndShownLaterFromDisk) {
    const std::string url = server.Url("/a.png");
    loader->SetAsyncImage(url, nullptr, Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(engine::Files::FileExists(loader->CacheFile(url)));
    EXPECT_EQ(callbacks, 0);

    loader->SetAsyncImage(url, nullptr, Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(callbacks, 0);

    engine::Ref<engine::RawImage> widget = NewWidget();
    loader->SetAsyncImage(url, widget, Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(Logged("获取缓存文件: file:///" + loader->CacheFile(url)));
    ExpectThePicture(widget->texture);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(AsyncDownloadTest, ACachedAddressNeverTouchesTheNetwork) {
    // Nothing listens at this address: only the cache can answer.
    const std::string url =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/gone.png";
    // Puts the picture under the name the loader will look for, as if an earlier download had
    // stored it.
    ASSERT_TRUE(engine::Files::WriteBytes(loader->CacheFile(url), PngFile()));
    engine::Ref<engine::RawImage> widget = NewWidget();
    loader->SetAsyncImage(url, widget, Counter());
    Settle();
    ExpectThePicture(widget->texture);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(Logged("downloading new image:"));
}

// A 404 and a refused connection bring no picture to save. The HTML page arrives with status 200
// but does not decode as an image, so it alone logs a failed save. In each case the widget keeps
// the very texture it had.
TEST_F(AsyncDownloadTest, AFailedDownloadLeavesNoFileAndCallsNothing) {
    server.ServeText("/missing.png", "not here", 404);
    server.ServeText("/page.png", "<html>not an image</html>", 200, "text/html");
    struct Case {
        std::string url;
        bool logsSaveFail;
    };
    const Case cases[] = {
        {server.Url("/missing.png"), false},
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/a.png", false},
        {server.Url("/page.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, a message from an earlier case could satisfy or spoil the log check below.
        ClearLog();
        engine::Ref<engine::RawImage> widget = NewWidget();
        const engine::TexturePtr before = engine::Texture::Create(1, 1);
        widget->texture = before;
        loader->SetAsyncImage(c.url, widget, Counter());
        Settle();
        EXPECT_EQ(widget->texture, before);
        EXPECT_FALSE(engine::Files::Exists(loader->CacheFile(c.url)));
        EXPECT_EQ(Logged("Save Cahe Fail : "), c.logsSaveFail);
    }
    EXPECT_EQ(callbacks, 0);

    // A later call tries again.
    const size_t asked = server.RequestCount();
    // Failures are not remembered: the same address costs one more request.
    loader->SetAsyncImage(server.Url("/missing.png"), NewWidget(), Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), asked + 1);
}

// The broken file still counts as a hit for the first call: a clear texture, one callback and no
// request. Reading it also deletes it, so the second call finds no file, downloads the picture and
// stores a good copy.
TEST_F(AsyncDownloadTest, ACorruptCacheFileShowsAnEmptyTextureAndIsFetchedAgainNextTime) {
    const std::string url = server.Url("/a.png");
    const std::string file = loader->CacheFile(url);
    ASSERT_TRUE(engine::Files::WriteText(file, "\x89PNG broken"));
    engine::Ref<engine::RawImage> widget = NewWidget();
    loader->SetAsyncImage(url, widget, Counter());
    Settle();
    ASSERT_NE(widget->texture, nullptr);
    EXPECT_EQ(widget->texture->GetPixel(0, 0), engine::Color::clear());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(Logged("cannot be read"));
    EXPECT_FALSE(engine::Files::Exists(file));

    loader->SetAsyncImage(url, widget, Counter());
    Settle();
    EXPECT_EQ(server.RequestCount(), 1u);
    ExpectThePicture(widget->texture);
    ExpectThePicture(engine::Texture::Load(file));
}

TEST_F(AsyncDownloadTest, AnEmptyAddressOnlyLogs) {
    loader->SetAsyncImage("", NewWidget(), Counter());
    Settle();
    EXPECT_TRUE(Logged(" url is empty !! "));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// A failed load still runs the callback, with no bytes. The optional tells that apart from a
// callback that did not come. The zero in the middle of the local file checks that the body is not
// cut off there.
TEST_F(AsyncDownloadTest, LoadBytesHandsOverTheBodyOrNothing) {
    const std::string local = data_.Put("blob.bin", std::string("\x01\x00\x02", 3));
    struct Case {
        std::string url;
        std::string bytes;
    };
    const Case cases[] = {
        {server.Url("/a.png"), PngBytes()},
        {"file://" + local, std::string("\x01\x00\x02", 3)},
        {server.Url("/nothing"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<std::string> got;
        engine::Coroutine handle = loader->LoadBytes(
            c.url, AsyncDownload::BytesCallback([&got](const std::vector<std::uint8_t>& bytes) {
                got = std::string(bytes.begin(), bytes.end());
            }));
        EXPECT_TRUE(handle);
        Settle();
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.bytes);
    }
}

// Settle would wait in vain for this reply, so two frames start the request and the runner is then
// destroyed. That must also drop the request, leaving none pending, with no callback and no
// texture.
TEST_F(AsyncDownloadTest, RoutinesEndWithTheirRunner) {
    server.ServeNeverAnswering("/slow.png");
    const std::string url = server.Url("/slow.png");
    engine::Ref<engine::RawImage> widget = NewWidget();
    loader->SetAsyncImage(url, widget, Counter());
    Step(2);
    engine::Object::DestroyImmediate(runnerObject);
    EXPECT_FALSE(runner);
    Step(5);
    EXPECT_EQ(engine::Http::Pending(), 0u);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(widget->texture, nullptr);
    // Without a runner nothing starts.
    loader->SetAsyncImage(server.Url("/a.png"), widget, Counter());
    EXPECT_TRUE(Logged("AsyncDownload: no runner"));
}

}  // namespace
