#pragma once
// Test templates and sprites served through the resource loader's addressable indexes, for
// the pooled-item and sprite-row operations of the utility classes.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/AddressableBase.h"
#include "framework/LoadManager.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "tests/support/EngineFixture.h"

namespace utility_testing {

// A component the templates carry so the typed operations have something to find.
class PoolMarker : public engine::Component {
  public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

class UtilityResourcesFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedRows_ = ResourceInfo::ListDic;
        savedResolved_ = ResourceInfo::isReslove;
        savedMode_ = ResourceLoadType::m_type;
        ResourceInfo::isReslove = true;
        ResourceLoadType::m_type = LoadMode::Addressable;

        // "PoolItem": a marker on the root. "PoolDeep": the marker only on a child.
        engine::Templates::Register("PoolItem", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("PoolItem", parent);
            go->transform()->set_localPosition({4, 5, 6});
            go->transform()->set_localScale({3, 3, 3});
            go->AddComponent<PoolMarker>();
            return go;
        });
        engine::Templates::Register("PoolDeep", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("PoolDeep", parent);
            engine::GameObject::Create("Inner", go->transform())->AddComponent<PoolMarker>();
            return go;
        });
        auto prefabs = std::make_shared<ResourcePrefabs>();
        prefabs->name = "UtilityPrefabs";
        for (const char* id : {"PoolItem", "PoolDeep"}) {
            prefabs->ids.push_back(id);
            prefabs->prefabs.push_back(id);
            AddRow(id, "Prefabs", "UtilityPrefabs");
        }
        LoadManager::SetAddressableIndex("UtilityPrefabs", prefabs);

        onSprite = engine::Sprite::Create(engine::Texture::Create(4, 4));
        offSprite = engine::Sprite::Create(engine::Texture::Create(2, 2));
        auto sprites = std::make_shared<ResourceSprite>();
        sprites->name = "UtilitySprites";
        sprites->ids = {"row_on", "row_off"};
        sprites->images = {onSprite, offSprite};
        AddRow("row_on", "Sprite", "UtilitySprites");
        AddRow("row_off", "Sprite", "UtilitySprites");
        LoadManager::SetAddressableIndex("UtilitySprites", sprites);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResourceInfo::ListDic = savedRows_;
        ResourceInfo::isReslove = savedResolved_;
        ResourceLoadType::m_type = savedMode_;
    }

    engine::SpritePtr onSprite;
    engine::SpritePtr offSprite;

  private:
    static void AddRow(const std::string& id, const std::string& type, const std::string& index) {
        ResourceInfo row;
        row.id = id;
        row.type = type;
        row.AssetBundleName = index;
        row.AddressablePath = index;
        ResourceInfo::ListDic.Set(id, std::make_shared<const ResourceInfo>(row));
    }

    ResourceInfoMap savedRows_;
    bool savedResolved_ = false;
    LoadMode savedMode_ = LoadMode::Resources;
};

}  // namespace utility_testing
