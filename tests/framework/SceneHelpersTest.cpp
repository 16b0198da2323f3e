/*
 * Exercises CommonFunction and its near twin Commonfun, the static helpers for instancing,
 * cloning, finding, pooling and destroying scene objects and for setting UI widgets. The base
 * fixture registers small templates and index tables, so names given to the helpers resolve
 * through the resource loader to known objects. Two derived fixtures add an object tree and a set
 * of widgets, and each SetUp runs its base first because the later steps build on it. Markers
 * serve as the component to look for and count activations. Deferred destruction becomes visible
 * once Step has run, while DestroyImmediate takes effect at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/AddressableBase.h"
#include "framework/CommonFunction.h"
#include "framework/Commonfun.h"
#include "framework/LoadManager.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "tests/framework/AddressableFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Counts its own activations, so a test can tell not just whether an object ended up active but
// how often it was switched on the way. It also serves as the component type for the typed
// lookups.
class Marker : public engine::Component {
  public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// Compares component by component with a tolerance, because positions and angles that pass through
// a parent change or a rotation need not come back bit for bit. Angles are compared as plain
// numbers, so 360 and 0 would count as different.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// An empty Ref becomes "<gone>" instead of being skipped, so a dead entry shows up in the
// comparison at its own place in the list.
std::vector<std::string> Names(const std::vector<Ref<GameObject>>& list) {
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item ? item->name() : "<gone>");
    return names;
}

// Same idea for components: a component is identified by the name of the object that carries it,
// which lets one expected list of strings state both the hits and their order.
template <class T>
std::vector<std::string> OwnerNames(const std::vector<Ref<T>>& list) {
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item ? item->gameObject()->name() : "<gone>");
    return names;
}

// Serves test templates, sprites and materials through the resource loader, the way asset
// bundles hand their indexes to it.
class CommonFunctionScene : public testing_support::AddressableFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, since the index calls below use what it provides.
        AddressableFixture::SetUp();
        RegisterTemplates();

        // A template name must appear both here and in RegisterTemplates: registration supplies
        // the builder, and this index makes the name loadable.
        IndexPrefabs("TestPrefabs", {"TplPlain", "TplInactive", "TplDeep", "TplNoMarker"});

        // Two separate sprites are made so that the tests can tell by pointer which of the two
        // names was resolved.
        sprite_ = engine::Sprite::Create(engine::Texture::Create(4, 4));
        otherSprite_ = engine::Sprite::Create(engine::Texture::Create(2, 2));
        IndexSprites("TestSprites", {"test_sprite", "other_sprite"}, {sprite_, otherSprite_});

        auto materials = std::make_shared<ResourceMaterials>();
        materials->name = "TestMaterials";
        // ids and material are parallel lists: position 0 pairs test_grey with the grey material,
        // position 1 pairs test_add with the additive one. Reordering one without the other swaps
        // the results the material tests expect.
        materials->ids = {"test_grey", "test_add"};
        materials->material = {engine::Material::Grey(), engine::Material::Additive()};
        // The row ties an asset name to the index called TestMaterials, so that string has to
        // match the key passed to SetAddressableIndex below.
        AddRow("test_grey", "Materials", "TestMaterials");
        AddRow("test_add", "Materials", "TestMaterials");
        LoadManager::SetAddressableIndex("TestMaterials", materials);
    }
    static void RegisterTemplates() {
        // Position, scale and rotation all differ from the defaults, so a helper that resets a
        // value can be told apart from one that leaves it. The root and A carry a Marker and B
        // does not.
        engine::Templates::Register("TplPlain", [](Transform* parent) {
            GameObject* go = GameObject::Create("Plain", parent);
            go->transform()->set_localPosition({1, 2, 3});
            go->transform()->set_localScale({2, 2, 2});
            go->transform()->set_localEulerAngles({0, 0, 30});
            go->AddComponent<Marker>();
            GameObject::Create("A", go->transform())->AddComponent<Marker>();
            GameObject::Create("B", go->transform());
            return go;
        });
        engine::Templates::Register("TplInactive", [](Transform* parent) {
            GameObject* go = GameObject::Create("Inactive", parent);
            // Deactivated before the Marker is added, so the Marker is never enabled while the
            // template is built and its enable count starts at 0. Swapping the two lines would
            // break the tests that count activations.
            go->SetActive(false);
            go->AddComponent<Marker>();
            return go;
        });
        engine::Templates::Register("TplDeep", [](Transform* parent) {
            GameObject* go = GameObject::Create("Deep", parent);
            // Off is created before On and so precedes it among the children. A search that
            // ignored the active flag would return Off's Marker first.
            GameObject* off = GameObject::Create("Off", go->transform());
            off->AddComponent<Marker>();
            off->SetActive(false);
            GameObject::Create("On", go->transform())->AddComponent<Marker>();
            return go;
        });
        engine::Templates::Register("TplNoMarker", [](Transform* parent) {
            return GameObject::Create("NoMarker", parent);
        });
    }

    // The position is in world space, and the new object has no parent, so its local position is
    // the same.
    static Transform* MakeParent(const std::string& name, Vector3 position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        return go->transform();
    }

    // Kept as members so that tests can compare an image's sprite with these very objects.
    engine::SpritePtr sprite_;
    engine::SpritePtr otherSprite_;
};

// ---------------------------------------------------------------------------- instancing

TEST_F(CommonFunctionScene, InstancePrefabPlacesUnderTheParent) {
    // The parent is shifted along x so that keeping the world placement and resetting the local
    // one give different numbers. With the template at (1, 2, 3), retained means local x = 1 - 10
    // = -9, while y and z stay 2 and 3.
    Transform* parent = MakeParent("Layer", {10, 0, 0});
    struct Case {
        bool isSale;
        bool isRetain;
        Vector3 localPosition;
        Vector3 localScale;
    };
    // isSale matters only in the first two rows, where it picks the reset scale: 1 when false, 0
    // when true. With isRetain set, the template's scale of 2 stays whichever way isSale is given.
    const Case cases[] = {
        {false, false, {0, 0, 0}, {1, 1, 1}},
        {true, false, {0, 0, 0}, {0, 0, 0}},
        // Retained: the template's world placement is kept under the new parent.
        {false, true, {-9, 2, 3}, {2, 2, 2}},
        {true, true, {-9, 2, 3}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        GameObject* go = CommonFunction::InstancePrefab("TplPlain", parent, c.isSale, c.isRetain);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->transform()->parent(), parent);
        ExpectNear(go->transform()->localPosition(), c.localPosition);
        ExpectNear(go->transform()->localScale(), c.localScale);
        // The rotation follows isRetain too: 30 degrees about z survives when retained and is
        // zeroed otherwise. The parent is neither turned nor scaled, so local and world rotation
        // agree here.
        ExpectNear(go->transform()->localEulerAngles(), c.isRetain ? Vector3{0, 0, 30} : Vector3{});
    }
    // The newer class has no retain form: under a parent the copy is always reset.
    GameObject* go = Commonfun::InstancePrefab("TplPlain", parent, true);
    ExpectNear(go->transform()->localPosition(), {0, 0, 0});
    ExpectNear(go->transform()->localScale(), {0, 0, 0});
}

// With no parent there is nothing to reset against, so even isSale = true leaves the scale at 2
// instead of setting it to 0.
TEST_F(CommonFunctionScene, InstancePrefabWithoutParentKeepsTheTemplatePlacement) {
    GameObject* go = CommonFunction::InstancePrefab("TplPlain", nullptr, true);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), nullptr);
    ExpectNear(go->transform()->localPosition(), {1, 2, 3});
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
    ASSERT_NE(go->GetComponent<Marker>(), nullptr);
    EXPECT_NE(go->transform()->Find("A"), nullptr);
}

// The untyped form does not switch the copy on. The Marker's count stays 0, which also rules out a
// brief activation during reparenting.
TEST_F(CommonFunctionScene, InstancePrefabKeepsTheTemplateActiveFlag) {
    GameObject* go = CommonFunction::InstancePrefab("TplInactive", MakeParent("P", {}));
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(go->GetComponent<Marker>()->enables, 0);
}

// An unknown name yields null from each form tried here, and the child count at the end shows that
// no half-built object was left under the parent.
TEST_F(CommonFunctionScene, UnknownNamesGiveNothing) {
    Transform* parent = MakeParent("P", {});
    EXPECT_EQ(CommonFunction::InstancePrefab("NoSuchThing", parent), nullptr);
    EXPECT_EQ(Commonfun::InstancePrefab("NoSuchThing", parent), nullptr);
    EXPECT_EQ(CommonFunction::InstancePrefab<Marker>("NoSuchThing", parent), nullptr);
    EXPECT_EQ(CommonFunction::InstancePrefabOriginal("NoSuchThing", parent), nullptr);
    // Starts as true so that the false below proves the call wrote the flag even though it
    // returned nothing.
    bool cached = true;
    EXPECT_EQ(CommonFunction::InstancePrefabCache<Marker>("NoSuchThing", parent, cached), nullptr);
    EXPECT_FALSE(cached);
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(CommonFunctionScene, TypedInstancePrefabActivatesBeforeReparenting) {
    // Activated while still at the root, then moved under an inactive parent: it was enabled
    // once and disabled once.
    Transform* hidden = MakeParent("Hidden", {});
    // An inactive parent makes the order of steps observable. Had the copy been moved first and
    // activated afterwards, it would never have been active in the hierarchy and both counts would
    // be 0.
    hidden->gameObject()->SetActive(false);
    Marker* marker = CommonFunction::InstancePrefab<Marker>("TplInactive", hidden);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    EXPECT_EQ(marker->transform()->parent(), hidden);
    EXPECT_EQ(marker->enables, 1);
    EXPECT_EQ(marker->disables, 1);

    // The typed form resets rotation as well as position and scale: the template's (1, 2, 3), 2
    // and 30 degrees become 0, 1 and 0, whatever the parent's own position.
    Transform* parent = MakeParent("P", {5, 5, 5});
    Marker* plain = Commonfun::InstancePrefab<Marker>("TplPlain", parent);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->gameObject()->name(), "Plain");  // the copy's own T comes first
    ExpectNear(plain->transform()->localPosition(), {0, 0, 0});
    ExpectNear(plain->transform()->localScale(), {1, 1, 1});
    ExpectNear(plain->transform()->localEulerAngles(), {0, 0, 0});
}

// The component is looked up only after the copy exists. A null result can therefore mean that the
// name was unknown or that the copy has no reachable Marker, and in the second case the caller is
// left with an object in the scene.
TEST_F(CommonFunctionScene, TypedInstancePrefabSearchesActiveDescendants) {
    Marker* marker = CommonFunction::InstancePrefab<Marker>("TplDeep", nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->gameObject()->name(), "On");  // "Off" comes first but is inactive

    EXPECT_EQ(CommonFunction::InstancePrefab<Marker>("TplNoMarker", nullptr), nullptr);
    EXPECT_NE(Find("NoMarker"), nullptr);  // the copy stays in the scene
}

TEST_F(CommonFunctionScene, InstancePrefabOriginalResetsNothing) {
    // The parent's offset separates the two possible outcomes. The world position stays (1, 2, 3),
    // so under a parent at x = 10 the local x must have become -9.
    Transform* parent = MakeParent("P", {10, 0, 0});
    GameObject* go = CommonFunction::InstancePrefabOriginal("TplPlain", parent);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->parent(), parent);
    ExpectNear(go->transform()->position(), {1, 2, 3});
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
}

TEST_F(CommonFunctionScene, InstancePrefabCacheReusesOneLiveInstance) {
    Transform* layer = MakeParent("Layer", {});
    bool cached = true;
    Marker* first = CommonFunction::InstancePrefabCache<Marker>("TplPlain", layer, cached);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(cached);
    // A second child goes in after the cached one, so the cached instance sits at index 0 of 2.
    // The next request can then be seen to move it to the end, index 1.
    GameObject::Create("Later", layer);
    EXPECT_EQ(first->transform()->GetSiblingIndex(), 0);

    // A different parent is passed on purpose, to show that a cache hit keeps the instance where
    // it already lives.
    Transform* elsewhere = MakeParent("Elsewhere", {});
    Marker* again = CommonFunction::InstancePrefabCache<Marker>("TplPlain", elsewhere, cached);
    EXPECT_TRUE(cached);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->transform()->parent(), layer);  // the parent is not consulted
    EXPECT_EQ(again->transform()->GetSiblingIndex(), 1);
    // The first request accounts for one enable. The hit switches the object off and on, giving
    // two enables and one disable, so OnEnable logic runs again each time such a cached object is
    // shown.
    EXPECT_EQ(again->enables, 2);  // off and on again
    EXPECT_EQ(again->disables, 1);

    // A hidden cached panel comes back active.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(CommonFunction::InstancePrefabCache<Marker>("TplPlain", layer, cached), first);
    EXPECT_TRUE(first->gameObject()->activeSelf());

    // The twin class keeps its own cache.
    Marker* twin = Commonfun::InstancePrefabCache<Marker>("TplPlain", layer, cached);
    // The first request to Commonfun reports false although CommonFunction already holds an
    // instance of the same template, so two live copies now exist. Code that mixes the two classes
    // for one panel gets two panels.
    EXPECT_FALSE(cached);
    EXPECT_NE(twin, first);
    EXPECT_EQ(Commonfun::InstancePrefabCache<Marker>("TplPlain", layer, cached), twin);
    EXPECT_TRUE(cached);

    // Once destroyed, the entry counts as absent.
    engine::Object::Destroy(first->gameObject());
    // Destroy takes effect only at the end of the frame. Without this step the old instance would
    // still be alive and the next request could find it in the cache.
    Step();
    Marker* fresh = CommonFunction::InstancePrefabCache<Marker>("TplPlain", layer, cached);
    EXPECT_FALSE(cached);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
}

// The template exists but has no Marker, so there is no component to remember. The second call
// reports false again, which shows that a failed request does not leave an entry behind.
TEST_F(CommonFunctionScene, InstancePrefabCacheOfNothingStaysAbsent) {
    bool cached = true;
    EXPECT_EQ(CommonFunction::InstancePrefabCache<Marker>("TplNoMarker", nullptr, cached), nullptr);
    EXPECT_FALSE(cached);
    EXPECT_EQ(CommonFunction::InstancePrefabCache<Marker>("TplNoMarker", nullptr, cached), nullptr);
    EXPECT_FALSE(cached);
}

// ---------------------------------------------------------------------------- cloning

TEST_F(CommonFunctionScene, CloneGameObjectRebuildsInstancedObjects) {
    GameObject* original = CommonFunction::InstancePrefab("TplPlain", nullptr);
    // The original is changed after it was instanced, so the copy's name and, without a parent,
    // its position show that the clone follows the object's current state and not the bare
    // template.
    original->set_name("Renamed");
    original->transform()->set_position({5, 0, 0});
    Transform* parent = MakeParent("P", {3, 3, 3});

    GameObject* copy = CommonFunction::CloneGameObject(original, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name(), "Renamed");
    EXPECT_EQ(copy->transform()->parent(), parent);
    ExpectNear(copy->transform()->localPosition(), {0, 0, 0});
    ExpectNear(copy->transform()->localScale(), {1, 1, 1});
    // Cloning an object under a parent resets position and scale but not rotation. The component
    // form further down resets the rotation as well, so the two are not interchangeable for turned
    // objects.
    ExpectNear(copy->transform()->localEulerAngles(), {0, 0, 30});  // rotation as copied
    EXPECT_NE(copy->GetComponent<Marker>(), nullptr);
    ASSERT_NE(copy->transform()->Find("A"), nullptr);
    // A child's component is checked too, since finding a Marker on the root alone would not show
    // that the whole hierarchy came back with its components.
    EXPECT_NE(copy->transform()->Find("A")->gameObject()->GetComponent<Marker>(), nullptr);

    // Without a parent the copy sits at the root where the original is.
    GameObject* loose = Commonfun::CloneGameObject(original, nullptr);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    ExpectNear(loose->transform()->position(), {5, 0, 0});

    Marker* typed = CommonFunction::CloneGameObject(original->GetComponent<Marker>(), parent);
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, original->GetComponent<Marker>());
    ExpectNear(typed->transform()->localEulerAngles(), {0, 0, 0});
    EXPECT_EQ(typed->transform()->parent(), parent);
}

TEST_F(CommonFunctionScene, CloneGameObjectCopiesOtherObjectsAsBareHierarchies) {
    // Built by hand and not from a template. For such an object the copy carries names, tags,
    // active flags and local placement down the tree, but no Marker.
    GameObject* original = GameObject::Create("Bare");
    original->AddComponent<Marker>();
    original->set_tag("Piece");
    GameObject* kid = GameObject::Create("Kid", original->transform());
    kid->transform()->set_localPosition({0, 7, 0});
    kid->SetActive(false);

    GameObject* copy = CommonFunction::CloneGameObject(original, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Bare");
    EXPECT_EQ(copy->tag(), "Piece");
    EXPECT_EQ(copy->GetComponent<Marker>(), nullptr);
    Transform* copiedKid = copy->transform()->Find("Kid");
    ASSERT_NE(copiedKid, nullptr);
    EXPECT_FALSE(copiedKid->gameObject()->activeSelf());
    ExpectNear(copiedKid->localPosition(), {0, 7, 0});

    EXPECT_EQ(CommonFunction::CloneGameObject(nullptr, nullptr), nullptr);
    // The cast selects the component overload, because a plain nullptr would not tell the compiler
    // which component type is meant.
    EXPECT_EQ(CommonFunction::CloneGameObject(static_cast<Marker*>(nullptr), nullptr), nullptr);
    // The component of a bare copy does not exist.
    EXPECT_EQ(CommonFunction::CloneGameObject(original->GetComponent<Marker>(), nullptr), nullptr);
}

TEST_F(CommonFunctionScene, CreateGameObjectAndInitParent) {
    Transform* parent = MakeParent("P", {4, 4, 4});
    Transform* made = CommonFunction::CreateGameObject("Made", parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Made");
    EXPECT_EQ(made->parent(), parent);
    ExpectNear(made->localPosition(), {0, 0, 0});
    // A null parent is allowed and leaves the new object at the root of the scene.
    EXPECT_EQ(Commonfun::CreateGameObject("Root", nullptr)->parent(), nullptr);

    Transform* target = GameObject::Create("T")->transform();
    CommonFunction::Static_InitParent(target, parent, {1, 2, 3}, {0, 0, 90}, {2, 2, 2});
    EXPECT_EQ(target->parent(), parent);
    ExpectNear(target->localPosition(), {1, 2, 3});
    ExpectNear(target->localScale(), {2, 2, 2});
    ExpectNear(target->localEulerAngles(), {0, 0, 90});
    // Without a parent the values are still set, under the current parent.
    Commonfun::Static_InitParent(target, nullptr, {5, 0, 0}, {}, {1, 1, 1});
    EXPECT_EQ(target->parent(), parent);
    ExpectNear(target->localPosition(), {5, 0, 0});
    // A null target is ignored. The count of 2 below stands for Made and T, so this call added
    // nothing.
    CommonFunction::Static_InitParent(nullptr, parent, {}, {}, {});
    EXPECT_EQ(parent->childCount(), 2);
}

// ---------------------------------------------------------------------------- pooling

TEST_F(CommonFunctionScene, RecycleDropsMissingEntriesAndHidesTheRest) {
    std::vector<Ref<Marker>> list;
    for (const char* name : {"a", "b", "c"})
        list.emplace_back(GameObject::Create(name)->AddComponent<Marker>());
    // Destroyed immediately, so the middle entry is already empty when Recycle runs and no Step is
    // needed.
    engine::Object::DestroyImmediate(list[1]->gameObject());
    const std::vector<Ref<Marker>> kept = CommonFunction::Recycle(list);
    EXPECT_EQ(OwnerNames(kept), (std::vector<std::string>{"a", "c"}));
    for (const auto& m : kept) EXPECT_FALSE(m->gameObject()->activeSelf());
    // Recycle returns a new list and leaves the one passed in as it was: still three entries, with
    // the dead one in the middle. Callers have to use the returned list to get rid of it.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[1]);
}

TEST_F(CommonFunctionScene, HideTAndDestory) {
    std::vector<Ref<Marker>> list;
    for (const char* name : {"a", "b"})
        list.emplace_back(GameObject::Create(name)->AddComponent<Marker>());
    // A null entry at the end checks that both HideT and Destory pass over gaps in the list.
    list.emplace_back(nullptr);
    Commonfun::HideT(list);
    EXPECT_FALSE(list[0]->gameObject()->activeSelf());
    EXPECT_FALSE(list[1]->gameObject()->activeSelf());

    CommonFunction::Destory(list);
    // Destory leaves the list itself alone, unlike DestroyList, which empties it. The entries stay
    // in place and turn empty after the frame ends.
    EXPECT_EQ(list.size(), 3u);
    Step();
    EXPECT_FALSE(list[0]);
    EXPECT_FALSE(list[1]);
}

// ---------------------------------------------------------------------------- finding

class CommonFunctionSceneTree : public CommonFunctionScene {
  protected:
    void SetUp() override {
        CommonFunctionScene::SetUp();
        // Root { A { A1 { A1a }, A2 }, B (inactive) { B1 } }
        root_ = GameObject::Create("Root");
        root_->AddComponent<Marker>();
        a_ = Add("A", root_);
        a1_ = Add("A1", a_);
        Add("A1a", a1_)->AddComponent<Marker>();
        Add("A2", a_);
        b_ = Add("B", root_);
        b_->AddComponent<Marker>();
        Add("B1", b_)->AddComponent<Marker>();
        // Switched off last, after its child and Markers exist. B1 stays active itself but is
        // hidden through its parent, which lets the tests check that searches reach into inactive
        // branches.
        b_->SetActive(false);
    }
    static GameObject* Add(const std::string& name, GameObject* parent) {
        return GameObject::Create(name, parent->transform());
    }
    GameObject* root_ = nullptr;
    GameObject* a_ = nullptr;
    GameObject* a1_ = nullptr;
    GameObject* b_ = nullptr;
};

TEST_F(CommonFunctionSceneTree, GetChildFormListIsDepthFirstPreOrder) {
    using Strings = std::vector<std::string>;
    // Each object comes before its own children and a branch is finished before the next sibling
    // starts. The target is left out, and the GetChildFormList1 form below stops at the direct
    // children.
    EXPECT_EQ(Names(CommonFunction::GetChildFormList(root_->transform())),
              (Strings{"A", "A1", "A1a", "A2", "B", "B1"}));
    EXPECT_EQ(Names(Commonfun::GetChildFormList1(root_->transform())), (Strings{"A", "B"}));
    EXPECT_TRUE(CommonFunction::GetChildFormList(nullptr).empty());
    EXPECT_TRUE(Commonfun::GetChildFormList1(nullptr).empty());
}

TEST_F(CommonFunctionSceneTree, FindIsExactAndExcludesTheTarget) {
    EXPECT_EQ(CommonFunction::Find(root_->transform(), "A2")->name(), "A2");
    EXPECT_EQ(CommonFunction::Find(root_->transform(), "B1")->name(), "B1");  // inactive too
    // The target has exactly this name but is not part of its own search, so the answer is null.
    // The lower-case "a2" below fails because names must match in case as well.
    EXPECT_EQ(CommonFunction::Find(root_->transform(), "Root"), nullptr);
    EXPECT_EQ(Commonfun::Find(root_->transform(), "a2"), nullptr);
    EXPECT_EQ(Commonfun::Find(nullptr, "A"), nullptr);
}

TEST_F(CommonFunctionSceneTree, GetComponentsByNameSearchesOutwards) {
    // From A1a: its own subtree has no "B", its parents' have.
    GameObject* leaf = CommonFunction::Find(root_->transform(), "A1a");
    // The search widens one level at a time: A1a, A1 and A hold no "B", and it is found once the
    // search reaches Root. The inactive state of B does not matter.
    Marker* b = CommonFunction::GetComponentsByName<Marker>(leaf, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject(), b_);
    // Transforms answer too, as the UI canvas asks for its content areas.
    Transform* a2 = Commonfun::GetComponentsByName<Transform>(root_, "A2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->gameObject()->name(), "A2");
    EXPECT_EQ(CommonFunction::GetComponentsByName<Marker>(leaf, "Nowhere"), nullptr);
    EXPECT_EQ(CommonFunction::GetComponentsByName<Marker>(nullptr, "B"), nullptr);
}

TEST_F(CommonFunctionSceneTree, GetComponentsByNameStopsAtTheFirstNameMatch) {
    // The first "Twin" (pre-order) lacks a Marker; a later one has it.
    Add("Twin", a_);
    // In pre-order the Twin under A comes before this one under B. The first name match decides
    // the result, so the Marker here is never reached and the answer is null.
    Add("Twin", b_)->AddComponent<Marker>();
    EXPECT_EQ(CommonFunction::GetComponentsByName<Marker>(root_, "Twin"), nullptr);
}

TEST_F(CommonFunctionSceneTree, ComponentsInChildrenExcludeTheTarget) {
    using Strings = std::vector<std::string>;
    // Root has a Marker of its own and is missing from the results, while the inactive B and its
    // child are included.
    EXPECT_EQ(OwnerNames(CommonFunction::GetComponentsInChildren<Marker>(root_->transform())),
              (Strings{"A1a", "B", "B1"}));
    EXPECT_EQ(OwnerNames(CommonFunction::GetComponentsInChildren2<Marker>(root_->transform())),
              (Strings{"A1a", "B", "B1"}));
    // This form looks at direct children only. A has no Marker, so B is the single hit and A1a,
    // two levels further down than A, is not reported.
    EXPECT_EQ(OwnerNames(Commonfun::GetComponentsInChildrenDeep1<Marker>(root_->transform())),
              Strings{"B"});
    EXPECT_EQ(
        CommonFunction::GetComponentInChildren<Marker>(root_->transform())->gameObject()->name(),
        "A1a");
    // An object whose only Marker is its own.
    GameObject* alone = GameObject::Create("Alone");
    alone->AddComponent<Marker>();
    GameObject::Create("Child", alone->transform());
    // The Marker on the target itself does not count and the child has none, so the result is
    // null, unlike the typed InstancePrefab, which checks the object's own components first.
    EXPECT_EQ(Commonfun::GetComponentInChildren<Marker>(alone->transform()), nullptr);
    EXPECT_TRUE(Commonfun::GetComponentsInChildren<Marker>(nullptr).empty());
}

// ---------------------------------------------------------------------------- destroying

TEST_F(CommonFunctionSceneTree, DestroyChildDestroysEveryChild) {
    GameObject* parent = GameObject::Create("Parent");
    // Refs are used so that the test can ask after the destruction whether each child still
    // exists; a raw pointer would give no answer.
    std::vector<Ref<GameObject>> kids;
    for (const char* name : {"k1", "k2", "k3"}) kids.emplace_back(Add(name, parent));
    CommonFunction::DestroyChild(parent);
    Step();
    for (const auto& k : kids) EXPECT_FALSE(k);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_TRUE(engine::Ref<GameObject>(parent));
    Commonfun::DestroyChild(nullptr);
}

TEST_F(CommonFunctionSceneTree, DestroyAndDestroyList) {
    // Watches the object from outside, since the raw pointer a_ does not change when the object is
    // destroyed.
    Ref<GameObject> a = a_;
    CommonFunction::Destroy(a_);
    CommonFunction::Destroy(nullptr);
    EXPECT_TRUE(a);  // deferred to the end of the frame
    Step();
    EXPECT_FALSE(a);
    CommonFunction::Destroy(a);  // already gone: nothing happens

    std::vector<Ref<GameObject>> list = {GameObject::Create("x"), nullptr, GameObject::Create("y")};
    // DestroyList clears the list it is given, so a copy is needed to check afterwards that the
    // objects themselves are gone.
    std::vector<Ref<GameObject>> watch = list;
    Commonfun::DestroyList(list);
    EXPECT_TRUE(list.empty());
    Step();
    EXPECT_FALSE(watch[0]);
    EXPECT_FALSE(watch[2]);
    EXPECT_TRUE(engine::Ref<GameObject>(b_));
}

TEST_F(CommonFunctionSceneTree, HideScenesGameObjectFindsActiveObjectsByName) {
    // Takes just a name and searches the scene, so no reference to the object is needed. A name
    // that matches nothing is ignored.
    CommonFunction::HideScenesGameObject("A1");
    EXPECT_FALSE(a1_->activeSelf());
    CommonFunction::HideScenesGameObject("NoSuchObject");
    Commonfun::HideScenesGameObject("Root");
    EXPECT_FALSE(root_->activeSelf());
}

// ---------------------------------------------------------------------------- activity

TEST_F(CommonFunctionSceneTree, SetActiveFormsSkipMissingEntries) {
    // Three kinds of entry are mixed below: live objects, a plain null, and a Ref whose object is
    // already destroyed. The last two must not stop the entries after them from being handled.
    Ref<GameObject> dead = GameObject::Create("dead");
    engine::Object::DestroyImmediate(dead.get());
    CommonFunction::SetActive(false, {a_, nullptr, dead, b_});
    EXPECT_FALSE(a_->activeSelf());
    // B has been inactive since SetUp and A since the call above, so both checks after this show a
    // real change to active.
    CommonFunction::SetActive3(true, {a_, b_, dead});
    EXPECT_TRUE(a_->activeSelf());
    EXPECT_TRUE(b_->activeSelf());
    Commonfun::SetActive2(false, {a1_->transform(), nullptr});
    EXPECT_FALSE(a1_->activeSelf());
}

TEST_F(CommonFunctionSceneTree, ShowItemShowsOnlyTheIndexedEntry) {
    const std::vector<Ref<GameObject>> list = {a_, a1_, b_};
    struct Case {
        int index;
        std::vector<bool> active;
    };
    // Index -1 and index 3, one past the last entry of a list of three, show nothing and hide the
    // rest, so an out-of-range index serves as "hide all".
    const Case cases[] = {
        {1, {false, true, false}},
        {0, {true, false, false}},
        {-1, {false, false, false}},
        {3, {false, false, false}},
    };
    for (const Case& c : cases) {
        CommonFunction::ShowItem(list, c.index);
        // The object's own flag is checked, not its visibility in the scene. With index 1, A1 is
        // switched on although its parent A is switched off by the same call.
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->activeSelf(), c.active[i]) << c.index << " " << i;
    }
    // A was hidden by the last case, so finding it active shows that the null entry before it was
    // skipped and still counted as index 0.
    Commonfun::ShowItem({nullptr, a_}, 1);
    EXPECT_TRUE(a_->activeSelf());
}

TEST_F(CommonFunctionSceneTree, SetPositionDropsTheHeight) {
    a_->transform()->set_position({1, 1, 1});
    b_->transform()->set_position({4, 9, -2});
    CommonFunction::SetPosition(a_->transform(), b_->transform());
    // x and z come from the target and y is set to 0: neither the target's 9 nor the object's own
    // earlier 1 is used.
    ExpectNear(a_->transform()->position(), {4, 0, -2});
    // With either side missing, nothing moves. The checks below expect the same numbers as before.
    CommonFunction::SetPosition(a_->transform(), nullptr);
    Commonfun::SetPosition(nullptr, b_->transform());
    ExpectNear(a_->transform()->position(), {4, 0, -2});
    ExpectNear(b_->transform()->position(), {4, 9, -2});
}

// ---------------------------------------------------------------------------- UI setters

class CommonFunctionUISetters : public CommonFunctionScene {
  protected:
    void SetUp() override {
        CommonFunctionScene::SetUp();
        label_ = GameObject::Create("Label", nullptr, true)->AddComponent<engine::Text>();
        image_ = GameObject::Create("Image", nullptr, true)->AddComponent<engine::Image>();
        slider_ = GameObject::Create("Slider", nullptr, true)->AddComponent<engine::Slider>();
        bar_ = GameObject::Create("Bar", nullptr, true)->rectTransform();
        // A known start size, so that SetBar can be seen to change the width and keep the height
        // of 20.
        bar_->sizeDelta = {100, 20};
    }
    engine::Text* label_ = nullptr;
    engine::Image* image_ = nullptr;
    engine::Slider* slider_ = nullptr;
    engine::RectTransform* bar_ = nullptr;
};

TEST_F(CommonFunctionUISetters, LabelForms) {
    struct Case {
        std::function<void()> set;
        std::string expected;
    };
    // Covers the overloads by argument type. The 64-bit case exceeds what a 32-bit int can hold,
    // 1.5f must print without trailing zeros, and passing false as the third argument empties the
    // label instead of keeping its old text.
    const Case cases[] = {
        {[&] { CommonFunction::SetLabel(label_, "得分 100"); }, "得分 100"},
        {[&] { CommonFunction::SetLabel(label_, 42); }, "42"},
        {[&] { Commonfun::SetLabel(label_, -7); }, "-7"},
        {[&] { CommonFunction::SetLabel(label_, 1.5f); }, "1.5"},
        {[&] { CommonFunction::SetLabel(label_, std::int64_t{12345678901}); }, "12345678901"},
        {[&] { Commonfun::SetLabel(label_, std::string("text"), true); }, "text"},
        {[&] { Commonfun::SetLabel(label_, "hidden", false); }, ""},
        {[&] { Commonfun::SetRichText(label_, "<color=#FF0000>红</color>"); },
         "<color=#FF0000>红</color>"},
        {[&] { Commonfun::SetRichText(label_, 3); }, "3"},
    };
    for (const Case& c : cases) {
        // Reset before each case so that a call which did nothing would leave "before" and fail,
        // instead of passing on the previous case's text.
        label_->set_text("before");
        c.set();
        EXPECT_EQ(label_->text(), c.expected);
    }
}

TEST_F(CommonFunctionUISetters, ImageSliderAndBar) {
    CommonFunction::SetFillAmount(image_, 0.25f);
    EXPECT_FLOAT_EQ(image_->fillAmount(), 0.25f);
    CommonFunction::SetSlider(slider_, 0.5f);
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    Commonfun::SetSlider(slider_, 5.f);  // kept within the slider's range
    EXPECT_FLOAT_EQ(slider_->value(), 1.f);
    // The bar takes the width as given: 250 is more than its starting 100 and is not limited,
    // unlike the slider value above.
    Commonfun::SetBar(bar_, 250.f);
    EXPECT_EQ(bar_->sizeDelta, (engine::Vector2{250, 20}));
    Commonfun::SetColor(image_, true, engine::Color::red(), engine::Color::blue());
    EXPECT_EQ(image_->color(), engine::Color::red());
    Commonfun::SetColor(image_, false, engine::Color::red(), engine::Color::blue());
    EXPECT_EQ(image_->color(), engine::Color::blue());
}

TEST_F(CommonFunctionUISetters, SpritesAndMaterialsComeFromTheLoader) {
    // The name goes through the index set up in the base fixture, and the result must be that same
    // sprite object, not an equal copy.
    CommonFunction::SetSprite(image_, "test_sprite");
    EXPECT_EQ(image_->sprite, sprite_);
    CommonFunction::SetSprite(image_, "no_such_sprite");  // clears rather than keeps
    EXPECT_EQ(image_->sprite, nullptr);
    // The flag picks between two names: true takes the first, false the second. SetColor and
    // SetImageMat follow the same order.
    Commonfun::SetSprite(image_, true, "test_sprite", "other_sprite");
    EXPECT_EQ(image_->sprite, sprite_);
    Commonfun::SetSprite(image_, false, "test_sprite", "other_sprite");
    EXPECT_EQ(image_->sprite, otherSprite_);

    Commonfun::SetImageMat(image_, true, "test_grey", "test_add");
    EXPECT_EQ(image_->material, engine::Material::Grey());
    Commonfun::SetImageMat(image_, false, "test_grey", "test_add");
    EXPECT_EQ(image_->material, engine::Material::Additive());
    Commonfun::SetImageMat(image_, false, "test_grey");  // no second material: the default
    EXPECT_EQ(image_->material, nullptr);

    // Starts from the grey material to show that passing false leaves both the material and the
    // sprite as they are; it does not put the default material back.
    image_->material = engine::Material::Grey();
    CommonFunction::SetImageGray(image_, false);
    EXPECT_EQ(image_->material, engine::Material::Grey());
    EXPECT_EQ(image_->sprite, otherSprite_);
}

TEST_F(CommonFunctionUISetters, MissingWidgetsAreLeftAlone) {
    // Null widgets and destroyed ones (held by Ref) alike.
    Ref<engine::Text> deadLabel =
        GameObject::Create("x", nullptr, true)->AddComponent<engine::Text>();
    Ref<engine::Image> deadImage =
        GameObject::Create("y", nullptr, true)->AddComponent<engine::Image>();
    Ref<engine::Slider> deadSlider =
        GameObject::Create("z", nullptr, true)->AddComponent<engine::Slider>();
    Ref<engine::RectTransform> deadBar = GameObject::Create("w", nullptr, true)->rectTransform();
    engine::Object::DestroyImmediate(deadLabel->gameObject());
    engine::Object::DestroyImmediate(deadImage->gameObject());
    engine::Object::DestroyImmediate(deadSlider->gameObject());
    engine::Object::DestroyImmediate(deadBar->gameObject());
    ASSERT_FALSE(deadLabel);

    // Most of this test is that the calls return normally. Each setter gets a Ref that never
    // pointed anywhere and one whose widget is gone, and both have to be treated as nothing to do.
    for (const Ref<engine::Text>& label : {Ref<engine::Text>(), deadLabel}) {
        CommonFunction::SetLabel(label, "x");
        CommonFunction::SetLabel(label, 1);
        Commonfun::SetLabel(label, "x", true);
        Commonfun::SetRichText(label, "x");
        Commonfun::SetRichText(label, 2.5);
    }
    for (const Ref<engine::Image>& image : {Ref<engine::Image>(), deadImage}) {
        CommonFunction::SetFillAmount(image, 0.5f);
        CommonFunction::SetSprite(image, "test_sprite");
        Commonfun::SetSprite(image, true, "test_sprite", "other_sprite");
        Commonfun::SetColor(image, true, engine::Color::red(), engine::Color::blue());
        Commonfun::SetImageMat(image, true, "test_grey", "test_add");
        CommonFunction::SetImageGray(image, true);
    }
    CommonFunction::SetSlider(nullptr, 1.f);
    Commonfun::SetSlider(deadSlider, 1.f);
    Commonfun::SetBar(nullptr, 5.f);
    Commonfun::SetBar(deadBar, 5.f);

    // The live widgets were not touched.
    EXPECT_EQ(label_->text(), "");
    // These are the values the widgets had after SetUp: full fill, no sprite, slider at 0 and the
    // bar at 100 by 20. A setter that wrote to some other widget in place of the missing one would
    // show up here.
    EXPECT_FLOAT_EQ(image_->fillAmount(), 1.f);
    EXPECT_EQ(image_->sprite, nullptr);
    EXPECT_FLOAT_EQ(slider_->value(), 0.f);
    EXPECT_EQ(bar_->sizeDelta, (engine::Vector2{100, 20}));
}

}  // namespace
