#pragma once
// Per-kind index assets: each lists resource ids (`ids`) and, at the same positions, the
// objects of its kind, found by id through a map built on the first lookup. Packaged ones are
// JSON resources under "AbIndex/" whose lists name the objects (template names, sprite and
// atlas names, resource paths, clip and material names); others can be built in code, which
// is how asset bundles hand theirs to the loader's addressable index.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "framework/MyDebug.h"

// A text resource; its text is read on first use.
class TextAsset {
  public:
    std::string name;
    // Packaged resource path; empty for a text made in memory.
    std::string path;
    // The text when made in memory (or once read).
    mutable std::optional<std::string> content;

    // nullopt when the file cannot be read (logged); a failed read is tried again next time.
    std::optional<std::string> text() const;
};

// A settings or table asset: a JSON record, read as a typed record on request.
class DataAsset {
  public:
    std::string name;
    // Packaged resource path; empty for an asset made in memory.
    std::string path;
    // The content when made in memory (or once read).
    mutable std::shared_ptr<const nlohmann::ordered_json> json;

    // nullptr when the file is missing or broken (logged).
    std::shared_ptr<const nlohmann::ordered_json> Json() const;

    // The record as T: for a packaged asset through engine::DataAssets (parsed once per path
    // and type, registered readers first); for one made in memory through FromJson.
    // nullptr (logged) when it cannot be read as T.
    template <class T>
    std::shared_ptr<const T> As() const {
        if (!path.empty()) return engine::DataAssets::Load<T>(path);
        if constexpr (engine::HasFromJson<T>) {
            if (!json) return nullptr;
            auto record = std::make_shared<T>();
            if constexpr (std::is_void_v<decltype(FromJson(*json, *record))>) {
                FromJson(*json, *record);
            } else if (!FromJson(*json, *record)) {
                engine::Log::Error("DataAsset '" + name + "': the record reader rejected it");
                return nullptr;
            }
            return record;
        } else {
            engine::Log::Error("DataAsset '" + name + "': no FromJson for this record type");
            return nullptr;
        }
    }
};

using TextAssetPtr = std::shared_ptr<const TextAsset>;
using DataAssetPtr = std::shared_ptr<const DataAsset>;

class AddressableBase {
  public:
    virtual ~AddressableBase() = default;

    std::vector<std::string> ids;
    // Shown in log lines.
    std::string name;
};

// The shared part of the per-kind classes: the id map and the lookup.
template <class Object>
class AddressableList : public AddressableBase {
  public:
    // id to position, built on the first lookup; a later duplicate id wins.
    mutable std::map<std::string, int, std::less<>> m_dic;
    mutable bool isReslove = false;

  protected:
    virtual bool HasObject(const Object& object) const {
        if constexpr (std::is_same_v<Object, std::string>) {
            return !object.empty();
        } else if constexpr (std::is_same_v<Object, std::any>) {
            return object.has_value();
        } else {
            return object != nullptr;
        }
    }

    void Build(const std::vector<Object>& list) const {
        if (!m_dic.empty()) return;
        for (size_t i = 0; i < ids.size(); ++i) {
            m_dic.insert_or_assign(ids[i], static_cast<int>(i));
            if (i >= list.size() || !HasObject(list[i])) {
                MyDebug::LogYellow("id = " + ids[i] + "  index = " + std::to_string(i) +
                                   "  asset = " + name);
            }
        }
        isReslove = true;
    }

    // Empty when the id is not in the map or its position lies beyond the list.
    Object Lookup(const std::vector<Object>& list, std::string_view id) const {
        Build(list);
        auto it = m_dic.find(id);
        if (it == m_dic.end() || it->second < 0 || static_cast<size_t>(it->second) >= list.size())
            return Object{};
        return list[static_cast<size_t>(it->second)];
    }
};

// Font files (paths usable as engine::TextStyle::font).
class ResourceFont : public AddressableList<std::string> {
  public:
    std::vector<std::string> font;
    void Reslove() const { Build(font); }
    std::string GetFont(std::string_view id) const { return Lookup(font, id); }
};

// Object templates, by their engine::Templates name; one not registered counts as missing.
class ResourcePrefabs : public AddressableList<std::string> {
  public:
    std::vector<std::string> prefabs;
    void Reslove() const { Build(prefabs); }
    std::string GetPrefabs(std::string_view id) const;

  protected:
    bool HasObject(const std::string& templateName) const override;
};

// Imported models, which are object templates too.
class ResourceFBX : public AddressableList<std::string> {
  public:
    std::vector<std::string> fbx;
    void Reslove() const { Build(fbx); }
    std::string GetFBX(std::string_view id) const;

  protected:
    bool HasObject(const std::string& templateName) const override;
};

class ResourceSprite : public AddressableList<engine::SpritePtr> {
  public:
    std::vector<engine::SpritePtr> images;
    void Reslove() const { Build(images); }
    engine::SpritePtr GetSprite(std::string_view id) const { return Lookup(images, id); }
};

class ResourceDataAsset : public AddressableList<DataAssetPtr> {
  public:
    std::vector<DataAssetPtr> dataAsset;
    void Reslove() const { Build(dataAsset); }
    DataAssetPtr GetDataAsset(std::string_view id) const { return Lookup(dataAsset, id); }
};

class ResourceTextAsset : public AddressableList<TextAssetPtr> {
  public:
    std::vector<TextAssetPtr> textAsset;
    void Reslove() const { Build(textAsset); }
    TextAssetPtr GetTextAsset(std::string_view id) const { return Lookup(textAsset, id); }
};

// Keyed by atlas name.
class ResourceSpriteAtlas : public AddressableList<engine::SpriteAtlasPtr> {
  public:
    std::vector<engine::SpriteAtlasPtr> spriteAtlas;
    void Reslove() const { Build(spriteAtlas); }
    engine::SpriteAtlasPtr GetSpriteAtlas(std::string_view id) const {
        return Lookup(spriteAtlas, id);
    }
};

class ResourceMaterials : public AddressableList<engine::MaterialPtr> {
  public:
    std::vector<engine::MaterialPtr> material;
    void Reslove() const { Build(material); }
    engine::MaterialPtr GetMaterial(std::string_view id) const { return Lookup(material, id); }
};

// Animation clips are made by a loader that the animation library registers; each entry
// holds what that loader returned (a shared_ptr of its clip type).
class ResourceAnimationClip : public AddressableList<std::any> {
  public:
    using Resolver = std::function<std::any(std::string_view reference)>;
    static void SetResolver(Resolver resolver);
    static const Resolver& GetResolver();

    std::vector<std::any> animationClip;
    void Reslove() const { Build(animationClip); }
    std::any GetAnimationClip(std::string_view id) const { return Lookup(animationClip, id); }
};

class ResourceAudioClip : public AddressableList<std::shared_ptr<engine::AudioClip>> {
  public:
    std::vector<std::shared_ptr<engine::AudioClip>> audioClip;
    void Reslove() const { Build(audioClip); }
    std::shared_ptr<engine::AudioClip> GetAudioClip(std::string_view id) const {
        return Lookup(audioClip, id);
    }
};

// Behaviour trees are not loaded: the map exists, the objects do not.
class ResourceBehaviourTree : public AddressableBase {
  public:
    std::map<std::string, int, std::less<>> m_dic;
    bool isReslove = false;
};

// Skeleton assets are not loaded.
class ResourceSkeletonAsset : public AddressableBase {};

// Readers of the packaged JSON form, used through engine::DataAssets. Each requires its
// kind's list member, so an index of another kind is refused.
bool FromJson(const nlohmann::ordered_json& json, ResourceFont& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourcePrefabs& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceFBX& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceSprite& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceDataAsset& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceTextAsset& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceSpriteAtlas& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceMaterials& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceAnimationClip& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceAudioClip& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceBehaviourTree& asset);
bool FromJson(const nlohmann::ordered_json& json, ResourceSkeletonAsset& asset);
