#pragma once
// The game half's resource loader: every packaged resource by its string id. The first request
// for an id registers it and loads its object at once; later requests are answered from that
// entry, whether the load succeeded or not, until the entry is removed (by Remove, a group or
// automatic release). Main thread only.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "framework/AddressableBase.h"
#include "framework/LoadVo.h"
#include "framework/Singleton.h"

enum class LoadGroupType : std::int32_t { LoginModule = 0 };

// A folder-completion record: the ids still pending and the callback for when none is left.
class CompleteCallBackInfo {
  public:
    CompleteCallBackInfo(const std::vector<std::string>& keys, engine::Delegate<void()> callback)
        : keyList(keys), function(std::move(callback)) {}

    std::vector<std::string> keyList;
    engine::Delegate<void()> function;

    void Call(std::string_view item, std::string_view folder);
    void MiniCall();
};

class LoadManager : public Singleton<LoadManager> {
  public:
    using AllLoadComplete = engine::Delegate<void()>;

    // Getters register the id on first use (the empty id registers nothing and gives nothing).
    // A fresh instance of the id's object template, owned by the engine; nullptr when none.
    static engine::GameObject* Load(std::string_view id);
    // The text of a text asset; empty when none.
    static std::string LoadString(std::string_view id);
    // For an id of kind SpriteAtlas, the sprite of that name from the row's atlas.
    static engine::SpritePtr LoadSprite(std::string_view id);
    // Registers `Atlas` when needed; the sprite `item` of that entry's atlas.
    static engine::SpritePtr LoadSpriteAtlas(std::string_view Atlas, std::string_view item);
    static std::shared_ptr<engine::AudioClip> LoadAudioClip(std::string_view id);
    static engine::MaterialPtr LoadMaterial(std::string_view id);
    // What the registered animation-clip loader made (empty when none).
    static std::any LoadAnimationClip(std::string_view id);
    template <class T>
    static std::shared_ptr<T> LoadAnimationClip(std::string_view id) {
        std::any clip = LoadAnimationClip(id);
        if (auto* typed = std::any_cast<std::shared_ptr<T>>(&clip)) return *typed;
        return nullptr;
    }
    // The font file (for engine::TextStyle::font); empty when none.
    static std::string LoadFont(std::string_view id);
    static DataAssetPtr LoadDataAsset(std::string_view id);
    // The data asset read as the record type T (parsed once per asset and type).
    template <class T>
    static std::shared_ptr<const T> LoadDataAsset(std::string_view id) {
        DataAssetPtr asset = LoadDataAsset(id);
        return asset ? asset->As<T>() : nullptr;
    }

    // Registers and loads `item` unless registered; a registered item is reported to the
    // folder records of `folder` instead (empty: no folder).
    static void Add(std::string_view item, std::string_view folder = {});
    // Add for every id of the index map as it stands now (empty before any id lookup).
    static void AddAllAsset();
    static void AddFolder(std::string_view item);
    // Drops the entry; the next request loads it anew. Instances stay alive.
    static void Remove(std::string_view item);
    // Add and Load, and the id joins the module's list once.
    static engine::GameObject* LoadGroup(std::string_view item, LoadGroupType module);
    static void RemoveGroup(LoadGroupType module);
    // The registered entry, else a new one built for `name` that is neither loaded nor kept.
    static std::shared_ptr<LoadVo> Static_GetVoByName(std::string_view name);

    // Folder-completion records (nothing registers one today).
    static void AddFolderCallBack(AllLoadComplete onLoadComplete,
                                  const std::vector<std::string>& folders);
    static void CompleteCallBack(std::string_view item, std::string_view folder);
    static void RemoveCompleteCallBack(std::string_view folder);

    // The addressable index: per-kind index assets by their addressable path ("PrefabsUi",
    // "SpriteAtlasUi"), used in the addressable mode. Asset bundles fill it.
    static void SetAddressableIndex(const std::string& key,
                                    std::shared_ptr<const AddressableBase> index);

    // The instance if one is alive; never creates one.
    static LoadManager* LiveInstance();

    std::map<std::string, std::shared_ptr<LoadVo>, std::less<>> datas;
    std::map<LoadGroupType, std::vector<std::string>> removeModule;
    std::map<std::string, std::vector<std::shared_ptr<CompleteCallBackInfo>>, std::less<>>
        _loadCompletes;
    std::map<std::string, std::shared_ptr<const AddressableBase>, std::less<>> m_abIndex;

  private:
    // The registered entry of `id` after registering it; nullptr without a loader.
    static std::shared_ptr<LoadVo> Entry(std::string_view id);
};
