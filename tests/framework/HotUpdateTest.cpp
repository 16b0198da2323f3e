/*
 * Runs the start-up update screen against a local HTTP server and temporary folders. A test
 * publishes a build stamp, a list of bundles and the bundles themselves, launches the scene, waits
 * for the list, presses start and steps frames until the screen hands over to the main scene. It
 * then compares the requests that reached the server, the stored settings, the bundle cache and
 * the texts that can be loaded. Restart imitates a new start of the app by dropping in-memory
 * state while settings and cached files stay, so a second launch sees what the first one stored.
 */
#include "framework/HotUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/crypto/Crypto.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/store/Settings.h"
#include "framework/LoadManager.h"
#include "framework/LoadVo.h"
#include "framework/LocalData.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestHttpServer.h"

namespace {

using engine_test::TestFolder;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// A bundle that adds the text resource `resourceId` under the index key `key`.
std::string TextBundle(const std::string& name, const std::string& resourceId,
                       const std::string& key, const std::string& text) {
    // Three files have to agree for a lookup by id to work: Resource.json leads from the id to the
    // bundle and the index key, the index file under that key leads to the asset path, and the
    // text lies at that path.
    engine::AssetBundleBuilder b(name);
    b.Add("Resource.json", R"({"m_sheet1": [{"id": ")" + resourceId +
                               R"(", "type": "TextAsset", "AssetBundleName": ")" + name +
                               R"(", "atlas": "", "DataAssetPath": "", "AddressablePath": ")" +
                               key + R"("}]})");
    b.Add("AbIndex/" + key + ".json", R"({"name": ")" + key + R"(", "ids": [")" + resourceId +
                                          R"("], "textAsset": ["texts/)" + resourceId +
                                          R"(.txt"]})");
    b.Add("texts/" + resourceId + ".txt", text);
    // Tests build the same bundle several times, once to serve it and again to compute its MD5, so
    // equal arguments must give equal bytes.
    std::optional<std::string> bytes = b.ToBytes();
    // A failed build marks the test as failed and yields an empty string, so the helper can still
    // return a value.
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::string());
}

// Bundle name, id and key are fixed, so two different texts are two contents of the same bundle,
// as in an update from one build to the next.
std::string Ui(const std::string& text) {
    return TextBundle("ui", "hotGreeting", "TextAssetHot", text);
}
std::string Shop(const std::string& text) {
    return TextBundle("shop", "hotShop", "TextAssetShop", text);
}

// The size is passed in rather than taken from the bytes, because the list's figure is used for
// totals and progress; round numbers such as 300 and 100 keep the expected sums easy to read.
std::string Line(const std::string& id, const std::string& bytes, int size) {
    return "{{id = " + id + "},{md5 = " + engine::Md5Hex(bytes) +
           "},{size = " + std::to_string(size) + "}}";
}

// The stamp line the simpler check reads, the bundle lines, and a final line break.
std::string VersionFile(const std::vector<std::string>& lines) {
    std::string text = "2024/5/1 10:00:00";
    for (const std::string& l : lines) text += "\n" + l;
    return text + "\n";
}

// Joins the parts into the settings key, so Stored("md5", "ui") reads "HotUpdateFlagmd5ui". An
// empty result means that nothing is stored.
std::string Stored(const std::string& name, const std::string& id = {}) {
    return LocalData::GetString("HotUpdateFlag" + name + id, "");
}

// Holds the server, the two folders and the helpers. The usual order is Serve and ServeBundle,
// Launch, WaitForVersionList, StartUpdate, RunToEnd.
class HotUpdateTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(server.Started());
        MyDebug::SetEnabled(true);
        engine::Paths::SetAssetsDir(assets.path());
        engine::Paths::SetDataDir(data.path());
        // A resource that ships with the app. Tests load "baseText" to check that packaged content
        // still works whether the update succeeds or fails.
        assets.Put("resources/Resource.json",
                   R"({"m_sheet1": [{"id": "baseText", "type": "TextAsset", "AssetBundleName": "x",
                       "atlas": "", "DataAssetPath": "AbIndex/TextAssetBase",
                       "AddressablePath": "TextAssetBase"}]})");
        assets.Put("resources/AbIndex/TextAssetBase.json",
                   R"({"name": "AbIndex/TextAssetBase", "ids": ["baseText"],
                       "textAsset": ["texts/base"]})");
        assets.Put("resources/texts/base.txt", "packaged text");
        // This address is used when no server URL has been set; the last server address test
        // relies on it.
        assets.Put("resources/ResourceLoadType.json",
                   R"({"AndroidURL": "http://packaged.example/ab", "IOSURL": ""})");
        engine::SceneManager::Register(std::string(HotUpdate::kMainScene),
                                       [] { engine::GameObject::Create("MainMarker"); });
        HotUpdate::RegisterScene("HotUpdateScene", server.BaseUrl());
        // Settings and in-memory copies both have to be emptied, or a first start would look like
        // a later one.
        engine::Settings::Shared().DeleteAll();
        NewRun();
    }
    void TearDown() override {
        // The engine is reset before limits, settings and paths are put back, so the screen is not
        // running while they change.
        engine::Engine::Reset();
        LoadVo::SetServerURL("");
        // These limits are static and several tests shorten them, so they are put back here for
        // whatever runs next.
        LoadVo::TextTimeoutSeconds = 15;
        HotUpdate::BundleTimeoutSeconds = 600;
        HotUpdate::MaxLoadedBytes = HotUpdate::kMaxLoadedBytes;
        HotUpdate::AutoStart = false;
        engine::Screen::SetSafeAreaOverride(std::nullopt);
        engine::Settings::Shared().DeleteAll();
        NewRun();
        engine::Paths::SetAssetsDir("");
        engine::Paths::SetDataDir("");
        EngineFixture::TearDown();
    }

    // What a new start of the app forgets; the settings and the files stay.
    static void NewRun() {
        // LocalData keeps copies in memory. Without clearing them, a test could read back a value
        // that never reached the settings.
        LocalData::LocalSaveInt.clear();
        LocalData::LocalSaveFloat.clear();
        LocalData::LocalSaveString.clear();
        LocalData::LocalSaveBool.clear();
        LocalData::MemorylInt.clear();
        LocalData::MemoryFloat.clear();
        LocalData::MemoryString.clear();
        LocalData::MemoryBool.clear();
        // WaitUntilIdle waits for zero, so a count left over from an aborted run would keep it
        // waiting.
        HotUpdateResource::RequestCount = 0;
        HotUpdate::_instance.reset();
        ResourceInfo::ListDic.clear();
        ResourceInfo::isReslove = false;
        ResourceLoadType::m_type = LoadMode::Resources;
        ResourceLoadType::isReady = false;
        ResourceLoadType::Instance = nullptr;
        engine::DataAssets::Clear();
    }

    // Moves the baseline to the requests received so far, so that Hits counts those of the new run
    // alone.
    void Restart() {
        engine::Engine::Reset();
        NewRun();
        baseline = server.RequestCount();
    }

    // The steps here use EXPECT because ASSERT macros need a function that returns void. On return
    // one frame has run and the server's answers may still be on their way.
    HotUpdate* Launch() {
        EXPECT_TRUE(engine::SceneManager::LoadScene("HotUpdateScene"));
        HotUpdate* screen = engine::FindObjectOfType<HotUpdate>();
        EXPECT_NE(screen, nullptr);
        Step();
        return screen;
    }
    // Returns false if changeScene never came true within the limit, so callers wrap it in
    // ASSERT_TRUE.
    bool RunToEnd(HotUpdate* screen) {
        const bool ended = StepUntil([&] { return screen->changeScene; }, 200000);
        Step();  // the main scene loads at the end of that frame
        return ended;
    }
    // The type starts as AllCache and changes once a version list has been read. With an unchanged
    // or missing stamp it stays AllCache, so those tests go straight to RunToEnd.
    bool WaitForVersionList(HotUpdate* screen) {
        return StepUntil([&] { return screen->m_hotUpdateType2 != HotUpdateType2::AllCache; },
                         200000);
    }
    // Waits until no bundle load is outstanding; this includes loads from the cache, which send
    // nothing to the server.
    bool WaitUntilIdle() {
        return StepUntil([] { return HotUpdateResource::RequestCount == 0; }, 200000);
    }

    // Requests for `path` since the last restart.
    size_t Hits(const std::string& path) const {
        // The server's record covers the whole test, so the part before the baseline is skipped:
        // with a baseline of 4, counting begins at the fifth request.
        std::vector<RecordedRequest> all = server.Requests();
        return static_cast<size_t>(
            std::count_if(all.begin() + static_cast<std::ptrdiff_t>(baseline), all.end(),
                          [&](const RecordedRequest& r) { return r.path == path; }));
    }

    // The screen asks for the small stamp file first and fetches the bundle list only when the
    // stamp differs from the stored one.
    void Serve(const std::string& stamp, const std::vector<std::string>& lines) {
        server.ServeText("/_BuildingTime.txt", stamp);
        server.ServeText("/AssetBundleVersion.txt", VersionFile(lines));
    }
    // A bundle is requested under its id directly below the server address, so the id is also the
    // path.
    void ServeBundle(const std::string& id, const std::string& bytes) {
        server.ServeText("/" + id, bytes, 200, "application/octet-stream");
    }

    // A completed first run: "ui" (300 bytes listed) and "shop" (100) stored under build-1.
    void FirstRun() {
        // Publishes, downloads and stores both bundles, which leaves each at version 2 and the
        // stamp at "build-1". A failed ASSERT leaves this helper alone, not the calling test.
        ServeBundle("ui", Ui("hello v1"));
        ServeBundle("shop", Shop("shop v1"));
        Serve("build-1", {Line("ui", Ui("hello v1"), 300), Line("shop", Shop("shop v1"), 100)});
        HotUpdate* screen = Launch();
        ASSERT_TRUE(WaitForVersionList(screen));
        screen->StartUpdate();
        ASSERT_TRUE(RunToEnd(screen));
        ASSERT_EQ(screen->LocalBuildingTime(), "build-1");
    }

    TestFolder assets;
    TestFolder data;
    TestHttpServer server;
    size_t baseline = 0;
};

// Bundles that together unpack past the budget: those that fit load, the next one is refused
// with an error line, and the game still starts (without storing the stamp).
TEST_F(HotUpdateTest, BundlesPastTheMemoryBudgetAreRefusedAndTheGameStillStarts) {
    std::vector<std::string> lines;
    for (const std::string id : {"b1", "b2", "b3"}) {
        // The text is filled with the id's last digit, so the three bundles differ in content as
        // well as in name.
        const std::string bytes =
            TextBundle(id, "text_" + id, "TextAsset_" + id, std::string(40 * 1024, id.back()));
        ServeBundle(id, bytes);
        lines.push_back(Line(id, bytes, static_cast<int>(bytes.size())));
    }
    Serve("build-1", lines);
    // Each bundle holds 40 KB of text. Two need a little over 80 KB and fit into 100; a third
    // would bring the sum past 120 and is refused.
    HotUpdate::MaxLoadedBytes = 100 * 1024;

    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));

    int loaded = 0;
    std::uint64_t bytes = 0;
    for (const auto& [id, row] : screen->m_Lists) {
        // A refused bundle keeps its row in the list but has no loaded bundle in it.
        if (!row->ab) continue;
        ++loaded;
        bytes += row->ab->ByteSize();
    }
    EXPECT_EQ(loaded, 2);
    EXPECT_LE(bytes, HotUpdate::MaxLoadedBytes);
    EXPECT_TRUE(Logged("refused: it holds"));
    EXPECT_EQ(Stored("BuildingTime"), "") << "the next start tries again";
    EXPECT_NE(Find("MainMarker"), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// Bundles load one after another: the next request goes out only when the one before has
// been read, so no two unpack at the same time.
TEST_F(HotUpdateTest, BundlesAreRequestedOneAfterAnother) {
    std::vector<std::string> lines;
    for (const std::string id : {"b1", "b2"}) {
        const std::string bytes = TextBundle(id, "text_" + id, "TextAsset_" + id, "body " + id);
        lines.push_back(Line(id, bytes, static_cast<int>(bytes.size())));
        // b1 is left out here because the handler below serves it and holds back the answer.
        if (id == "b2") ServeBundle(id, bytes);
    }
    const std::string first = TextBundle("b1", "text_b1", "TextAsset_b1", "body b1");
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // Set on the server's thread and read on the test's thread, hence atomic; `release` is guarded
    // by the mutex instead.
    std::atomic<bool> asked{false};
    server.Get("/b1", [&](const httplib::Request&, httplib::Response& response) {
        asked = true;
        std::unique_lock<std::mutex> lock(mutex);
        // The time limit lets the server thread finish even if the release never comes.
        released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
        response.set_content(first, "application/octet-stream");
    });
    Serve("build-1", lines);

    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    screen->StartUpdate();
    // Waits in real time, because the request arrives on another thread, independent of how many
    // frames are stepped.
    ASSERT_TRUE(StepUntilReal([&] { return asked.load(); }));
    // Time enough for a request sent alongside to arrive.
    EXPECT_FALSE(StepUntilReal([&] { return Hits("/b2") > 0; }, 0.5))
        << "b2 waits while b1 is on its way";
    // The count includes b2, which is queued but not yet sent, so a count of 2 does not mean two
    // open connections.
    EXPECT_EQ(HotUpdateResource::RequestCount, 2) << "both still count as in flight";
    {
        // The flag changes under the lock, so the waiting handler cannot miss the notification
        // between testing the flag and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Hits("/b2"), 1u);
    EXPECT_EQ(screen->LocalBuildingTime(), "build-1");
}

// A run without a player: the screen presses its own start button, so a changed bundle is
// fetched and the main scene loads.
TEST_F(HotUpdateTest, AutoStartFinishesWithoutTheButton) {
    FirstRun();
    Restart();
    // Set after FirstRun, which presses the button itself, and after Restart, which leaves this
    // switch alone; TearDown turns it off.
    HotUpdate::AutoStart = true;
    ServeBundle("ui", Ui("hello v2"));
    Serve("build-2", {Line("ui", Ui("hello v2"), 300), Line("shop", Shop("shop v1"), 100)});

    HotUpdate* screen = Launch();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::Part);
    EXPECT_EQ(Hits("/ui"), 1u);
    // The unchanged bundle comes from the cache, so automatic starting does not cause a full
    // download.
    EXPECT_EQ(Hits("/shop"), 0u);
    EXPECT_EQ(Stored("BuildingTime"), "build-2");
    EXPECT_NE(Find("MainMarker"), nullptr);
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v2");
}

// Covers a complete first start: nothing is fetched before the button, then both bundles are
// checked, stored and made loadable by id.
TEST_F(HotUpdateTest, FirstRunWaitsForTheButtonThenDownloadsVerifiesStoresAndLoadsById) {
    ServeBundle("ui", Ui("hello v1"));
    ServeBundle("shop", Shop("shop v1"));
    Serve("build-1", {Line("ui", Ui("hello v1"), 300), Line("shop", Shop("shop v1"), 100)});

    HotUpdate* screen = Launch();
    // Game time stands still while the update screen is up and returns to 1 once it is done.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(ResourceLoadType::m_type, LoadMode::Addressable);
    ASSERT_TRUE(WaitForVersionList(screen));
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::AllUpdate);
    // Counts the bundles that still need a download. Neither is stored yet, so both count, with
    // 300 + 100 = 400 as the total.
    EXPECT_EQ(screen->AssetBundleCount(), 2);
    EXPECT_EQ(screen->AssetBundleSize(), 400);
    EXPECT_EQ(screen->FinishPercentDes(), "0%");

    // Nothing is downloaded before the button.
    Step(60);
    EXPECT_EQ(Hits("/ui") + Hits("/shop"), 0u);
    EXPECT_FALSE(screen->changeScene);

    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Hits("/ui"), 1u);
    EXPECT_EQ(Hits("/shop"), 1u);
    EXPECT_EQ(screen->FinishCount, 2);
    EXPECT_EQ(screen->FinishSize, 400);
    EXPECT_EQ(screen->FinishPercentDes(), "100%");
    EXPECT_EQ(screen->AssetBundleCount(), 2) << "Save does not change isCache";

    EXPECT_EQ(Stored("BuildingTime"), "build-1");
    EXPECT_EQ(Stored("md5", "ui"), engine::Md5Hex(Ui("hello v1")));
    // With nothing stored the version reads as 1, and a download is saved under the next number,
    // so the first one gets 2.
    EXPECT_EQ(LocalData::GetInt("HotUpdateFlagversionui", 1), 2);
    EXPECT_EQ(Stored("baseInfo", "ui"), Line("ui", Ui("hello v1"), 300));
    EXPECT_THAT(HotUpdateResource::AssetBundleIds(), UnorderedElementsAre("ui", "shop"));
    // The cache uses the same number as the stored setting; a later start needs the pair to match
    // in order to find the bundle.
    EXPECT_TRUE(engine::BundleCache::IsCached("ui", 2));
    EXPECT_TRUE(engine::BundleCache::IsCached("shop", 2));

    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_NE(Find("MainMarker"), nullptr);
    EXPECT_NE(Find("HotUpdate"), nullptr) << "the screen outlives its scene";
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v1");
    EXPECT_EQ(LoadManager::LoadString("hotShop"), "shop v1");
    // Packaged resources remain reachable although the load mode has switched to Addressable.
    EXPECT_EQ(LoadManager::LoadString("baseText"), "packaged text");
}

// An equal stamp ends the check after one request: no list is fetched, no button is needed and the
// stored bundles are loaded from the cache.
TEST_F(HotUpdateTest, UnchangedStampDownloadsNothingAndLoadsTheStoredBundles) {
    FirstRun();
    Restart();
    HotUpdate* screen = Launch();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Hits("/_BuildingTime.txt"), 1u);
    EXPECT_EQ(Hits("/AssetBundleVersion.txt"), 0u);
    EXPECT_EQ(Hits("/ui") + Hits("/shop"), 0u);
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::AllCache);
    // FinishCount follows downloads, so it stays 0 even though two bundles were loaded.
    EXPECT_EQ(screen->FinishCount, 0);
    EXPECT_EQ(Stored("BuildingTime"), "build-1");
    EXPECT_NE(Find("MainMarker"), nullptr);
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v1");
    EXPECT_EQ(LoadManager::LoadString("hotShop"), "shop v1");
}

TEST_F(HotUpdateTest, ChangedBundleIsDownloadedUnderTheNextVersionWhileUnchangedOnesComeFromCache) {
    FirstRun();
    Restart();
    ServeBundle("ui", Ui("hello v2"));
    Serve("build-2", {Line("ui", Ui("hello v2"), 300), Line("shop", Shop("shop v1"), 100)});

    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::Part);
    EXPECT_EQ(screen->AssetBundleCount(), 1);
    // The stored version is 2 and the MD5 differs, so the new content gets 2 + 1 = 3. The row
    // holds this number before anything is downloaded.
    EXPECT_EQ(screen->m_Lists.Find("ui")->get()->versionCache, 3);
    ASSERT_TRUE(WaitUntilIdle());
    // Bundles that did not change are loaded as soon as the list is read, without waiting for the
    // button.
    EXPECT_NE(screen->m_Lists.Find("shop")->get()->ab, nullptr) << "loaded before the button";
    EXPECT_EQ(Hits("/shop"), 0u);
    EXPECT_EQ(Hits("/ui"), 0u);
    EXPECT_FALSE(screen->changeScene);

    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Hits("/ui"), 1u);
    EXPECT_EQ(LocalData::GetInt("HotUpdateFlagversionui", 1), 3);
    EXPECT_EQ(LocalData::GetInt("HotUpdateFlagversionshop", 1), 2);
    // After version 3 is stored, version 2 is no longer in the cache, so old contents do not pile
    // up.
    EXPECT_THAT(engine::BundleCache::CachedVersions("ui"), ElementsAre(3u));
    EXPECT_EQ(Stored("BuildingTime"), "build-2");
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v2");
    EXPECT_EQ(LoadManager::LoadString("hotShop"), "shop v1");
}

TEST_F(HotUpdateTest, CorruptBundleIsRefusedAndFetchedAgainAtTheNextStart) {
    std::string corrupt = Ui("hello v1");
    // XOR with a non-zero value always changes the byte and leaves the length alone, so a length
    // check would not notice the damage; the MD5 comparison does.
    corrupt[corrupt.size() / 2] ^= 0x5a;
    ServeBundle("ui", corrupt);
    // The good bundle ends last, so its completion is the one that would store the stamp.
    const std::string shop = Shop("shop v1");
    server.Get("/shop", [shop](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content(shop, "application/octet-stream");
    });
    Serve("build-1", {Line("ui", Ui("hello v1"), 300), Line("shop", Shop("shop v1"), 100)});

    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_TRUE(Logged("MD5 mismatch"));
    EXPECT_EQ(screen->m_Lists.Find("ui")->get()->ab, nullptr);
    EXPECT_EQ(Stored("md5", "ui"), "") << "a refused bundle is not recorded";
    EXPECT_EQ(Stored("md5", "shop"), engine::Md5Hex(Shop("shop v1")));
    EXPECT_EQ(Stored("BuildingTime"), "") << "not every bundle loaded";
    // The refused bytes must not stay in the cache either, or a later start could load them by
    // version.
    EXPECT_TRUE(engine::BundleCache::CachedVersions("ui").empty());
    EXPECT_NE(Find("MainMarker"), nullptr);
    // A text whose bundle is missing reads as an empty string, and the game goes on without it.
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "");
    EXPECT_EQ(LoadManager::LoadString("hotShop"), "shop v1");

    // The list is unchanged and the server now offers good bytes. Since the stamp was withheld,
    // this start compares the bundles again.
    Restart();
    ServeBundle("ui", Ui("hello v1"));
    screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen)) << "the stamp was not stored, so it differs";
    // shop was recorded in the first run, so ui is the only one left to fetch.
    EXPECT_EQ(screen->AssetBundleCount(), 1);
    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Hits("/ui"), 1u);
    EXPECT_EQ(Hits("/shop"), 0u);
    EXPECT_EQ(Stored("BuildingTime"), "build-1");
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v1");
}

TEST_F(HotUpdateTest, HangingServerFallsBackToTheStoredBundles) {
    FirstRun();
    Restart();
    // Shortened after FirstRun, which therefore ran with the normal limit.
    LoadVo::TextTimeoutSeconds = 0.3;
    server.ServeNeverAnswering("/_BuildingTime.txt");
    HotUpdate* screen = Launch();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_TRUE(Logged("timed out"));
    // A stamp that does not arrive is treated like an unchanged one: the stored bundles are used
    // and the stored stamp is kept.
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::AllCache);
    EXPECT_EQ(Hits("/AssetBundleVersion.txt"), 0u);
    EXPECT_EQ(Stored("BuildingTime"), "build-1");
    EXPECT_NE(Find("MainMarker"), nullptr);
    EXPECT_EQ(LoadManager::LoadString("hotGreeting"), "hello v1");
}

// Without stored bundles there is nothing to fall back on, yet the main scene must still load. A
// hanging request, an error page, an empty body and a refused connection all have to end the same
// way.
TEST_F(HotUpdateTest, StampThatDoesNotArriveOnFirstStartFinishesWithNothing) {
    struct Case {
        const char* label;
        std::function<void()> serve;
    };
    const Case cases[] = {
        {"hangs", [&] { server.ServeNeverAnswering("/_BuildingTime.txt"); }},
        {"errorPage", [&] { server.ServeText("/_BuildingTime.txt", "<h1>oops</h1>", 500); }},
        {"empty", [&] { server.ServeText("/_BuildingTime.txt", ""); }},
        {"refused",
         [&] {
             // Points to a port where nothing listens, so the connection fails at once instead of
             // running into the time limit.
             LoadVo::SetServerURL("http://127.0.0.1:" +
                                  std::to_string(TestHttpServer::UnusedPort()));
         }},
    };
    LoadVo::TextTimeoutSeconds = 0.3;
    for (const Case& c : cases) {
        // Gives every case a first start of its own and a new baseline, so Hits does not count
        // requests of the case before.
        Restart();
        // Set on each turn, so a case that changes the address does not affect another one.
        LoadVo::SetServerURL(server.BaseUrl());
        c.serve();
        HotUpdate* screen = Launch();
        ASSERT_TRUE(RunToEnd(screen)) << c.label;
        EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::AllCache) << c.label;
        EXPECT_TRUE(screen->m_Lists.empty()) << c.label;
        EXPECT_EQ(Hits("/AssetBundleVersion.txt"), 0u) << c.label;
        EXPECT_EQ(Stored("BuildingTime"), "") << c.label;
        EXPECT_EQ(engine::Time::timeScale(), 1.f) << c.label;
        EXPECT_NE(Find("MainMarker"), nullptr) << c.label;
        EXPECT_EQ(LoadManager::LoadString("baseText"), "packaged text") << c.label;
    }
}

// A bundle that never arrives is given up after the time limit, so the player is not stuck on this
// screen. Neither its MD5 nor the stamp is stored, which lets the next start try again.
TEST_F(HotUpdateTest, HangingBundleDownloadEndsWithoutStoringTheStamp) {
    HotUpdate::BundleTimeoutSeconds = 0.3;
    server.ServeNeverAnswering("/ui");
    Serve("build-1", {Line("ui", Ui("hello v1"), 300)});
    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    screen->StartUpdate();
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_TRUE(Logged("timed out"));
    EXPECT_EQ(Stored("BuildingTime"), "");
    EXPECT_EQ(Stored("md5", "ui"), "");
    EXPECT_TRUE(HotUpdateResource::AssetBundleIds().empty());
    EXPECT_NE(Find("MainMarker"), nullptr);
}

// Of seven lines two rows remain. The first line is skipped as the stamp line, a line without md5
// is dropped, and an id with a path in it is refused.
TEST_F(HotUpdateTest, VersionFileLinesAreReadAsDocumented) {
    const std::string ui = Ui("x");
    server.ServeText("/_BuildingTime.txt", "build-1");
    // The first line is the stamp line, even when it looks like a bundle.
    server.ServeText(
        "/AssetBundleVersion.txt",
        Line("first", "f", 1) + "\n" + Line("ui", ui, 5) +
            "\n{{id = noMd5},{size = 3}}\n{{id = odd},{md5 = " + engine::Md5Hex("odd") +
            "},{size = many}}\n" + Line("../evil", "e", 1) + "\n" + Line("ui", ui, 300) + "\n");
    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    std::vector<std::string> ids;
    for (const auto& [id, row] : screen->m_Lists) ids.push_back(id);
    // The repeated "ui" replaces the earlier row but keeps its place ahead of "odd".
    EXPECT_THAT(ids, ElementsAre("ui", "odd"));
    EXPECT_EQ(screen->m_Lists.Find("ui")->get()->size, 300) << "the later line wins";
    // A size that is not a number counts as 0 and does not discard the row.
    EXPECT_EQ(screen->m_Lists.Find("odd")->get()->size, 0);
    EXPECT_TRUE(Logged("refused bundle id \"../evil\""));
    // The total is 300 + 0; the replaced size of 5 is not added.
    EXPECT_EQ(screen->AssetBundleSize(), 300);
}

// A new stamp alone still leads to the button even if no bundle changed, and the new stamp is
// stored only on the press.
TEST_F(HotUpdateTest, UnchangedBundlesUnderANewStampWaitForTheButtonWhichStoresTheStamp) {
    FirstRun();
    Restart();
    Serve("build-2", {Line("ui", Ui("hello v1"), 300), Line("shop", Shop("shop v1"), 100)});
    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    EXPECT_EQ(screen->m_hotUpdateType2, HotUpdateType2::Part);
    EXPECT_EQ(screen->AssetBundleCount(), 0);
    // All cached bundles are loaded at this point, so the extra frames show that finishing those
    // loads does not start the game.
    ASSERT_TRUE(WaitUntilIdle());
    Step(10);
    EXPECT_FALSE(screen->changeScene);
    EXPECT_EQ(Stored("BuildingTime"), "build-1");
    EXPECT_EQ(Hits("/ui") + Hits("/shop"), 0u);

    screen->StartUpdate();
    // Checked without stepping a frame: with an empty download list, StartUpdate completes within
    // the call.
    EXPECT_TRUE(screen->changeScene) << "nothing to download: done at once";
    EXPECT_EQ(Stored("BuildingTime"), "build-2");
}

// An early press is dropped, not remembered: once the list has arrived the screen still waits, and
// thirty further frames send no request for the bundle.
TEST_F(HotUpdateTest, PressBeforeTheVersionListIsIgnored) {
    ServeBundle("ui", Ui("hello v1"));
    Serve("build-1", {Line("ui", Ui("hello v1"), 300)});
    HotUpdate* screen = Launch();
    screen->StartUpdate();
    EXPECT_FALSE(screen->isUpdataBuildingTime);
    ASSERT_TRUE(WaitForVersionList(screen));
    Step(30);
    EXPECT_FALSE(screen->changeScene);
    EXPECT_EQ(Hits("/ui"), 0u);
}

TEST_F(HotUpdateTest, StartButtonOfTheDebugGuiStartsTheDownloads) {
    ServeBundle("ui", Ui("hello v1"));
    Serve("build-1", {Line("ui", Ui("hello v1"), 300)});
    HotUpdate* screen = Launch();
    ASSERT_TRUE(WaitForVersionList(screen));
    // Cell 28: row 7, column 0, in top-left pixels; the input takes design points (y up).
    const engine::Rect cell = screen->getPos(28);
    // Aims at the middle of the cell and flips the y axis. For the rectangle {0, 210, 176, 26} the
    // middle is (88, 223) from the top, so the press goes to height() - 223.
    const engine::Vector2 press{cell.x + cell.width / 2,
                                engine::Screen::height() - (cell.y + cell.height / 2)};
    // Press and release are injected in separate frames, so the GUI sees the button go down before
    // it comes up.
    engine::Input::InjectPointerDown(press);
    Step();
    engine::Input::InjectPointerUp(press);
    Step();
    EXPECT_TRUE(screen->isUpdataBuildingTime);
    EXPECT_TRUE(Logged("HotUpdate: start pressed"));
    ASSERT_TRUE(RunToEnd(screen));
    EXPECT_EQ(Stored("BuildingTime"), "build-1");
}

// Cells lie in a grid of four columns, 180 apart across and 30 down, and are 4 smaller than that
// pitch each way. Cell 9 is row 2, column 1, so it starts at (180, 60).
TEST_F(HotUpdateTest, GuiLayoutFollowsTheScreen) {
    auto* screen = engine::GameObject::Create("screen")->AddComponent<HotUpdate>();
    screen->GUIInit();
    EXPECT_EQ(screen->x, 180);
    EXPECT_EQ(screen->y, 30);
    EXPECT_EQ(screen->w, 176);
    EXPECT_EQ(screen->h, 26);
    EXPECT_EQ(screen->fontStyle2.fontSize, 21);
    EXPECT_TRUE(screen->fontStyle2.bold);
    EXPECT_EQ(screen->fontStyle2.alignment, engine::TextAnchor::MiddleLeft);
    ASSERT_EQ(screen->colors.size(), 8u);
    EXPECT_EQ(screen->colors[0], (engine::Color{0.7f, 0.7f, 1, 1}));
    EXPECT_EQ(screen->colors[3], engine::Color::yellow());
    // Colours repeat after eight entries, so cell 28 uses entry 4.
    EXPECT_EQ(screen->colors[28 % 8], (engine::Color{0, 1, 1, 1}));
    EXPECT_EQ(screen->getPos(28), (engine::Rect{0, 210, 176, 26}));
    EXPECT_EQ(screen->getPos(9), (engine::Rect{180, 60, 176, 26}));

    // The lower upper edge of this area moves cell 28 from y 210 to 250 and leaves its size alone.
    // GUIInit has to run again to pick up the change.
    engine::Screen::SetSafeAreaOverride(engine::Rect{0, 0, 720, 1240});
    screen->GUIInit();
    EXPECT_EQ(screen->getPos(28), (engine::Rect{0, 250, 176, 26}));
}

TEST_F(HotUpdateTest, SizeAndPercentTexts) {
    auto* screen = engine::GameObject::Create("screen")->AddComponent<HotUpdate>();
    // Without rows the total is zero, so the text has to come out as "0%" without a division.
    EXPECT_EQ(screen->FinishPercentDes(), "0%");
    EXPECT_EQ(screen->AssetBundleSizeDes(), "0.00MB");
    // Neither row is stored, so both count as downloads: one and two units of 1024 * 1024 bytes
    // make 3.00MB.
    for (const auto& [id, size] : {std::pair{"a", 1048576}, std::pair{"b", 2097152}})
        screen->m_Lists.Set(id, std::make_shared<HotUpdateResource>(
                                    "{{id = " + std::string(id) +
                                    "},{md5 = m},{size = " + std::to_string(size) + "}}"));
    EXPECT_EQ(screen->AssetBundleSizeDes(), "3.00MB");
    screen->FinishSize = 1048576;
    // 1048576 of 3145728 is 33.3 percent, shown without decimals.
    EXPECT_EQ(screen->FinishPercentDes(), "33%");
    screen->FinishSize = 3145728 / 2;
    EXPECT_EQ(screen->FinishPercentDes(), "50%");
}

// A row is cached when its MD5 equals the stored one, and then keeps the stored version. Otherwise
// it takes the next number: 1 + 1 = 2 for a new bundle, 5 + 1 = 6 for a changed one.
TEST_F(HotUpdateTest, RowsCompareWithWhatIsStored) {
    struct Case {
        const char* label;
        const char* storedMd5;  // nullptr: nothing stored
        int storedVersion;
        bool isCache;
        int versionCache;
    };
    const Case cases[] = {
        {"new", nullptr, 0, false, 2},
        {"same", "m1", 2, true, 2},
        {"changed", "m0", 5, false, 6},
        {"changedAtTheTop", "m0", 2147483647, false, 2147483647},
    };
    for (const Case& c : cases) {
        // Settings and their in-memory copies are both dropped for each case, so an earlier case's
        // MD5 cannot be found again.
        NewRun();
        engine::Settings::Shared().DeleteAll();
        if (c.storedMd5) {
            LocalData::SetString("HotUpdateFlagmd5ui", c.storedMd5);
            LocalData::SetInt("HotUpdateFlagversionui", c.storedVersion);
        }
        HotUpdateResource row("{{id = ui},{md5 = m1},{size = 12}}");
        EXPECT_TRUE(row.isComplete) << c.label;
        EXPECT_EQ(row.isCache, c.isCache) << c.label;
        EXPECT_EQ(row.versionCache, c.versionCache) << c.label;
        EXPECT_EQ(row.size, 12) << c.label;
        EXPECT_EQ(row.ab, nullptr) << c.label;
    }
    // id and md5 are both required; a line without either one gives an incomplete row.
    EXPECT_FALSE(HotUpdateResource("{{id = ui},{size = 1}}").isComplete);
    EXPECT_FALSE(HotUpdateResource("").isComplete);
    // A negative size is raised to 0, so one line cannot lower the download total.
    EXPECT_EQ(HotUpdateResource("{{id = ui},{md5 = m},{size = -40}}").size, 0);
    // An id becomes part of a URL, so slashes, spaces, backslashes and percent signs are refused.
    // "." and ".." are refused too, although a dot inside a name is allowed.
    for (const char* id : {"ui", "ui.main", "a_b-c", "UI9"})
        EXPECT_TRUE(HotUpdateResource::IsBundleId(id)) << id;
    for (const char* id : {"", ".", "..", "a/b", "../x", "a b", "a\\b", "%2e"})
        EXPECT_FALSE(HotUpdateResource::IsBundleId(id)) << id;
}

// The version was fixed when the row was read, so saving twice stores 2 both times. The id list,
// however, is only appended to and ends up with "ui" twice.
TEST_F(HotUpdateTest, SaveStoresTheRowAndAppendsItsId) {
    HotUpdateResource row("{{id = ui},{md5 = m1},{size = 12}}");
    row.Save();
    row.Save();
    EXPECT_EQ(Stored("md5", "ui"), "m1");
    EXPECT_EQ(LocalData::GetInt("HotUpdateFlagversionui", 1), 2);
    EXPECT_EQ(HotUpdateResource::GetBaseInfoById("ui"), "{{id = ui},{md5 = m1},{size = 12}}");
    EXPECT_EQ(row.LocalBaseInfo(), HotUpdateResource::GetBaseInfoById("ui"));
    // Ids are joined with a slash, which a valid bundle id cannot contain, so splitting the text
    // gives the same ids back.
    EXPECT_EQ(Stored("AssetBundleIds"), "ui/ui");
    EXPECT_THAT(HotUpdateResource::AssetBundleIds(), ElementsAre("ui", "ui"));
    // An empty id between two others survives the round trip, while an empty list reads back as no
    // ids rather than as one empty id.
    HotUpdateResource::SetAssetBundleIds({"a", "", "b"});
    EXPECT_THAT(HotUpdateResource::AssetBundleIds(), ElementsAre("a", "", "b"));
    HotUpdateResource::SetAssetBundleIds({});
    EXPECT_TRUE(HotUpdateResource::AssetBundleIds().empty());
}

// The address may end in a slash or not; ServerPath puts exactly one between it and the file name.
TEST_F(HotUpdateTest, ServerAddressAndItsFilePaths) {
    EXPECT_TRUE(engine::SceneManager::IsRegistered("HotUpdateScene"));
    EXPECT_EQ(LoadVo::ServerURL(), server.BaseUrl());
    LoadVo::SetServerURL("http://cdn.example/ab/");
    EXPECT_EQ(LoadVo::ServerPath("ui"), "http://cdn.example/ab/ui");
    LoadVo::SetServerURL("http://cdn.example/ab");
    EXPECT_EQ(LoadVo::ServerPath("_BuildingTime.txt"), "http://cdn.example/ab/_BuildingTime.txt");
    LoadVo::SetServerURL("");
    EXPECT_EQ(LoadVo::ServerURL(), "http://packaged.example/ab") << "the packaged setting";
}

// Creating the routine does not run its body, and without a running screen it is not started
// either, so the flag stays false and a log line tells why.
TEST_F(HotUpdateTest, RoutinesNeedARunningScreen) {
    struct Probe {
        static engine::Routine Run(bool* ran) {
            *ran = true;
            co_return;
        }
    };
    bool ran = false;
    HotUpdate::MyStartCoroutine(Probe::Run(&ran));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Logged("no running screen"));
}

}  // namespace
