/*
 * Finds the object of an id in two steps: the index row leads to an index asset for the row's
 * kind, and that asset yields the object. The constructor copies the row and settles the kind,
 * which has to happen before loading because Request turns kind None away.
 * AddResourceOrAssetBundle then picks the source from the current mode, and Request hands the row
 * to Fill, which writes the one slot belonging to the kind. Packaged loads read the index through
 * DataAssets, addressable ones from LoadManager's m_abIndex.
 */
#include "framework/LoadVo.h"

#include <filesystem>

#include "engine/assets/DataAssets.h"
#include "framework/LoadManager.h"
#include "framework/MyDebug.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceLoadType.h"

namespace {

// Changes only the bytes A to Z, whatever the locale, so the bytes of UTF-8 characters outside
// ASCII pass through intact.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

LoadVo::LoadVo(std::string_view name) {
    std::shared_ptr<const ResourceInfo> row = ResourceInfo::GetId(name);
    if (!row) {
        LogLoadFailure(name);
        return;
    }
    id = row->id;
    type = row->type;
    // For example, "data/PrefabsUi.asset" has the stem "PrefabsUi" and gives "prefabsui".
    assetBundleName = LowerAscii(std::filesystem::path(row->DataAssetPath).stem().string());
    atlas = row->atlas;
    DataAssetPath = row->DataAssetPath;
    // With an unknown kind word the entry stays at None, and Request later returns without logging
    // anything.
    ResolveResourceType(type);
}

void LoadVo::LogLoadFailure(std::string_view name) {
    MyDebug::Log("加载 id = " + std::string(name) + " 失败");
}

// The load is finished when this returns. LoadManager's getters depend on that, since they read
// the slot straight after Add.
void LoadVo::AddResourceOrAssetBundle(LoadVo& vo, std::string_view folder) {
    switch (ResourceLoadType::m_type) {
        case LoadMode::Resources:
            vo.RequestResource(vo.id, folder);
            break;
        case LoadMode::Addressable:
            MyDebug::Log("协程热更新资源    =    " + vo.id);
            vo.RequestResource2(vo.id, folder);
            break;
    }
}

void LoadVo::RequestResource(std::string_view name, std::string_view /*folder*/) {
    Request(name, Source::Packaged);
}

void LoadVo::RequestResource2(std::string_view name, std::string_view /*folder*/) {
    Request(name, Source::Addressable);
}

void LoadVo::ResolveResourceType(std::string_view kindWord) {
    if (std::optional<ResourceType> kind = ResourceTypeFromWord(kindWord)) resourceType = *kind;
}

// Gives nullptr when the entry is of another kind or its atlas failed to load.
engine::SpritePtr LoadVo::GetSpriteAtlas(std::string_view name) const {
    return _SpriteAtlas ? _SpriteAtlas->FindSprite(name) : nullptr;
}

void LoadVo::Request(std::string_view name, Source source) {
    switch (resourceType) {
        // These kinds have no slot to fill, so they are left out quietly instead of being logged
        // as failures.
        case ResourceType::None:
        case ResourceType::BehaviourTree:
        case ResourceType::SkeletonAsset:
            return;
        default:
            break;
    }
    // The row is fetched again because the entry does not keep its AddressablePath, which the
    // addressable source needs.
    std::shared_ptr<const ResourceInfo> row = ResourceInfo::GetId(name);
    if (!row || !Fill(*row, source)) LogLoadFailure(name);
}

namespace {

// The per-kind index asset of a row as class T; nullptr when missing or of another class.
template <class T>
std::shared_ptr<const T> IndexOf(const ResourceInfo& row, bool addressable) {
    if (!addressable) {
        if (row.DataAssetPath.empty()) return nullptr;
        return engine::DataAssets::Load<T>(row.DataAssetPath);
    }
    // Only reads an index that was set earlier, so there is no point in creating a loader, whose
    // map would be empty.
    LoadManager* loader = LoadManager::LiveInstance();
    if (!loader) return nullptr;
    auto it = loader->m_abIndex.find(row.AddressablePath);
    if (it == loader->m_abIndex.end()) return nullptr;
    // The map holds indexes of every kind under their base class. The checked cast turns one of
    // the wrong class into nullptr, which Fill then reports as a failed load.
    return std::dynamic_pointer_cast<const T>(it->second);
}

}  // namespace

// Success is judged by the slot, not by the index, so a missing index asset and an index without
// this id both come out as false.
bool LoadVo::Fill(const ResourceInfo& row, Source source) {
    const bool addressable = source == Source::Addressable;
    switch (resourceType) {
        case ResourceType::Font:
            if (auto index = IndexOf<ResourceFont>(row, addressable))
                _font = index->GetFont(row.id);
            return !_font.empty();
        case ResourceType::Prefabs:
        case ResourceType::PrefabsVariant:
            if (auto index = IndexOf<ResourcePrefabs>(row, addressable))
                _prefabs = index->GetPrefabs(row.id);
            return !_prefabs.empty();
        case ResourceType::FBX:
            // Uses the same slot as the prefab kinds, so LoadManager::Load can instantiate a model
            // without asking for its kind.
            if (auto index = IndexOf<ResourceFBX>(row, addressable))
                _prefabs = index->GetFBX(row.id);
            return !_prefabs.empty();
        case ResourceType::Sprite:
            if (auto index = IndexOf<ResourceSprite>(row, addressable))
                _sprite = index->GetSprite(row.id);
            return _sprite != nullptr;
        case ResourceType::DataAsset:
            if (auto index = IndexOf<ResourceDataAsset>(row, addressable))
                _dataAsset = index->GetDataAsset(row.id);
            return _dataAsset != nullptr;
        case ResourceType::TextAsset:
            if (auto index = IndexOf<ResourceTextAsset>(row, addressable)) {
                // The optional tells an empty text from a missing one: a text asset with no
                // characters still counts as loaded.
                if (TextAssetPtr text = index->GetTextAsset(row.id)) _txt = text->text();
            }
            return _txt.has_value();
        case ResourceType::SpriteAtlas:
            // Looked up by the row's atlas, not its id, since several sprite ids can name one
            // atlas.
            if (auto index = IndexOf<ResourceSpriteAtlas>(row, addressable))
                _SpriteAtlas = index->GetSpriteAtlas(row.atlas);
            return _SpriteAtlas != nullptr;
        case ResourceType::Materials:
            if (auto index = IndexOf<ResourceMaterials>(row, addressable))
                _material = index->GetMaterial(row.id);
            return _material != nullptr;
        case ResourceType::AnimationClip:
            if (auto index = IndexOf<ResourceAnimationClip>(row, addressable))
                _animationClip = index->GetAnimationClip(row.id);
            return _animationClip.has_value();
        case ResourceType::AudioClip:
            if (auto index = IndexOf<ResourceAudioClip>(row, addressable))
                _audioClip = index->GetAudioClip(row.id);
            return _audioClip != nullptr;
        // Request returns before Fill for these kinds, so the true below says nothing about a load
        // of them.
        case ResourceType::None:
        case ResourceType::BehaviourTree:
        case ResourceType::SkeletonAsset:
            break;
    }
    return true;
}
