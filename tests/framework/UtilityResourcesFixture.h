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
#include "tests/framework/AddressableFixture.h"

namespace utility_testing {

// A component the templates carry so the typed operations have something to find.
class PoolMarker : public engine::Component {
  public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

class UtilityResourcesFixture : public testing_support::AddressableFixture {
  protected:
    void SetUp() override {
        AddressableFixture::SetUp();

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
        IndexPrefabs("UtilityPrefabs", {"PoolItem", "PoolDeep"});

        onSprite = engine::Sprite::Create(engine::Texture::Create(4, 4));
        offSprite = engine::Sprite::Create(engine::Texture::Create(2, 2));
        IndexSprites("UtilitySprites", {"row_on", "row_off"}, {onSprite, offSprite});
    }

    engine::SpritePtr onSprite;
    engine::SpritePtr offSprite;
};

}  // namespace utility_testing
