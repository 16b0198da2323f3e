/*
 * Builds asset bundles in memory, applies them over a small packaged index and loads resources by
 * id to see which source wins. Applying merges a bundle's resource rows and per-kind indexes into
 * the packaged ones and returns the index keys taken from bundles. The loader then resolves an id
 * to its row, the row to an index key, and the key to an asset path. Indexes, caches and the load
 * mode are static, so the fixture resets them before and after a test.
 */
#include "framework/BundleAddressables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/audio/AudioClip.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using engine_test::TestFolder;
using ::testing::UnorderedElementsAre;
using BundlePtr = std::shared_ptr<const engine::AssetBundle>;

// A minimal data asset, just enough to show that a typed record can be read out of a bundle.
struct Speed {
    int speed = 0;
};

// Accepts only an object with an integer "speed". For 7.5 or "7" it returns false and leaves the
// record as it was.
bool FromJson(const nlohmann::ordered_json& json, Speed& record) {
    if (!json.is_object() || !json.contains("speed") || !json["speed"].is_number_integer())
        return false;
    record.speed = json["speed"].get<int>();
    return true;
}

// Joins the text without escaping, so the arguments must not contain quotes or backslashes. The
// key names the per-kind index: "DataAssetHot" leads to AbIndex/DataAssetHot.json.
std::string Row(const std::string& id, const std::string& type, const std::string& key) {
    return R"({"id": ")" + id + R"(", "type": ")" + type +
           R"(", "AssetBundleName": "b", "atlas": "", "DataAssetPath": "", "AddressablePath": ")" +
           key + R"("})";
}

// Turns the builder into bytes and reads them back, so the tests also exercise the bundle format.
// A failure at either step is recorded with its message, and the caller may then receive null.
BundlePtr Open(const engine::AssetBundleBuilder& builder) {
    std::string error;
    std::optional<std::string> bytes = builder.ToBytes(&error);
    EXPECT_TRUE(bytes.has_value()) << error;
    BundlePtr bundle = engine::AssetBundle::LoadFromMemory(bytes.value_or(""), "test", &error);
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
}

class BundleAddressablesTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        engine::Paths::SetAssetsDir(assets.path());
        assets.Put("resources/Resource.json", R"({"m_sheet1": [
            {"id": "baseText", "type": "TextAsset", "AssetBundleName": "x", "atlas": "",
             "DataAssetPath": "AbIndex/TextAssetBase", "AddressablePath": "TextAssetBase"},
            {"id": "baseOther", "type": "TextAsset", "AssetBundleName": "x", "atlas": "",
             "DataAssetPath": "AbIndex/TextAssetBase", "AddressablePath": "TextAssetBase"}]})");
        // The two arrays run in parallel: "baseOther" is at position 1, so its path is
        // "texts/other". Packaged paths leave out the file extension, while the bundle indexes
        // below use full entry names.
        assets.Put("resources/AbIndex/TextAssetBase.json",
                   R"({"name": "AbIndex/TextAssetBase", "ids": ["baseText", "baseOther"],
                       "textAsset": ["texts/base", "texts/other"]})");
        assets.Put("resources/texts/base.txt", "packaged base");
        assets.Put("resources/texts/other.txt", "packaged other");
        Forget();
        // Has to follow Forget(), which puts the mode back to Resources.
        ResourceLoadType::m_type = LoadMode::Addressable;
    }
    void TearDown() override {
        Forget();
        engine::Paths::SetAssetsDir("");
        EngineFixture::TearDown();
    }
    // Clearing the list alone is not enough: isReslove must also be false for the index to be read
    // again. The asset caches go too, or a test could be served content from an earlier one.
    static void Forget() {
        ResourceInfo::ListDic.clear();
        ResourceInfo::isReslove = false;
        ResourceLoadType::m_type = LoadMode::Resources;
        engine::DataAssets::Clear();
        engine::AudioClips::Clear();
    }

    TestFolder assets;
};

TEST_F(BundleAddressablesTest, BundlesOverlayThePackagedIndexesAndAddResourcesById) {
    const std::vector<int16_t> samples(64, 1000);
    const std::vector<uint8_t> wav = engine::AudioClip::EncodeWav16(samples, 1, 22050);

    engine::AssetBundleBuilder a("a");
    // "texts/shared.txt" is listed in this bundle's index but stored only in "common", so it can
    // be found only by following this dependency.
    a.AddDependency("common");
    a.Add("Resource.json", "{\"m_sheet1\": [" + Row("hotText", "TextAsset", "TextAssetBase") + "," +
                               Row("hotData", "DataAsset", "DataAssetHot") + "," +
                               Row("hotClip", "AudioClip", "AudioClipHot") + "]}");
    // Overrides "baseText" and adds "hotText" but leaves out "baseOther", which must keep its
    // packaged path. The overlay therefore works per id, not per index file.
    a.Add(
        "AbIndex/TextAssetBase.json",
        R"({"ids": ["baseText", "hotText"], "textAsset": ["texts/base_new.txt", "texts/shared.txt"]})");
    a.Add("AbIndex/DataAssetHot.json", R"({"ids": ["hotData"], "dataAsset": ["data/speed.json"]})");
    a.Add("AbIndex/AudioClipHot.json", R"({"ids": ["hotClip"], "audioClip": ["sounds/hot.wav"]})");
    // The text starts with a UTF-8 byte order mark, which must be gone after loading. The literal
    // is split because the "b" of "bundle" is a hex digit and would otherwise be read as part of
    // the last escape.
    a.Add("texts/base_new.txt",
          "\xEF\xBB\xBF"
          "bundle base");
    a.Add("data/speed.json", R"({"speed": 7})");
    a.Add("sounds/hot.wav", std::string(wav.begin(), wav.end()));
    engine::AssetBundleBuilder common("common");
    common.Add("texts/shared.txt", "shared text");

    std::vector<std::string> keys = BundleAddressables::Apply({Open(a), Open(common)});
    // One key per per-kind index; Resource.json only adds rows and contributes no key.
    EXPECT_THAT(keys, UnorderedElementsAre("TextAssetBase", "DataAssetHot", "AudioClipHot"));

    EXPECT_EQ(LoadManager::LoadString("baseText"), "bundle base");
    EXPECT_EQ(LoadManager::LoadString("baseOther"), "packaged other");
    EXPECT_EQ(LoadManager::LoadString("hotText"), "shared text") << "found in a dependency";
    std::shared_ptr<const Speed> speed = LoadManager::LoadDataAsset<Speed>("hotData");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->speed, 7);
    std::shared_ptr<engine::AudioClip> clip = LoadManager::LoadAudioClip("hotClip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 64);
}

TEST_F(BundleAddressablesTest, LaterBundlesWinAndBrokenIndexesAreIgnored) {
    // Two bundles from this helper differ only in name and text, so the loaded string tells which
    // one won.
    auto textBundle = [](const std::string& name, const std::string& text) {
        engine::AssetBundleBuilder b(name);
        b.Add("Resource.json",
              "{\"m_sheet1\": [" + Row("hotText", "TextAsset", "TextAssetHot") + "]}");
        b.Add("AbIndex/TextAssetHot.json", R"({"ids": ["hotText"], "textAsset": ["t.txt"]})");
        b.Add("t.txt", text);
        return Open(b);
    };
    engine::AssetBundleBuilder broken("broken");
    broken.AddDependency("absent");
    // The packaged index of this key holds text assets. A bundle index of another kind is refused
    // as a whole, so "baseText" keeps its packaged path.
    broken.Add("AbIndex/TextAssetBase.json", R"({"ids": ["baseText"], "dataAsset": ["x"]})");
    broken.Add("AbIndex/Nothing.json", R"({"ids": ["q"]})");
    broken.Add("AbIndex/NotJson.json", "{");
    broken.Add("Resource.json", R"({"rows": []})");
    // The index is well formed and only the file it points to is absent. Its key is therefore
    // still returned, and the missing asset is reported separately.
    broken.Add("AbIndex/TextAssetMissing.json", R"({"ids": ["gone"], "textAsset": ["none.txt"]})");

    // The broken bundle sits in the middle, so its faults must stop neither the bundle before it
    // nor the one after it. Order decides the winner: "second" comes last.
    std::vector<std::string> keys = BundleAddressables::Apply(
        {textBundle("first", "from first"), Open(broken), textBundle("second", "from second")});
    EXPECT_THAT(keys, UnorderedElementsAre("TextAssetHot", "TextAssetMissing"));
    EXPECT_EQ(LoadManager::LoadString("hotText"), "from second");
    EXPECT_EQ(LoadManager::LoadString("baseText"), "packaged base");
    EXPECT_TRUE(Logged("\"dataAsset\" but the index 'TextAssetBase' holds \"textAsset\""));
    EXPECT_TRUE(Logged("AbIndex/Nothing.json is no per-kind index"));
    EXPECT_TRUE(Logged("AbIndex/NotJson.json is no per-kind index"));
    EXPECT_TRUE(Logged("Resource.json is no resource index"));
    EXPECT_TRUE(Logged("dependency 'absent' is not loaded"));
    EXPECT_TRUE(Logged("no text asset 'none.txt'"));
}

TEST_F(BundleAddressablesTest, WithoutBundlesThePackagedIndexesServeTheAddressableMode) {
    // Applying nothing returns no keys, yet ids still resolve in Addressable mode through the
    // packaged indexes.
    EXPECT_TRUE(BundleAddressables::Apply({}).empty());
    EXPECT_EQ(LoadManager::LoadString("baseText"), "packaged base");
}

TEST_F(BundleAddressablesTest, IndexKeys) {
    struct Case {
        const char* entry;
        const char* key;
    };
    // Only a .json file directly inside AbIndex with a non-empty name gives a key. A deeper
    // folder, another extension or AbIndex further down the path gives an empty string, which
    // means the entry is no per-kind index.
    const Case cases[] = {{"AbIndex/TextAssetUi.json", "TextAssetUi"},
                          {"AbIndex/.json", ""},
                          {"AbIndex/a/b.json", ""},
                          {"AbIndex/TextAssetUi.txt", ""},
                          {"texts/AbIndex/x.json", ""},
                          {"Resource.json", ""}};
    for (const Case& c : cases) EXPECT_EQ(BundleAddressables::IndexKey(c.entry), c.key) << c.entry;
}

}  // namespace
