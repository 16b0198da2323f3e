// The SDK asset loader: packaged text files, panel templates in cash and review mode, the
// UI bundle sets and their dependencies, typed resources and remote textures; and the
// bundle files and manifest underneath.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Paths.h"
#include "engine/core/Routine.h"
#include "engine/core/Templates.h"
#include "engine/crypto/Crypto.h"
#include "engine/render/Texture.h"
#include "sdk/core/AssetBundleManifest.h"
#include "sdk/core/LoadMgr.h"
#include "tests/sdk/core/SdkCoreFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using vantrel::AssetBundleManifest;
using vantrel::LoadMgr;
using Json = nlohmann::ordered_json;

// The two switches are set opposite ways in these configurations. The dependency tests show the
// effect: kCash makes GetABName answer "wz" and kReview makes it answer "jf".
const Json kCash = {{"IsOpenRedBag", 1}, {"isScoreModel", 0}};
const Json kReview = {{"IsOpenRedBag", 0}, {"isScoreModel", 1}};

// The loader is a singleton, so its root bundle, load list, remembered set name and resource cache
// outlive a single test. The fixture empties them around each test; a bundle or cached resource
// left over would otherwise answer for the next one.
class LoadMgrTest : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        loader().ResetRootAssetBundle();
        // Tests compare this name with the set that loadDependencies last asked for, so it has to
        // start empty and not hold the name from an earlier test.
        loader()._isLoadABName.clear();
        loader()._resCache.clear();
        // init comes last because it fills _resRootPath from the settings in force, and those are
        // prepared by the base fixture's SetUp.
        loader().init();
    }
    void TearDown() override {
        loader().ResetRootAssetBundle();
        loader()._resCache.clear();
        // UseOwnAssets leaves the assets path pointing into this test's data folder. The path is
        // changed back before the base fixture is torn down, and the loader has let go of its
        // bundles by then.
        engine::Paths::SetAssetsDir("");
        SdkCoreFixture::TearDown();
    }
    static LoadMgr& loader() { return LoadMgr::ins(); }

    // An assets folder of this test's own.
    std::string UseOwnAssets() {
        const std::string root = data_.path() + "/own";
        // The two placeholder files bring the resources and streaming folders into being, so the
        // new root is laid out before the path is switched to it.
        data_.Put("own/resources/.keep", "");
        data_.Put("own/streaming/.keep", "");
        engine::Paths::SetAssetsDir(root);
        return root;
    }
    static std::vector<std::string> Names(
        const std::vector<std::shared_ptr<engine::AssetBundle>>& list) {
        std::vector<std::string> names;
        // An empty pointer gets a visible name, so a failed load that slipped into the list shows
        // up as a mismatch in the comparison and does not crash it.
        for (const auto& b : list) names.push_back(b ? b->name() : "<null>");
        return names;
    }
};

// A component to run routines on.
class Runner : public engine::Component {};

TEST_F(LoadMgrTest, TemplateRootFollowsTheResourcePathId) {
    EXPECT_EQ(loader()._resRootPath, "Vantrel/Prefabs/Template1/");
    // The path is held in a field, so init runs again after the settings change. The number goes
    // straight into the folder name: 3 gives Template3.
    UseSettings({{"ResPathId", 3}});
    loader().init();
    EXPECT_EQ(loader()._resRootPath, "Vantrel/Prefabs/Template3/");
}

TEST_F(LoadMgrTest, PanelTemplateFolderFollowsReviewModeAndTheScorePanelList) {
    // TestShowScore is left unregistered, and the "unregistered template" row below depends on
    // that. Each factory captures a pointer to a string literal, which stays valid however long
    // the registration lasts.
    for (const char* name : {"RoulettePanel", "RoulettePanelScore", "TestShow"}) {
        engine::Templates::Register(name, [name](engine::Transform* parent) {
            return engine::GameObject::Create(name, parent);
        });
    }
    struct Case {
        const char* name;
        // nullopt here means that no configuration is set at all, which is a different state from
        // a configuration with its switches off. In the expected column nullopt means that
        // loadPanel finds no template.
        std::optional<Json> config;
        Json settings;
        const char* panel;
        std::optional<std::string> expected;
    };
    // The list holds the plain panel name and the loader adds the ending itself: in review mode a
    // listed "RoulettePanel" becomes "RoulettePanelScore".
    const Json listed = {{"ScorePanelNames", Json::array({"RoulettePanel"})},
                         {"IsUseAllScorePanel", false}};
    const Json all = {{"ScorePanelNames", Json::array()}, {"IsUseAllScorePanel", true}};
    const Json none = {{"ScorePanelNames", Json::array()}, {"IsUseAllScorePanel", false}};
    // The first row pairs an absent configuration with the setting that turns every panel to its
    // score form, and still expects the plain one, so review mode is not assumed. In the
    // unregistered row TestShow becomes TestShowScore, which is unknown; the answer is then
    // nothing, with no falling back to the registered TestShow.
    const std::vector<Case> cases = {
        {"no configuration", std::nullopt, all, "RoulettePanel", "RoulettePanel"},
        {"cash mode", kCash, listed, "RoulettePanel", "RoulettePanel"},
        {"review mode, listed", kReview, listed, "RoulettePanel", "RoulettePanelScore"},
        {"review mode, not listed", kReview, none, "RoulettePanel", "RoulettePanel"},
        {"review mode, all score panels", kReview, all, "RoulettePanel", "RoulettePanelScore"},
        {"unknown panel", kCash, none, "NoSuchPanel", std::nullopt},
        // The review form names a template nobody registered.
        {"unregistered template", kReview, all, "TestShow", std::nullopt},
        {"registered normal form", kCash, all, "TestShow", "TestShow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseSettings(c.settings);
        if (c.config) {
            UseConfig(*c.config);
        } else {
            // The configuration is SDK-wide state, so it has to be cleared explicitly. Leaving it
            // alone would run the row with whatever was set before.
            vantrel::VantrelSDK::_setConfig(nullptr);
        }
        EXPECT_EQ(loader().loadPanel(c.panel), c.expected);
    }
    // A loaded template builds the panel.
    auto* panel = engine::Templates::Instantiate(*loader().loadPanel("TestShow"));
    // The string from loadPanel is the key that Instantiate takes. Dereferencing it relies on the
    // last row of the table, which leaves cash mode in force; with a review row last, TestShow
    // would resolve to nothing and the optional would be empty.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "TestShow");
}

TEST_F(LoadMgrTest, PackagedTextFileGivesItsDecodedPayload) {
    UseOwnAssets();
    // Failures are reported in two ways: unreadable text through the parseError argument, an
    // absent file through a log line. Empty or absent data is neither of these; it gives nullopt
    // without any report.
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> payload;
        bool parseError;
        bool missingLog;
    };
    // The first row wraps the Base64 of a small object in a "data" member and expects the same
    // bytes back, multi-byte character included. "plain words" contains a space, which is outside
    // the Base64 alphabet, so decoding fails and the text itself is the answer.
    const std::vector<Case> cases = {
        {"payload", R"({"data":")" + engine::Base64Encode("{\"a\":\"冰\"}") + R"("})",
         "{\"a\":\"冰\"}", false, false},
        {"not Base64 comes back as it is", R"({"data":"plain words"})", "plain words", false,
         false},
        {"empty data", R"({"data":""})", std::nullopt, false, false},
        {"no data", R"({"x":1})", std::nullopt, false, false},
        {"not JSON", "{\"data\":", std::nullopt, true, false},
        {"not an object", "[1]", std::nullopt, true, false},
        {"missing", std::nullopt, std::nullopt, false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a path of its own, Texts/file0 to Texts/file6, so no row can be answered by
        // a file from an earlier one. The last row writes nothing under its path.
        const std::string path = "Texts/file" + std::to_string(index++);
        if (c.file) data_.Put("own/resources/" + path + ".json", *c.file);
        ClearLog();
        std::string parseError;
        EXPECT_EQ(loader().GetBaseStrByPath(path, &parseError), c.payload);
        EXPECT_EQ(!parseError.empty(), c.parseError);
        EXPECT_EQ(Logged("获取配置" + path + "错误!"), c.missingLog);
        // Rows with a parse error are left out of the silence check: the log may or may not
        // mention them, and the test does not decide which.
        if (!c.missingLog && !c.parseError) {
            EXPECT_TRUE(LogLines().empty());
        }
    }
}

TEST_F(LoadMgrTest, PackagedDefaultConfigurationDecodesToAnObject) {
    const auto text = loader().GetBaseStrByPath("Vantrel/Config/AndroidConfig");
    // No folder of the test's own is set here, so this reads the packaged file. GetBaseStrByPath
    // unwraps and decodes the payload, then ParseJsonObject turns it into an object; the streamed
    // error tells why if the second stage fails.
    ASSERT_TRUE(text);
    std::string error;
    const auto config = LoadMgr::ParseJsonObject(*text, error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->contains("IsOpenRedBag"));
}

TEST_F(LoadMgrTest, TextResourcesOnly) {
    EXPECT_TRUE(loader().loadJson("Vantrel/VaAppConfig"));
    EXPECT_FALSE(loader().loadJson("art/common/white"));  // an image
    EXPECT_FALSE(loader().loadJson("Vantrel/NoSuchFile"));
    // The same image is refused by loadJson above and found here, so that refusal is about the
    // kind of resource and not about an absent file.
    EXPECT_TRUE(loader()._loadAny("art/common/white.svg"));
    EXPECT_FALSE(loader()._loadAny("Vantrel/NoSuchFile"));
}

// ---------------------------------------------------------------- bundles

TEST_F(LoadMgrTest, DependenciesOfTheCurrentSetAreLoadedOnceAndSwitchWithTheMode) {
    UseConfig(kCash);
    EXPECT_EQ(LoadMgr::GetABName(), "wz");
    loader().loadDependencies();
    ASSERT_TRUE(loader()._rootAssetBundle);
    EXPECT_EQ(loader()._isLoadABName, "wz");
    // The set's own bundle is the panel manager's to load.
    EXPECT_EQ(Names(loader()._loadList),
              (std::vector<std::string>{"Android", "vt_cash", "vt_common"}));

    // Copying the list shares the bundles. Comparing it later compares pointers, so equality
    // proves that these very bundles were kept and not replaced by others of the same name.
    const auto first = loader()._loadList;
    loader().loadDependencies();
    EXPECT_EQ(loader()._loadList, first);

    UseConfig(kReview);
    EXPECT_EQ(LoadMgr::GetABName(), "jf");
    loader().loadDependencies();
    EXPECT_EQ(Names(loader()._loadList),
              (std::vector<std::string>{"Android", "vt_score", "vt_common"}));
    // Both sets start with a bundle named "Android", so names cannot show a reload. The copy in
    // `first` keeps the old root alive, which means the new one cannot reuse its address and a
    // differing pointer proves that it was opened again.
    EXPECT_NE(loader()._loadList[0], first[0]);

    loader().ResetRootAssetBundle();
    EXPECT_TRUE(loader()._loadList.empty());
    EXPECT_FALSE(loader()._rootAssetBundle);
}

TEST_F(LoadMgrTest, ResetReleasesEveryLoadedBundle) {
    UseConfig(kCash);
    loader().loadDependencies();
    // Weak pointers watch the bundles without owning them. One expires only when its last owner
    // lets go, so this also catches a reference kept somewhere other than the load list. The count
    // is checked first, since an empty list would pass the loop without testing anything.
    std::vector<std::weak_ptr<engine::AssetBundle>> held(loader()._loadList.begin(),
                                                         loader()._loadList.end());
    ASSERT_EQ(held.size(), 3u);
    loader().ResetRootAssetBundle();
    for (const auto& bundle : held) EXPECT_TRUE(bundle.expired());
}

TEST_F(LoadMgrTest, UiBundleSetsAreShippedWithTheirDependencies) {
    for (const char* set : {"wz", "jf"}) {
        SCOPED_TRACE(set);
        auto bundle = engine::AssetBundle::LoadFromStreaming(std::string("AB/Android/") + set);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->name(), set);
        EXPECT_TRUE(bundle->Contains("PromptPanel.json"));
        // The names come from the bundle itself and not from the manifest, and each must open from
        // the same AB/Android folder.
        for (const std::string& dependency : bundle->dependencies())
            EXPECT_TRUE(engine::AssetBundle::LoadFromStreaming("AB/Android/" + dependency))
                << dependency;
    }
}

// Runs the loader on bundles written by the test. Cash mode is set for every test here, so the set
// looked up in the manifest is "wz".
class LoadMgrOwnBundlesTest : public LoadMgrTest {
  protected:
    void Write(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& entries) {
        engine::AssetBundleBuilder builder(name);
        for (const auto& [entry, bytes] : entries) builder.Add(entry, bytes);
        std::string error;
        // A fatal assertion in a helper leaves only the helper: the test is marked as failed but
        // carries on after the call to Write.
        ASSERT_TRUE(builder.WriteFile(root_ + "/streaming/AB/Android/" + name, &error)) << error;
    }
    void SetUp() override {
        LoadMgrTest::SetUp();
        root_ = UseOwnAssets();
        // Puts the bundle folder in place without any bundle in it, which is the state the first
        // test below starts from.
        data_.Put("own/streaming/AB/Android/.keep", "");
        UseConfig(kCash);
    }
    std::string root_;
};

TEST_F(LoadMgrOwnBundlesTest, MissingRootBundleIsTriedAgainNextTime) {
    loader().loadDependencies();
    EXPECT_FALSE(loader()._rootAssetBundle);
    EXPECT_TRUE(loader()._loadList.empty());
    // The set name is remembered even though the root bundle could not be opened. The second call
    // asks for the same set and still loads, so the name alone does not count as loaded.
    EXPECT_EQ(loader()._isLoadABName, "wz");

    // The manifest is an asset inside the root bundle. No file is written for "wz" itself, and the
    // load still succeeds, since only its dependencies are opened. A bundle without entries, like
    // "d", is good enough as a dependency.
    Write("Android", {{"AssetBundleManifest", R"({"wz":{"Dependencies":["d"]}})"}});
    Write("d", {});
    loader().loadDependencies();
    EXPECT_EQ(Names(loader()._loadList), (std::vector<std::string>{"Android", "d"}));
}

TEST_F(LoadMgrOwnBundlesTest, MissingManifestOrDependencyEndsEarlyWithoutAnError) {
    struct Case {
        const char* name;
        std::string manifest;  // "": no manifest asset
        std::vector<std::string> loaded;
    };
    // The first three rows stop after the root because no dependency list can be read. In the last
    // one "gone" cannot be opened but "d" after it still is, and the failed one leaves no empty
    // pointer in the list.
    const std::vector<Case> cases = {
        {"no manifest asset", "", {"Android"}},
        {"manifest not JSON", "{wz", {"Android"}},
        {"set not listed", R"({"jf":{"Dependencies":["d"]}})", {"Android"}},
        {"one dependency missing", R"({"wz":{"Dependencies":["gone","d"]}})", {"Android", "d"}},
    };
    Write("d", {{"x.json", "1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.manifest.empty()) {
            Write("Android", {});
        } else {
            Write("Android", {{"AssetBundleManifest", c.manifest}});
        }
        // The set stays "wz" in every row, so without the reset the root from the previous row
        // would be kept and the newly written file would not be read.
        loader().ResetRootAssetBundle();
        ClearLog();
        loader().loadDependencies();
        EXPECT_EQ(Names(loader()._loadList), c.loaded);
        EXPECT_FALSE(Logged("OnCommError"));
    }
}

TEST(AssetBundleManifestTest, AllDependenciesAreTransitiveEachOnce) {
    // "ui" needs a and b; a adds c; b adds c again and leads back to "ui"; c leads back to a. Both
    // cycles must end, and the result a, b, c has the direct dependencies first and leaves out
    // "ui" itself.
    const AssetBundleManifest manifest(Json{{"ui", {{"Dependencies", Json::array({"a", "b"})}}},
                                            {"a", {{"Dependencies", Json::array({"c"})}}},
                                            {"b", {{"Dependencies", Json::array({"c", "ui"})}}},
                                            {"c", {{"Dependencies", Json::array({"a"})}}},
                                            {"broken", {{"Dependencies", "c"}}}});
    EXPECT_EQ(manifest.GetAllDependencies("ui"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(manifest.GetDirectDependencies("b"), (std::vector<std::string>{"c", "ui"}));
    EXPECT_TRUE(manifest.GetAllDependencies("unknown").empty());
    // The names come in the order they were written because ordered_json keeps insertion order; a
    // sorted object would put "ui" last. "broken" is not listed, as its dependencies are a string
    // and not an array.
    EXPECT_EQ(manifest.GetAllAssetBundles(), (std::vector<std::string>{"ui", "a", "b", "c"}));
}

// ---------------------------------------------------------------- typed resources

TEST_F(LoadMgrTest, TypedResourcesComeFromTheCacheFirst) {
    ClearLog();
    auto text = loader().GetRes<TextAsset>("Vantrel/VaAppConfig");
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->text());
    EXPECT_NE(text->text()->find("ResPathId"), std::string::npos);
    EXPECT_TRUE(loader().GetRes<DataAsset>("Vantrel/VaAppConfig"));
    EXPECT_FALSE(loader().GetRes<TextAsset>("Vantrel/Nothing"));
    // A resource that does not exist is reported by the empty answer alone. A cached one of the
    // wrong kind, at the end of this test, is logged as well.
    EXPECT_TRUE(LogLines().empty());

    auto gray = loader().GetRes<engine::Material>("Vantrel/Shader/Gray");
    ASSERT_TRUE(gray);
    EXPECT_TRUE(gray->grey());
    EXPECT_TRUE(loader().GetRes<engine::Texture>("art/common/white"));

    // Cached under the last part of the path, whatever folder is asked.
    auto own = std::make_shared<TextAsset>();
    own->content = "cached";
    loader()._resCache["Gray"] = own;
    EXPECT_EQ(loader().GetRes<TextAsset>("Elsewhere/Gray"), own);
    // The material loaded from this path a few lines above, so it is there to be found. The cached
    // text under "Gray" still takes precedence, and the wrong kind gives nothing instead of a
    // fresh load.
    EXPECT_FALSE(loader().GetRes<engine::Material>("Vantrel/Shader/Gray"));
    EXPECT_TRUE(Logged("of another kind"));
}

// Every answer the texture callback got: "tex WxH" or "none".
struct TextureCalls {
    std::vector<std::string> got;
    LoadMgr::TextureCallback Callback() {
        // The callback points at this object, so the object has to stay where it is for as long as
        // a routine may still call it.
        return [this](engine::TexturePtr t) {
            got.push_back(t ? "tex " + std::to_string(t->width()) + "x" +
                                  std::to_string(t->height())
                            : "none");
        };
    }
};

TEST_F(LoadMgrTest, RemoteTextureCallsBackExactlyOnce) {
    TestHttpServer http;
    ASSERT_TRUE(http.Started());
    // The sides differ, so an answer with width and height swapped would read "tex 2x3" and fail.
    const auto png = engine::Texture::Create(3, 2)->EncodeToPNG();
    http.Get("/img.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    http.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html></html>", "text/html");
    });
    // The response itself is complete and labelled image/png, so the download succeeds and the
    // failure has to come from decoding.
    http.Get("/broken.png", [&](const httplib::Request&, httplib::Response& res) {
        // A PNG cut short: the header promises an image that is not there.
        res.set_content(std::string(png.begin(), png.begin() + 20), "image/png");
    });
    struct Case {
        const char* name;
        std::string url;
        std::string call;  // the one answer
        bool failLog;
        // One request in each failing row also shows that a failed download is not tried again.
        std::size_t requests;
    };
    const std::vector<Case> cases = {
        {"empty address: at once, no request", "", "none", false, 0},
        {"image", http.Url("/img.png"), "tex 3x2", false, 1},
        {"not an image", http.Url("/page"), "none", true, 1},
        {"bad image bytes", http.Url("/broken.png"), "none", true, 1},
        {"no such page (404)", http.Url("/missing"), "none", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // The server's request list grows over all rows, so each row counts from where the
        // previous one ended.
        const std::size_t before = http.Requests().size();
        auto* holder = engine::GameObject::Create("runner");
        auto* runner = holder->AddComponent<Runner>();
        TextureCalls calls;
        runner->StartCoroutine(LoadMgr::loadRemoteTexture(c.url, calls.Callback()));
        // Checked before any step is taken: the routine runs up to its first wait inside
        // StartCoroutine, so the answer for an empty address must already be there.
        if (c.url.empty()) {
            EXPECT_EQ(calls.got, std::vector<std::string>{"none"});
        }
        ASSERT_TRUE(StepUntilReal([&] { return !calls.got.empty(); }));
        // The extra steps give a second callback time to arrive. Only after them does the
        // comparison with a one-element list prove "exactly once".
        Step(5);
        EXPECT_EQ(calls.got, std::vector<std::string>{c.call});
        EXPECT_EQ(Logged("loadRemoteTexture Fail:"), c.failLog);
        EXPECT_EQ(http.Requests().size() - before, c.requests);
        // Goes before `calls` leaves its scope, because the routine's callback points into it.
        engine::Object::DestroyImmediate(holder);
    }
}

TEST_F(LoadMgrTest, RemoteTextureConnectionErrorIsLoggedAndGivesNothing) {
    // A port nothing listens on: the server is gone before the request.
    std::string url;
    {
        TestHttpServer http;
        ASSERT_TRUE(http.Started());
        url = http.Url("/img.png");
    }
    auto* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
    TextureCalls calls;
    runner->StartCoroutine(LoadMgr::loadRemoteTexture(url, calls.Callback()));
    ASSERT_TRUE(StepUntilReal([&] { return !calls.got.empty(); }));
    Step(5);
    // A refused connection ends like the 404 row above, with one null answer and one log line, so
    // a caller needs no separate handling for it.
    EXPECT_EQ(calls.got, std::vector<std::string>{"none"});
    EXPECT_TRUE(Logged("loadRemoteTexture Fail:"));
}

TEST_F(LoadMgrTest, AFailingTextureCallbackIsLoggedAndNotCalledAgain) {
    TestHttpServer http;
    ASSERT_TRUE(http.Started());
    const auto png = engine::Texture::Create(2, 2)->EncodeToPNG();
    http.Get("/img.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    auto* runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
    std::vector<bool> got;
    runner->StartCoroutine(
        LoadMgr::loadRemoteTexture(http.Url("/img.png"), [&](engine::TexturePtr t) {
            // The call is recorded before the throw. If the error path called back once more with
            // nothing, the list would read true, false.
            got.push_back(t != nullptr);
            throw std::runtime_error("avatar gone");
        }));
    ASSERT_TRUE(StepUntilReal([&] { return !got.empty(); }));
    Step(5);
    EXPECT_EQ(got, std::vector<bool>{true});
    // The exception's own text ends up in the log behind the same prefix that failed downloads
    // use.
    EXPECT_TRUE(Logged("loadRemoteTexture Fail:avatar gone"));
}

TEST_F(LoadMgrTest, RemoteTextureStopsWithItsComponent) {
    TestHttpServer http;
    ASSERT_TRUE(http.Started());
    http.ServeNeverAnswering("/slow.png");
    auto* holder = engine::GameObject::Create("avatar");
    auto* runner = holder->AddComponent<Runner>();
    TextureCalls calls;
    runner->StartCoroutine(LoadMgr::loadRemoteTexture(http.Url("/slow.png"), calls.Callback()));
    // Waiting until the server has seen the request puts the destruction in the middle of the
    // download. Without it the routine might be stopped before it had asked for anything.
    ASSERT_TRUE(StepUntilReal([&] { return !http.Requests().empty(); }));
    // The avatar goes mid-download: its routine stops and nothing is called back.
    engine::Object::Destroy(holder);
    Step(30);
    // Stopping counts as neither success nor failure: there is no null answer and no failure line,
    // even after thirty more steps.
    EXPECT_TRUE(calls.got.empty());
    EXPECT_FALSE(Logged("loadRemoteTexture Fail:"));
}

}  // namespace
