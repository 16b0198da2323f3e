// LoadManager: ids looked up in the resource index, loaded once per kind, shared or fresh.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Paths.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "framework/ResourcesAutoRelease.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using Json = nlohmann::ordered_json;

struct FakeClip {
    std::string reference;
};

struct DemoConfig {
    int speed = 0;
};

// Refuses JSON that is not an object, lacks "speed", or holds it as a string or a fraction, and
// leaves config untouched in those cases. The checks must come before the read, because operator[]
// on a const object has no defined result for a missing key and get<int>() throws on a string.
// {"speed": 3} gives speed 3.
bool FromJson(const Json& json, DemoConfig& config) {
    if (!json.is_object() || !json.contains("speed") || !json["speed"].is_number_integer())
        return false;
    config.speed = json["speed"].get<int>();
    return true;
}

// Builds one row of the resource index. index must start with the eight characters "AbIndex/",
// because substr(8) cuts them off to form AddressablePath: "AbIndex/TextAsset" becomes
// "TextAsset". A string shorter than eight characters would make substr throw. The bundle name is
// the same "x" in each row, so a test can tell whether a value came from it.
Json Row(const std::string& id, const std::string& type, const std::string& index,
         const std::string& atlas = "") {
    return {{"id", id},       {"type", type},           {"AssetBundleName", "x"},
            {"atlas", atlas}, {"DataAssetPath", index}, {"AddressablePath", index.substr(8)}};
}

// Clears what the loader and the engine asset caches keep between runs.
void ForgetLoadedAssets() {
    ResourceInfo::ListDic.clear();
    // Reset together with ListDic: the flag turns true once the index has been read, so leaving it
    // set beside an emptied ListDic would describe an index that is no longer there.
    ResourceInfo::isReslove = false;
    ResourceLoadType::m_type = LoadMode::Resources;
    ResourceLoadType::isReady = false;
    ResourceLoadType::Instance = nullptr;
    ResourcesAutoRelease::m_dicInfo.clear();
    // Removes the resolver that EachKindLoadsThroughItsGetter installs.
    // FailedLoadsLeaveTheSlotEmptyWithOneLogLine depends on there being none when it loads "walk".
    ResourceAnimationClip::SetResolver(nullptr);
    engine::DataAssets::Clear();
    engine::AudioClips::Clear();
    engine::Sprites::Clear();
}

class LoadManagerTest : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Many tests count log lines, so logging is switched on here whatever the build's default
        // is. TearDown puts the default back.
        MyDebug::SetEnabled(true);
        // Points the engine at this test's own folder, so the "resources/..." files written below
        // are the ones the loader finds.
        engine::Paths::SetAssetsDir(folder_.path());
        ForgetLoadedAssets();

        // Index entries refer to templates by these registered names, not by the name of the
        // object they create: "TestPanelA" builds an object called "PanelA". "NoSuchTemplate",
        // used in the PrefabsUi index, is deliberately not registered.
        engine::Templates::Register("TestPanelA", [](engine::Transform* parent) {
            return engine::GameObject::Create("PanelA", parent);
        });
        engine::Templates::Register("TestModelA", [](engine::Transform* parent) {
            return engine::GameObject::Create("ModelA", parent);
        });

        auto texture = engine::Texture::Create(4, 4);
        // The atlas "ui" holds "btn" and "bar" but no sprite called "ui". That lets a test tell
        // the atlas id apart from the names of the sprites inside it.
        auto ui = engine::SpriteAtlas::Create("ui");
        for (const char* name : {"btn", "bar"}) {
            auto sprite = engine::Sprite::Create(texture);
            sprite->name = name;
            ui->Add(sprite);
        }
        engine::Sprites::Register(ui);
        auto icons = engine::SpriteAtlas::Create("icons");
        auto icon = engine::Sprite::Create(texture);
        icon->name = "icon";
        icons->Add(icon);
        engine::Sprites::Register(icons);

        // The 64 samples are what the "click" case checks after loading, so the two numbers must
        // change together.
        const std::vector<std::int16_t> samples(64, 0);
        const std::vector<std::uint8_t> wav = engine::AudioClip::EncodeWav16(samples, 1, 8000);
        Put("resources/sounds/click.wav", std::string(wav.begin(), wav.end()));
        // The bytes need not be a real font, because the font test checks the returned path and
        // not the content.
        Put("resources/fonts/demo.ttf", "not really a font");
        Put("resources/texts/level1.txt", "level one");
        Put("resources/texts/old.txt", "old");
        Put("resources/texts/new.txt", "new");
        Put("resources/config/ConfigDemo.json", R"({"speed": 3})");

        // Besides one usable row for each loadable kind, the table holds rows that break at
        // different stages. "wrongClass" is a Sprite row that points at a text index, "notInIndex"
        // is absent from the ids of its index, "noFile" is listed there but its text file does not
        // exist, and "noIndexFile" names an index file that is not written. "orphan" names an
        // atlas that has no row. Fixing one of these rows would take away the failure its test
        // relies on.
        rows_ = {
            Row("PanelA", "Prefabs", "AbIndex/PrefabsUi"),
            Row("VariantA", "PrefabsVariant", "AbIndex/PrefabsUi"),
            Row("ModelA", "FBX", "AbIndex/FBX"),
            Row("unregisteredTemplate", "Prefabs", "AbIndex/PrefabsUi"),
            Row("icon", "Sprite", "AbIndex/Sprite"),
            Row("ui", "SpriteAtlas", "AbIndex/SpriteAtlasui", "ui"),
            Row("btn", "SpriteAtlas", "AbIndex/SpriteAtlasui", "ui"),
            Row("orphan", "SpriteAtlas", "AbIndex/SpriteAtlasnowhere", "nowhere"),
            Row("level1", "TextAsset", "AbIndex/TextAsset"),
            Row("dup", "TextAsset", "AbIndex/TextAssetGone"),
            Row("ConfigDemo", "DataAsset", "AbIndex/DataAssetConfig"),
            Row("grey", "Materials", "AbIndex/Materials"),
            Row("walk", "AnimationClip", "AbIndex/AnimationClip"),
            Row("click", "AudioClip", "AbIndex/AudioClip"),
            Row("demoFont", "Font", "AbIndex/Font"),
            Row("tree", "BehaviourTree", "AbIndex/BehaviourTree"),
            Row("skel", "SkeletonAsset", "AbIndex/SkeletonAsset"),
            Row("shader", "Shader", "AbIndex/Shader"),
            Row("wrongClass", "Sprite", "AbIndex/TextAsset"),
            Row("notInIndex", "TextAsset", "AbIndex/TextAsset"),
            Row("noFile", "TextAsset", "AbIndex/TextAsset"),
            Row("noIndexFile", "TextAsset", "AbIndex/Nowhere"),
            // A later row of the same id replaces the earlier one.
            Row("dup", "TextAsset", "AbIndex/TextAsset"),
        };
        // Must follow the assignment of rows_, since it writes whatever the table holds at that
        // moment.
        WriteIndex();
        // VariantA shares PanelA's template, so loading it gives an object named "PanelA". Its
        // test case therefore checks for a non-null result and not for a name.
        PutIndex("PrefabsUi", "prefabs", {"PanelA", "VariantA", "unregisteredTemplate"},
                 {"TestPanelA", "TestPanelA", "NoSuchTemplate"});
        PutIndex("FBX", "fbx", {"ModelA"}, {"TestModelA"});
        PutIndex("Sprite", "images", {"icon"}, {"icon"});
        PutIndex("SpriteAtlasui", "spriteAtlas", {"ui"}, {"ui"});
        // An id twice: the later position wins.
        PutIndex("TextAsset", "textAsset", {"level1", "dup", "dup", "noFile"},
                 {"texts/level1", "texts/old", "texts/new", "texts/missing"});
        PutIndex("DataAssetConfig", "dataAsset", {"ConfigDemo"}, {"config/ConfigDemo"});
        PutIndex("Materials", "material", {"grey"}, {"Grey"});
        PutIndex("AnimationClip", "animationClip", {"walk"}, {"anim/walk"});
        PutIndex("AudioClip", "audioClip", {"click"}, {"click"});
        PutIndex("Font", "font", {"demoFont"}, {"fonts/demo.ttf"});
        // These two indexes have ids but no list of objects, which is enough because the tests
        // expect these kinds not to be loaded.
        Put("resources/AbIndex/BehaviourTree.json", R"({"ids": ["tree"]})");
        Put("resources/AbIndex/SkeletonAsset.json", R"({"ids": ["skel"]})");
    }

    // Undoes SetUp in reverse: caches and static state first, then the path and the log switch,
    // and the engine fixture last. folder_ is a member, so it still exists while this runs.
    void TearDown() override {
        ForgetLoadedAssets();
        engine::Paths::SetAssetsDir("");
        MyDebug::ResetToBuildDefault();
        EngineFixture::TearDown();
    }

    void Put(const std::string& name, const std::string& bytes) { folder_.Put(name, bytes); }

    // Writes the whole table under the "m_sheet1" key and replaces the file that is there.
    // MissingIndexIsTriedAgainForEachNewId uses this to repair an index it broke.
    void WriteIndex() { Put("resources/Resource.json", Json{{"m_sheet1", rows_}}.dump(2)); }

    // ids and objects are parallel lists: the id at position n belongs to the object at position
    // n. listMember is the key of the object list and differs by kind, such as "images" for
    // sprites. The lists may differ in length, which one test uses to get an id without an object.
    void PutIndex(const std::string& name, const std::string& listMember,
                  const std::vector<std::string>& ids, const std::vector<std::string>& objects) {
        Put("resources/AbIndex/" + name + ".json",
            Json{{"name", "AbIndex/" + name}, {"ids", ids}, {listMember, objects}}.dump(2));
    }

    // Log lines that contain `fragment`.
    int Count(const std::string& fragment) const {
        // Counts over the lines logged so far in the test, so a second failure of the same id
        // raises the result from 1 to 2. Both LogLines() calls have to refer to the same
        // container, or the iterator pair would be invalid.
        return static_cast<int>(std::count_if(
            LogLines().begin(), LogLines().end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }

    // Answers false when no manager is alive, and looks the id up without adding it, so a check
    // does not change what it measures.
    static bool Registered(std::string_view id) {
        LoadManager* loader = LoadManager::LiveInstance();
        return loader && loader->datas.contains(id);
    }

    engine_test::TestFolder folder_;
    // Kept after SetUp because WriteIndex can be called again and
    // AddAllAssetRegistersTheIndexAsItStands walks the rows.
    std::vector<Json> rows_;
};

TEST_F(LoadManagerTest, EachKindLoadsThroughItsGetter) {
    // The resolver receives the reference from the index, here "anim/walk", and returns a
    // shared_ptr<FakeClip> inside a std::any. The held type matters: the "walk" case gets its clip
    // when it asks for FakeClip and an empty result when it asks for DemoConfig.
    ResourceAnimationClip::SetResolver([](std::string_view reference) {
        return std::any(std::make_shared<FakeClip>(FakeClip{std::string(reference)}));
    });
    struct Case {
        const char* id;
        std::function<bool()> loaded;
    };
    const std::vector<Case> cases = {
        {"PanelA",
         [] {
             engine::GameObject* go = LoadManager::Load("PanelA");
             return go && go->name() == "PanelA";
         }},
        {"VariantA", [] { return LoadManager::Load("VariantA") != nullptr; }},
        {"ModelA",
         [] {
             engine::GameObject* go = LoadManager::Load("ModelA");
             return go && go->name() == "ModelA";
         }},
        {"icon",
         [] {
             engine::SpritePtr sprite = LoadManager::LoadSprite("icon");
             return sprite && sprite->name == "icon";
         }},
        {"level1", [] { return LoadManager::LoadString("level1") == "level one"; }},
        {"ConfigDemo",
         [] {
             // The same id is read twice, once converted through FromJson and once as the raw
             // asset, so both forms must be available from one entry.
             auto config = LoadManager::LoadDataAsset<DemoConfig>("ConfigDemo");
             DataAssetPtr raw = LoadManager::LoadDataAsset("ConfigDemo");
             return config && config->speed == 3 && raw && raw->Json() &&
                    (*raw->Json())["speed"] == 3;
         }},
        {"grey",
         [] {
             engine::MaterialPtr material = LoadManager::LoadMaterial("grey");
             return material && material->grey();
         }},
        {"walk",
         [] {
             auto clip = LoadManager::LoadAnimationClip<FakeClip>("walk");
             return clip && clip->reference == "anim/walk" &&
                    !LoadManager::LoadAnimationClip<DemoConfig>("walk");
         }},
        {"click",
         [] {
             auto clip = LoadManager::LoadAudioClip("click");
             return clip && clip->samples() == 64;
         }},
        {"demoFont",
         [] {
             std::string font = LoadManager::LoadFont("demoFont");
             return font.ends_with("/fonts/demo.ttf");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(c.loaded());
        EXPECT_TRUE(Registered(c.id));
        // A getter could return a value and still log a failure, so the log is checked as well as
        // the result.
        EXPECT_EQ(Count(std::string("加载 id = ") + c.id + " 失败"), 0);
    }
}

TEST_F(LoadManagerTest, TemplatesGiveFreshInstancesOtherObjectsAreShared) {
    // A template is instantiated for each call, so callers own separate objects. The other kinds
    // checked below hand out one shared object, and a change made through one pointer is seen by
    // the other holders.
    engine::GameObject* a = LoadManager::Load("PanelA");
    engine::GameObject* b = LoadManager::Load("PanelA");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Both loads must give something: two empty answers would compare equal too.
    engine::SpritePtr sprite = LoadManager::LoadSprite("icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(LoadManager::LoadSprite("icon"), sprite);
    auto clip = LoadManager::LoadAudioClip("click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(LoadManager::LoadAudioClip("click"), clip);
    DataAssetPtr data = LoadManager::LoadDataAsset("ConfigDemo");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LoadManager::LoadDataAsset("ConfigDemo"), data);
}

TEST_F(LoadManagerTest, EachIdIsLoadedOnceUntilRemoved) {
    EXPECT_EQ(LoadManager::LoadString("level1"), "level one");
    // The entry answers from now on, even when the file changes or goes.
    Put("resources/texts/level1.txt", "changed");
    // Emptying the index as well as changing the text shows that neither file is consulted again
    // while the entry exists.
    Put("resources/AbIndex/TextAsset.json", "{}");
    EXPECT_EQ(LoadManager::LoadString("level1"), "level one");

    // A missing id is looked up once, and again after Remove.
    EXPECT_EQ(LoadManager::LoadString("nope"), "");
    // Getters of other kinds find the entry left by LoadString, so three calls for "nope" add up
    // to one log line.
    EXPECT_EQ(LoadManager::Load("nope"), nullptr);
    EXPECT_EQ(LoadManager::LoadSprite("nope"), nullptr);
    EXPECT_EQ(Count("加载 id = nope 失败"), 1);
    EXPECT_TRUE(Registered("nope"));
    // An id without a row still gets an entry, with an empty id and kind None. The empty id is
    // what separates it from a row of an unsupported type, such as "shader", which keeps its own
    // id.
    EXPECT_EQ(LoadManager::Static_GetVoByName("nope")->id, "");
    EXPECT_EQ(LoadManager::Static_GetVoByName("nope")->resourceType, ResourceType::None);
    LoadManager::Remove("nope");
    EXPECT_FALSE(Registered("nope"));
    EXPECT_EQ(LoadManager::LoadString("nope"), "");
    EXPECT_EQ(Count("加载 id = nope 失败"), 2);
}

TEST_F(LoadManagerTest, FailedLoadsLeaveTheSlotEmptyWithOneLogLine) {
    struct Case {
        const char* id;
        std::function<bool()> empty;
    };
    const std::vector<Case> cases = {
        {"unregisteredTemplate",
         [] { return LoadManager::Load("unregisteredTemplate") == nullptr; }},
        {"wrongClass", [] { return LoadManager::LoadSprite("wrongClass") == nullptr; }},
        {"notInIndex", [] { return LoadManager::LoadString("notInIndex").empty(); }},
        {"noFile", [] { return LoadManager::LoadString("noFile").empty(); }},
        {"noIndexFile", [] { return LoadManager::LoadString("noIndexFile").empty(); }},
        // No animation-clip loader is registered.
        {"walk", [] { return !LoadManager::LoadAnimationClip("walk").has_value(); }},
    };
    // Each getter runs twice but the failure is expected in the log once. A count of 2 would mean
    // that the failed load had been repeated instead of being answered from the entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(c.empty());
        EXPECT_TRUE(c.empty());  // answered from the entry
        EXPECT_TRUE(Registered(c.id));
        EXPECT_EQ(Count(std::string("加载 id = ") + c.id + " 失败"), 1);
    }
}

TEST_F(LoadManagerTest, KindsThatAreNotLoadedAndGettersOfAnotherKind) {
    // Unlike a missing id, a row of a kind that is not loaded gives empty results without a
    // failure line.
    for (const char* id : {"tree", "skel", "shader"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LoadManager::Load(id), nullptr);
        EXPECT_EQ(LoadManager::LoadString(id), "");
        EXPECT_EQ(Count(std::string("加载 id = ") + id + " 失败"), 0);
    }
    EXPECT_EQ(LoadManager::Static_GetVoByName("tree")->resourceType, ResourceType::BehaviourTree);
    // "shader" has a row, but its type string maps to no known kind. The entry therefore has kind
    // None and still carries the row's id.
    EXPECT_EQ(LoadManager::Static_GetVoByName("shader")->resourceType, ResourceType::None);
    EXPECT_EQ(LoadManager::Static_GetVoByName("shader")->id, "shader");

    // Asking for an entry through a getter of another kind gives that getter's empty value, a null
    // pointer or an empty string, and does not convert the asset.
    EXPECT_EQ(LoadManager::Load("icon"), nullptr);
    EXPECT_EQ(LoadManager::LoadSprite("level1"), nullptr);
    EXPECT_EQ(LoadManager::LoadString("icon"), "");
    EXPECT_EQ(LoadManager::LoadAudioClip("grey"), nullptr);
    EXPECT_EQ(LoadManager::LoadDataAsset<DemoConfig>("level1"), nullptr);
}

TEST_F(LoadManagerTest, TheEmptyIdRegistersNothing) {
    EXPECT_EQ(LoadManager::Load(""), nullptr);
    EXPECT_EQ(LoadManager::LoadString(""), "");
    EXPECT_EQ(LoadManager::LoadSprite(""), nullptr);
    // Add is tried too, because it is a separate way into the table from the getters above.
    LoadManager::Add("");
    EXPECT_TRUE(LoadManager::Instance()->datas.empty());
}

TEST_F(LoadManagerTest, SpritesPackedInAnAtlasRegisterTheAtlasToo) {
    // The row of "btn" names the atlas "ui", so the sprite is fetched through that atlas and both
    // ids end up registered. Removing "btn" alone would leave the entry for "ui" to be removed
    // separately.
    engine::SpritePtr btn = LoadManager::LoadSprite("btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->name, "btn");
    EXPECT_TRUE(Registered("btn"));
    EXPECT_TRUE(Registered("ui"));
    EXPECT_EQ(LoadManager::LoadSpriteAtlas("ui", "bar")->name, "bar");
    EXPECT_EQ(LoadManager::LoadSpriteAtlas("ui", "nothing"), nullptr);
    // The atlas id itself names no sprite of that name.
    EXPECT_EQ(LoadManager::LoadSprite("ui"), nullptr);
    // A packed sprite whose atlas has no row.
    EXPECT_EQ(LoadManager::LoadSprite("orphan"), nullptr);
    // The failure is recorded under the atlas id, not the sprite's: "nowhere" gets an empty entry
    // and the log line names it.
    EXPECT_TRUE(Registered("nowhere"));
    EXPECT_EQ(Count("加载 id = nowhere 失败"), 1);
}

TEST_F(LoadManagerTest, AddAllAssetRegistersTheIndexAsItStands) {
    // With nothing loaded yet ListDic is empty, and AddAllAsset does not read the index itself.
    // The LoadString call below is what fills it before the second attempt.
    LoadManager::AddAllAsset();
    EXPECT_TRUE(LoadManager::Instance()->datas.empty());

    LoadManager::LoadString("level1");
    LoadManager::AddAllAsset();
    for (const Json& row : rows_) EXPECT_TRUE(Registered(row["id"].get<std::string>()));
    // Compared with ListDic and not with rows_, because rows_ holds "dup" twice: 23 rows give 22
    // ids.
    EXPECT_EQ(LoadManager::Instance()->datas.size(), ResourceInfo::ListDic.size());
}

TEST_F(LoadManagerTest, LaterRowsAndLaterIndexPositionsWin) {
    // Two rules decide this result. The later row sends "dup" to AbIndex/TextAsset instead of
    // AbIndex/TextAssetGone, and in that index position 2 (texts/new) beats position 1
    // (texts/old), which gives "new".
    EXPECT_EQ(LoadManager::LoadString("dup"), "new");
    std::shared_ptr<const ResourceInfo> row = ResourceInfo::GetId("dup");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->DataAssetPath, "AbIndex/TextAsset");
    // A replaced row keeps its first place in the index order.
    const std::vector<std::string>& ids = ResourceInfo::ListDic.Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "dup"), 1);
    // The first "dup" row stands just before ConfigDemo and the replacing one is last in the
    // table. Had the id moved to the end on replacement, this comparison would fail.
    EXPECT_LT(std::find(ids.begin(), ids.end(), "dup") - ids.begin(),
              std::find(ids.begin(), ids.end(), "ConfigDemo") - ids.begin());
}

TEST_F(LoadManagerTest, EntriesKeepTheirRowFields) {
    std::shared_ptr<LoadVo> vo = LoadManager::Static_GetVoByName("btn");
    EXPECT_FALSE(Registered("btn"));  // built, not kept
    EXPECT_EQ(vo->id, "btn");
    EXPECT_EQ(vo->type, "SpriteAtlas");
    EXPECT_EQ(vo->resourceType, ResourceType::SpriteAtlas);
    EXPECT_EQ(vo->atlas, "ui");
    EXPECT_EQ(vo->DataAssetPath, "AbIndex/SpriteAtlasui");
    // The value does not come from the row's AssetBundleName, which is "x". It equals the
    // lower-case form of the path after "AbIndex/".
    EXPECT_EQ(vo->assetBundleName, "spriteatlasui");
    EXPECT_EQ(vo->GetSpriteAtlas("btn"), nullptr);  // not loaded

    LoadManager::Add("btn");
    // Pointer equality matters here: once an id is registered, the lookup returns the stored entry
    // itself and no longer builds a separate one.
    EXPECT_EQ(LoadManager::Static_GetVoByName("btn"), LoadManager::Instance()->datas.at("btn"));
}

TEST_F(LoadManagerTest, MissingIndexIsTriedAgainForEachNewId) {
    folder_.Put("resources/Resource.json", "{ broken");
    EXPECT_EQ(LoadManager::LoadString("level1"), "");
    EXPECT_EQ(Count("加载 id = level1 失败"), 1);
    // The flag stays false after a failed read, and this is what lets a later id try the index
    // again.
    EXPECT_FALSE(ResourceInfo::isReslove);
    WriteIndex();
    // The file has been rewritten, but the engine's asset cache is separate state, so it is
    // cleared too before the next read.
    engine::DataAssets::Clear();
    EXPECT_EQ(LoadManager::LoadString("level1"), "");  // still the registered empty entry
    // "dup" has no entry yet, so asking for it reads the repaired index. "level1" would need a
    // Remove first to recover.
    EXPECT_EQ(LoadManager::LoadString("dup"), "new");
    EXPECT_TRUE(ResourceInfo::isReslove);
}

TEST_F(LoadManagerTest, GroupsRemoveTheirIds) {
    // Loads through a group and records the id under it. Loading "PanelA" twice gives two
    // instances but one record, and the list keeps the order of first loading, as the comparison
    // below shows.
    engine::GameObject* first = LoadManager::LoadGroup("PanelA", LoadGroupType::LoginModule);
    engine::GameObject* second = LoadManager::LoadGroup("PanelA", LoadGroupType::LoginModule);
    EXPECT_TRUE(first && second && first != second);
    LoadManager::LoadGroup("icon", LoadGroupType::LoginModule);
    EXPECT_EQ(LoadManager::Instance()->removeModule.at(LoadGroupType::LoginModule),
              (std::vector<std::string>{"PanelA", "icon"}));

    // Registered outside the group, so it must survive the group's removal.
    LoadManager::Add("level1");
    LoadManager::RemoveGroup(LoadGroupType::LoginModule);
    EXPECT_FALSE(Registered("PanelA"));
    EXPECT_FALSE(Registered("icon"));
    EXPECT_TRUE(Registered("level1"));
    EXPECT_FALSE(LoadManager::Instance()->removeModule.contains(LoadGroupType::LoginModule));
    EXPECT_TRUE(first->IsAlive());                         // instances stay
    LoadManager::RemoveGroup(LoadGroupType::LoginModule);  // no list: nothing
    EXPECT_TRUE(Registered("level1"));
}

TEST_F(LoadManagerTest, AutoReleaseRemovesTheEntryWithTheLastMarkedObject) {
    // Creates the entry but counts nothing. The count comes from the marks set below, so a loaded
    // object without a mark does not keep the entry alive.
    LoadManager::Load("PanelA");
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    engine::GameObject* unmarked = engine::GameObject::Create("c");
    a->AddComponent<ResourcesAutoReleaseMark>()->SetMark("PanelA");
    b->AddComponent<ResourcesAutoReleaseMark>()->SetMark("PanelA");
    // This component gets no SetMark call, so neither creating nor destroying it may change the
    // count for "PanelA".
    unmarked->AddComponent<ResourcesAutoReleaseMark>();
    EXPECT_EQ(ResourcesAutoRelease::m_dicInfo.at("PanelA"), 2);

    engine::Object::DestroyImmediate(unmarked);
    EXPECT_EQ(ResourcesAutoRelease::m_dicInfo.at("PanelA"), 2);
    // Destroy takes effect with the next Step, so the count is read after it. DestroyImmediate
    // needs no step.
    engine::Object::Destroy(a);
    Step();
    EXPECT_EQ(ResourcesAutoRelease::m_dicInfo.at("PanelA"), 1);
    EXPECT_TRUE(Registered("PanelA"));
    // The last mark takes the count from 1 to 0, which drops both the counter and the manager's
    // entry.
    engine::Object::DestroyImmediate(b);
    EXPECT_FALSE(ResourcesAutoRelease::m_dicInfo.contains("PanelA"));
    EXPECT_FALSE(Registered("PanelA"));

    // Removing an id that was not counted must not create a negative counter, and an empty id must
    // not create a counter at all.
    ResourcesAutoRelease::Static_RemoveGameObject("never counted");
    ResourcesAutoRelease::Static_AddGameObject("");
    EXPECT_TRUE(ResourcesAutoRelease::m_dicInfo.empty());
}

TEST_F(LoadManagerTest, AddressableModeReadsTheAddressableIndex) {
    ResourceLoadType::m_type = LoadMode::Addressable;
    EXPECT_EQ(LoadManager::LoadString("level1"), "");  // nothing filled the index yet
    EXPECT_EQ(Count("协程热更新资源    =    level1"), 1);
    EXPECT_EQ(Count("加载 id = level1 失败"), 1);

    auto bundled = std::make_shared<ResourceTextAsset>();
    bundled->name = "bundle TextAsset";
    // ids and textAsset are paired by position, as in the index files.
    bundled->ids = {"dup"};
    auto text = std::make_shared<TextAsset>();
    text->name = "dup";
    text->content = "from a bundle";
    bundled->textAsset = {text};
    // The key is the row's AddressablePath, "TextAsset", without the "AbIndex/" prefix. The check
    // uses "dup" because "level1" already has an empty entry from the failed load above.
    LoadManager::SetAddressableIndex("TextAsset", bundled);
    EXPECT_EQ(LoadManager::LoadString("dup"), "from a bundle");

    // An index of another class under the key is a failure.
    LoadManager::SetAddressableIndex("Sprite", bundled);
    EXPECT_EQ(LoadManager::LoadSprite("icon"), nullptr);
    EXPECT_EQ(Count("加载 id = icon 失败"), 1);
}

TEST_F(LoadManagerTest, PositionsWithoutAnObjectAreReportedWhenTheMapIsBuilt) {
    // Three ids against two objects give two different gaps: "gone" names a sprite that does not
    // exist, and "short" lies past the end of the list. Loading "icon" alone is enough to report
    // both, since the map is built for the whole index.
    PutIndex("Sprite", "images", {"icon", "gone", "short"}, {"icon", "no-such-sprite"});
    EXPECT_NE(LoadManager::LoadSprite("icon"), nullptr);
    EXPECT_EQ(Count("id = gone  index = 1  asset = AbIndex/Sprite"), 1);
    EXPECT_EQ(Count("id = short  index = 2  asset = AbIndex/Sprite"), 1);
    EXPECT_EQ(Count("Index 'AbIndex/Sprite': no sprite 'no-such-sprite'"), 1);
}

TEST_F(LoadManagerTest, FolderCallbacksRunWhenARegisteredIdIsReported) {
    int calls = 0;
    // The parts of the list are joined into one key, so {"Verezudi_", "Prefabs"} and
    // {"Verezudi_Prefabs"} land in the same slot. The null callback is stored as well, which makes
    // three.
    LoadManager::AddFolderCallBack([&] { ++calls; }, {"Verezudi_", "Prefabs"});
    LoadManager::AddFolderCallBack([&] { calls += 10; }, {"Verezudi_Prefabs"});
    LoadManager::AddFolderCallBack(nullptr, {"Verezudi_Prefabs"});
    ASSERT_EQ(LoadManager::Instance()->_loadCompletes.at("Verezudi_Prefabs").size(), 3u);

    LoadManager::Add("PanelA", "Verezudi_Prefabs");  // first registration: not reported
    EXPECT_EQ(calls, 0);
    LoadManager::Add("PanelA", "Verezudi_Prefabs");
    // Both callbacks ran once, 1 + 10 = 11, and the null one was passed over. The list is dropped
    // after the run, so a further Add leaves the total at 11.
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(LoadManager::Instance()->_loadCompletes.contains("Verezudi_Prefabs"));
    LoadManager::Add("PanelA", "Verezudi_Prefabs");
    EXPECT_EQ(calls, 11);
}

TEST_F(LoadManagerTest, LoadSettingsAreReadOnce) {
    EXPECT_EQ(ResourceLoadType::i(), nullptr);  // the test folder has none
    EXPECT_TRUE(ResourceLoadType::isReady);
    Put("resources/ResourceLoadType.json", R"({"AndroidURL": "http://a/", "IOSURL": "http://i/"})");
    // The file exists now, but the earlier miss has set isReady, so the null answer is kept.
    // Clearing the flag by hand is what makes the next call read the file.
    EXPECT_EQ(ResourceLoadType::i(), nullptr);

    ResourceLoadType::isReady = false;
    std::shared_ptr<const ResourceLoadType> settings = ResourceLoadType::i();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->AndroidURL, "http://a/");
    EXPECT_EQ(settings->IOSURL, "http://i/");
    EXPECT_EQ(ResourceLoadType::i(), settings);
}

}  // namespace
