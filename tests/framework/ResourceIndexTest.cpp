// The packaged resource index, the id and folder constants, the kind words and the
// development-time row builder.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"
#include "framework/ResolveResourcesFolderTxt.h"
#include "framework/ResourceFolder.h"
#include "framework/ResourceId.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceItemInfo.h"
#include "framework/ResourceLoadType.h"
#include "framework/ResourceType.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

// These are process-wide statics that outlive a test, so the reset runs both before and after each
// one. The resolved flag and the table go together, as do the load mode, its ready flag and its
// instance.
void ForgetIndex() {
    ResourceInfo::ListDic.clear();
    ResourceInfo::isReslove = false;
    ResourceLoadType::m_type = LoadMode::Resources;
    ResourceLoadType::isReady = false;
    ResourceLoadType::Instance = nullptr;
    engine::DataAssets::Clear();
    engine::AudioClips::Clear();
    engine::Sprites::Clear();
}

class PackagedIndexTest : public testing_support::EngineFixture {
  protected:
    // The assets folder is set before the caches are dropped, so whatever a test loads next comes
    // from the packaged folder. Logging is switched on because the index test asserts that certain
    // messages are absent, which would prove nothing with the log off.
    void SetUp() override {
        EngineFixture::SetUp();
        MyDebug::SetEnabled(true);
        engine::Paths::SetAssetsDir(KOVA_ASSETS_DIR);
        ForgetIndex();
    }
    // Undoes the set-up before the base fixture is torn down, so later tests find neither the
    // packaged folder nor objects loaded from it.
    void TearDown() override {
        ForgetIndex();
        engine::Paths::SetAssetsDir("");
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }
};

// Sends the id to the loader for its kind and reduces the differing results (pointer, optional,
// text) to one yes or no. A data asset must also have parsed JSON, not just a handle. Kinds
// without a case of their own here return false, so a row of such a kind fails the index test. The
// switch has no default, which lets a compiler warn when a new kind is added.
bool LoadsItsObject(ResourceType kind, const std::string& id) {
    switch (kind) {
        case ResourceType::Font:
            return !LoadManager::LoadFont(id).empty();
        case ResourceType::Prefabs:
        case ResourceType::PrefabsVariant:
        case ResourceType::FBX:
            return LoadManager::Load(id) != nullptr;
        case ResourceType::Sprite:
        case ResourceType::SpriteAtlas:
            return LoadManager::LoadSprite(id) != nullptr;
        case ResourceType::DataAsset: {
            DataAssetPtr asset = LoadManager::LoadDataAsset(id);
            return asset && asset->Json();
        }
        case ResourceType::TextAsset:
            return !LoadManager::LoadString(id).empty();
        case ResourceType::Materials:
            return LoadManager::LoadMaterial(id) != nullptr;
        case ResourceType::AnimationClip:
            return LoadManager::LoadAnimationClip(id).has_value();
        case ResourceType::AudioClip:
            return LoadManager::LoadAudioClip(id) != nullptr;
        case ResourceType::None:
        case ResourceType::BehaviourTree:
        case ResourceType::SkeletonAsset:
            break;
    }
    return false;
}

TEST_F(PackagedIndexTest, EveryRowNamesAResourceThatLoads) {
    // Reads the index as a plain asset, so the rows are checked as stored and independently of the
    // lookup that the loaders use.
    std::shared_ptr<const Resource> index = engine::DataAssets::Load<Resource>("Resource");
    ASSERT_NE(index, nullptr);
    ASSERT_FALSE(index->m_sheet1.empty());
    std::set<std::string> seen;
    for (const ResourceInfo& row : index->m_sheet1) {
        SCOPED_TRACE(row.id);
        // insert() reports false in second when the id is already in the set.
        EXPECT_TRUE(seen.insert(row.id).second) << "id listed twice";
        std::optional<ResourceType> kind = ResourceTypeFromWord(row.type);
        // Must stop the test on an unknown word, because kind is dereferenced at the end of the
        // loop body.
        ASSERT_TRUE(kind.has_value()) << row.type;
        EXPECT_TRUE(row.DataAssetPath.starts_with("AbIndex/"));
        // The two columns repeat one name: the path is the addressable name with the folder in
        // front, and a file has to exist there.
        EXPECT_EQ(row.DataAssetPath, "AbIndex/" + row.AddressablePath);
        EXPECT_TRUE(engine::Resources::Exists(row.DataAssetPath));
        EXPECT_TRUE(LoadsItsObject(*kind, row.id));
    }
    // The loop judges what the loaders return; searching the log afterwards also catches problems
    // that were merely reported along the way.
    EXPECT_FALSE(Logged("失败"));
    EXPECT_FALSE(Logged("id = "));
}

TEST_F(PackagedIndexTest, LoadSettingsArePackaged) {
    std::shared_ptr<const ResourceLoadType> settings = ResourceLoadType::i();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->AndroidURL, "");
    EXPECT_EQ(settings->IOSURL, "");
}

TEST(ResourceIdTest, ConstantsAreTheirOwnNames) {
    // Adding or removing an id changes this number, so the count has to be updated together with
    // the list. The 1000 level ids checked below leave 223 others.
    EXPECT_EQ(ResourceId::kAll.size(), 1223u);
    std::set<std::string_view> unique(ResourceId::kAll.begin(), ResourceId::kAll.end());
    // A set drops repeats, so equal sizes mean that no constant appears twice.
    EXPECT_EQ(unique.size(), ResourceId::kAll.size());
    for (int level = 1; level <= 1000; ++level)
        EXPECT_TRUE(unique.contains("level" + std::to_string(level))) << level;
    // Fixes positions as well as contents: a new id inserted earlier in the list would move this
    // one.
    EXPECT_EQ(ResourceId::kAll[1000], "basketIn");
    EXPECT_EQ(ResourceId::kAll.back(), "levelconfig");
    EXPECT_EQ(ResourceId::PanelPause, "PanelPause");
    EXPECT_EQ(ResourceId::ConfigDev, "ConfigDev");

    EXPECT_EQ(ResourceFolder::kAll.size(), 15u);
    EXPECT_EQ(ResourceFolder::kAll.front(), "Verezudi_AnimationClip_clipnew_animation");
    EXPECT_EQ(ResourceFolder::Verezudi_TextAsset, "Verezudi_TextAsset");
}

TEST(ResourceTypeTest, KindWordsAndValues) {
    struct Case {
        const char* word;
        ResourceType type;
        int value;
    };
    const std::vector<Case> cases = {
        {"Font", ResourceType::Font, 0},
        {"Prefabs", ResourceType::Prefabs, 1},
        {"Sprite", ResourceType::Sprite, 2},
        {"FBX", ResourceType::FBX, 3},
        {"DataAsset", ResourceType::DataAsset, 4},
        {"BehaviourTree", ResourceType::BehaviourTree, 5},
        {"TextAsset", ResourceType::TextAsset, 6},
        {"SpriteAtlas", ResourceType::SpriteAtlas, 7},
        {"Materials", ResourceType::Materials, 8},
        {"AnimationClip", ResourceType::AnimationClip, 9},
        {"AudioClip", ResourceType::AudioClip, 10},
        {"PrefabsVariant", ResourceType::PrefabsVariant, 11},
        {"SkeletonAsset", ResourceType::SkeletonAsset, 12},
    };
    // Each kind is checked from word to value, from value to number and back to the word, so
    // renaming or reordering the enum shows up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ResourceTypeFromWord(c.word), c.type);
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_EQ(ResourceTypeWord(c.type), c.word);
    }
    EXPECT_EQ(static_cast<int>(ResourceType::None), -1);
    // Matching is exact: case counts, and singular or plural forms are not accepted. None is a
    // value of the enum but has no word that leads to it.
    for (const char* other : {"None", "", "prefabs", "Material", "Prefab"})
        EXPECT_FALSE(ResourceTypeFromWord(other).has_value()) << other;

    LoadVo vo("");
    vo.ResolveResourceType("Sprite");
    EXPECT_EQ(vo.resourceType, ResourceType::Sprite);
    // An unknown word leaves the earlier kind in place and does not reset it to None.
    vo.ResolveResourceType("Unknown");
    EXPECT_EQ(vo.resourceType, ResourceType::Sprite);  // unchanged
}

TEST(ResourceItemInfoTest, RowsFromAssetFiles) {
    engine_test::TestFolder root;
    struct Case {
        const char* file;
        const char* id;
        const char* type;
        const char* bundle;
        const char* atlas;
        const char* addressable;
        const char* constant;
    };
    // Built in this order, sharing the taken constant names.
    const std::vector<Case> cases = {
        {"Verezudi/Prefabs/Ui/PanelPause.prefab", "PanelPause", "Prefabs", "Ui", "", "PrefabsUi",
         "PanelPause"},
        {"Verezudi/Prefabs/Ui/guidePrefab/PanelPause.prefab", "PanelPause", "Prefabs",
         "guidePrefab", "", "PrefabsUiguidePrefab", "guidePrefabPanelPause"},
        {"Verezudi/Prefabs/other/guidePrefab/PanelPause.prefab", "PanelPause", "Prefabs",
         "guidePrefab", "", "PrefabsotherguidePrefab", "guidePrefabPanelPause1"},
        {"Verezudi/Sprite/icons/1-star@2x big.png", "1-star@2x big", "Sprite", "icons", "",
         "Spriteicons", "_1_star_2xbig"},
        {"Verezudi/TextAsset/base.txt", "base", "TextAsset", "TextAsset", "", "TextAsset",
         "TextAssetbase"},
        {"Verezudi/SpriteAtlas/Ui.spriteatlas", "Ui", "SpriteAtlas", "Ui", "Ui", "SpriteAtlasUi",
         "Ui"},
    };
    // Carries the constant names from row to row. The first PanelPause keeps its plain name, the
    // second gets its folder in front, and the third, whose prefixed name is also taken, gets a 1
    // at the end. Reordering the cases would change these results.
    std::vector<std::string> taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The file is really written, since the builder turns down a path that does not exist, as
        // the end of this test shows.
        std::string file = root.Put(c.file, "x");
        ResourceItemInfo info(file, taken, root.path());
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.AssetBundleName, c.bundle);
        EXPECT_EQ(info.atlas, c.atlas);
        EXPECT_EQ(info.AddressablePath, c.addressable);
        EXPECT_EQ(info.DataAssetPath, std::string("AbIndex/") + c.addressable);
        EXPECT_EQ(info.ResourceId, c.constant);
        // The builder adds its chosen constant to the shared list itself; callers just pass the
        // list on.
        EXPECT_EQ(taken.back(), c.constant);
    }

    const size_t before = taken.size();
    // One path has no file behind it and the other lies directly in the root without a kind
    // folder. Both must leave the fields empty and use up no constant name.
    for (const std::string& missing :
         {root / "Verezudi/Prefabs/none.prefab", root.Put("top.txt", "x")}) {
        ResourceItemInfo info(missing, taken, root.path());
        EXPECT_EQ(info.id, "");
        EXPECT_EQ(info.DataAssetPath, "");
    }
    EXPECT_EQ(taken.size(), before);
}

}  // namespace

namespace {

TEST(ResolveResourcesFolderTxtTest, ItemNamesAreSplitOnceAndCopied) {
    ResolveResourcesFolderTxt line(StringMap{{"id", "Verezudi_Prefabs_Ui"}, {"ItemName", "a,,b"}});
    // Splitting keeps empty parts, so "a,,b" has three items. The result is a copy: the push_back
    // below must not reach the list held by the object.
    std::vector<std::string> first = line.ItemName();
    EXPECT_EQ(first, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(line.isitemName);
    first.push_back("changed");
    line.info.Set("ItemName", "x");  // split already done
    EXPECT_EQ(line.ItemName(), (std::vector<std::string>{"a", "", "b"}));

    ResolveResourcesFolderTxt none(StringMap{{"id", "Verezudi_Font"}});
    EXPECT_TRUE(none.ItemName().empty());
    none.info.Set("ItemName", "late");
    EXPECT_TRUE(none.ItemName().empty());  // the flag was set on the first read
}

}  // namespace
