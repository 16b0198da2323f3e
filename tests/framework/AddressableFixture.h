#pragma once
// A clean world whose resource loader runs in its addressable mode, with helpers that index
// test templates and sprites the way asset bundles hand their indexes to it. The loader's
// rows and mode are restored afterwards.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "framework/AddressableBase.h"
#include "framework/LoadManager.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class AddressableFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedRows_ = ResourceInfo::ListDic;
        savedResolved_ = ResourceInfo::isReslove;
        savedMode_ = ResourceLoadType::m_type;
        ResourceInfo::isReslove = true;
        ResourceLoadType::m_type = LoadMode::Addressable;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResourceInfo::ListDic = savedRows_;
        ResourceInfo::isReslove = savedResolved_;
        ResourceLoadType::m_type = savedMode_;
    }

    // A resource row of `type` served by the index `index`.
    static void AddRow(const std::string& id, const std::string& type, const std::string& index) {
        ResourceInfo row;
        row.id = id;
        row.type = type;
        row.AssetBundleName = index;
        row.AddressablePath = index;
        ResourceInfo::ListDic.Set(id, std::make_shared<const ResourceInfo>(row));
    }

    // Registered templates served by id through the index `index`.
    static void IndexPrefabs(const std::string& index, const std::vector<std::string>& ids) {
        auto prefabs = std::make_shared<ResourcePrefabs>();
        prefabs->name = index;
        for (const std::string& id : ids) {
            prefabs->ids.push_back(id);
            prefabs->prefabs.push_back(id);
            AddRow(id, "Prefabs", index);
        }
        LoadManager::SetAddressableIndex(index, prefabs);
    }

    // Sprites served by id (in the order given) through the index `index`.
    static void IndexSprites(const std::string& index, const std::vector<std::string>& ids,
                             const std::vector<engine::SpritePtr>& images) {
        auto sprites = std::make_shared<ResourceSprite>();
        sprites->name = index;
        sprites->ids = ids;
        sprites->images = images;
        for (const std::string& id : ids) AddRow(id, "Sprite", index);
        LoadManager::SetAddressableIndex(index, sprites);
    }

  private:
    ResourceInfoMap savedRows_;
    bool savedResolved_ = false;
    LoadMode savedMode_ = LoadMode::Resources;
};

}  // namespace testing_support
