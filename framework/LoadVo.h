#pragma once
// One resource loader entry: the index row of an id and a slot per kind, filled once by the
// load that follows its registration.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "framework/AddressableBase.h"
#include "framework/ResourceType.h"

class ResourceInfo;

class LoadVo {
  public:
    // Fills the entry from the index row of `name` and sets its kind; loads nothing. Without
    // a row the entry stays empty (kind None, empty id) and "加载 id = {name} 失败" is logged.
    explicit LoadVo(std::string_view name);

    ResourceType resourceType = ResourceType::None;
    // The row's id; empty when the row was not found.
    std::string id;
    std::string type;
    // The per-kind index asset's file name without extension, in lower case.
    std::string assetBundleName;
    std::string atlas;
    std::string DataAssetPath;

    // Slots; empty until loaded. Templates are kept by their engine::Templates name (shared by
    // the kinds Prefabs, FBX and PrefabsVariant), fonts by their file.
    std::string _font;
    std::string _prefabs;
    engine::SpritePtr _sprite;
    DataAssetPtr _dataAsset;
    std::optional<std::string> _txt;
    engine::SpriteAtlasPtr _SpriteAtlas;
    engine::MaterialPtr _material;
    std::any _animationClip;
    std::shared_ptr<engine::AudioClip> _audioClip;

    // Loads the entry in the loader's current mode; `folder` is passed on and not used.
    static void AddResourceOrAssetBundle(LoadVo& vo, std::string_view folder);
    // Packaged mode: the per-kind index asset at the row's DataAssetPath.
    void RequestResource(std::string_view name, std::string_view folder);
    // Addressable mode: the per-kind index under the row's AddressablePath in the loader's
    // addressable index.
    void RequestResource2(std::string_view name, std::string_view folder);
    // A word that names no kind leaves the kind unchanged.
    void ResolveResourceType(std::string_view kindWord);

    engine::SpritePtr GetSpriteAtlas(std::string_view name) const;
    const std::string& GetPrefabs() const { return _prefabs; }
    const engine::SpritePtr& GetSprite() const { return _sprite; }
    const std::string& GetFont() const { return _font; }
    const DataAssetPtr& GetDataAsset() const { return _dataAsset; }
    const std::optional<std::string>& GetString() const { return _txt; }
    const engine::MaterialPtr& GetMaterial() const { return _material; }
    const std::any& GetAnimationClip() const { return _animationClip; }
    const std::shared_ptr<engine::AudioClip>& GetAudioClip() const { return _audioClip; }

    // "加载 id = {0} 失败" with `name`, on the game's debug log.
    static void LogLoadFailure(std::string_view name);

    // ---- hot update (LoadVo_HotUpdate.cpp)
    using StringDelegate = engine::Delegate<void(const std::string& text)>;
    // The asset-bundle server's base address: SetServerURL's, else the packaged setting
    // ResourceLoadType::AndroidURL on every platform (empty without settings).
    static std::string ServerURL();
    // Empty restores the packaged setting.
    static void SetServerURL(std::string url);
    // `fileName` behind the base address, with one "/" between them.
    static std::string ServerPath(std::string_view fileName);
    // Routines: one GET of "_BuildingTime.txt" / "AssetBundleVersion.txt"; the callback gets
    // the reply's text, or "" when the request failed, timed out or had an error status.
    static engine::Routine LoadBuildingTime(StringDelegate CallBack);
    static engine::Routine LoadAssetBundleVersion(StringDelegate CallBack);
    // A server that never answers ends the text requests after this long.
    static inline double TextTimeoutSeconds = 15;

  private:
    enum class Source { Packaged, Addressable };
    void Request(std::string_view name, Source source);
    // True when the slot of the entry's kind got an object.
    bool Fill(const ResourceInfo& row, Source source);
};
