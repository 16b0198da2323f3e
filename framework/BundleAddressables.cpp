/*
 * Builds one index per key from packaged data and bundle data and installs it in LoadManager.
 * Apply works in stages that must keep their order: bundle rows go into ResourceInfo::ListDic, the
 * rows yield the keys with their kind and packaged path, the bundles' index entries are read as
 * overlays of those keys, and each key is then merged and set. Kind ties an index class to its
 * object list, and WithKind turns a run-time IndexKind into that type, so reading and merging are
 * written once for all kinds. An index entry that cannot be used is logged and passed over, and
 * the rest still apply.
 */
#include "framework/BundleAddressables.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "engine/assets/DataAssets.h"
#include "engine/assets/Files.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "framework/LoadManager.h"
#include "framework/ResourceInfo.h"
#include "framework/ResourceType.h"

namespace {

using Json = nlohmann::ordered_json;
using BundlePtr = std::shared_ptr<const engine::AssetBundle>;
using IndexPtr = std::shared_ptr<const AddressableBase>;

// Entries of a bundle, then of its dependencies (breadth first, each bundle once).
class EntryFinder {
  public:
    // Null bundles are left out, and of two bundles with the same name the later one is kept.
    explicit EntryFinder(const std::vector<BundlePtr>& bundles) {
        for (const BundlePtr& b : bundles)
            if (b) byName_.insert_or_assign(b->name(), b);
    }

    // The queue is also the visiting order and grows while it is walked, so the loop must go by
    // index: push_back may reallocate and would invalidate iterators. If A depends on B and C, and
    // both depend on D, the order is A, B, C, D.
    std::optional<std::string> Find(const engine::AssetBundle& from, std::string_view entry) const {
        std::vector<const engine::AssetBundle*> queue{&from};
        std::set<std::string, std::less<>> seen{from.name()};
        for (size_t i = 0; i < queue.size(); ++i) {
            // The first bundle that holds the entry wins, so a bundle's own entry hides one of the
            // same name in its dependencies.
            if (std::optional<std::string> bytes = queue[i]->LoadBytes(entry)) return bytes;
            for (const std::string& dependency : queue[i]->dependencies()) {
                // The name is marked before the lookup, which ends dependency cycles and limits
                // the warning below to one per missing name and search.
                if (!seen.insert(dependency).second) continue;
                if (auto it = byName_.find(dependency); it != byName_.end()) {
                    queue.push_back(it->second.get());
                } else {
                    engine::Log::Warning("Bundle '" + queue[i]->name() + "': dependency '" +
                                         dependency + "' is not loaded");
                }
            }
        }
        return std::nullopt;
    }

  private:
    // Shared ownership keeps alive the bundles that Find's queue holds as raw pointers.
    std::map<std::string, BundlePtr, std::less<>> byName_;
};

// Text that is no string becomes empty here, because get<std::string>() throws on another JSON
// type.
std::string TextOf(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Reports a single reference, not a whole index: the callers leave a null object in its slot and
// read on.
void Missing(std::string_view bundle, std::string_view key, std::string_view what,
             const std::string& reference) {
    engine::Log::Warning("Bundle '" + std::string(bundle) + "' index '" + std::string(key) +
                         "': no " + std::string(what) + " '" + reference + "'");
}

// The packaged JSON form with objects made by `make(reference, id)`.
template <class T, class Obj, class Make>
std::shared_ptr<T> ReadWith(const Json& json, std::string_view listMember,
                            std::vector<Obj> T::*list, Make make) {
    // Without the list member there is no index to build; the null result makes Apply log the
    // entry and skip it.
    auto member = json.find(listMember);
    if (member == json.end() || !member->is_array()) return nullptr;
    auto index = std::make_shared<T>();
    if (auto n = json.find("name"); n != json.end()) index->name = TextOf(*n);
    // The ids and the objects match by position only, so a non-string id is kept as empty text to
    // hold its place.
    if (auto ids = json.find("ids"); ids != json.end() && ids->is_array())
        for (const Json& id : *ids) index->ids.push_back(TextOf(id));
    std::vector<Obj>& objects = (*index).*list;
    for (size_t i = 0; i < member->size(); ++i) {
        const std::string reference = TextOf((*member)[i]);
        // The reference stands in as the object's name when ids is too short. The ids list itself
        // is not extended: with ids ["a"] and references ["x", "y"], the second object is named
        // "y", but Merge walks the ids and takes only the first.
        const std::string& id = i < index->ids.size() ? index->ids[i] : reference;
        // An empty reference still adds an empty object; leaving it out would shift the later
        // objects against their ids.
        objects.push_back(reference.empty() ? Obj{} : make(reference, id));
    }
    return index;
}

// One kind of per-kind index: its class, its list member and how a bundle's index of it is
// read.
template <class T, class Obj, std::vector<Obj> T::*List>
struct Kind {
    using Index = T;
    using Object = Obj;
    // The list member is a template argument, so Merge can reach it without knowing which class it
    // works on.
    static std::vector<Obj>& list(T& t) { return t.*List; }
    static const std::vector<Obj>& list(const T& t) { return t.*List; }

    // Null means the index as a whole could not be read. A text, data or audio reference that
    // fails only leaves a null object, and the index is still used.
    static std::shared_ptr<T> Read(const Json& json, std::string_view member,
                                   const engine::AssetBundle& bundle, const EntryFinder& finder,
                                   std::string_view key) {
        // The object types differ between branches, so the choice must be made by if constexpr:
        // only the branch that fits T is compiled for it.
        if constexpr (std::is_same_v<T, ResourceTextAsset>) {
            return ReadWith(json, member, List,
                            [&](const std::string& reference, const std::string& id) {
                                auto text = std::make_shared<TextAsset>();
                                text->name = id;
                                if (auto bytes = finder.Find(bundle, reference)) {
                                    // Bundle bytes are stored as content at once, while for a
                                    // packaged resource only the path is noted.
                                    text->content = std::string(engine::Files::StripBom(*bytes));
                                } else if (engine::Resources::Exists(reference)) {
                                    text->path = reference;
                                } else {
                                    Missing(bundle.name(), key, "text asset", reference);
                                    return TextAssetPtr();
                                }
                                return TextAssetPtr(std::move(text));
                            });
        } else if constexpr (std::is_same_v<T, ResourceDataAsset>) {
            return ReadWith(
                json, member, List, [&](const std::string& reference, const std::string& id) {
                    auto data = std::make_shared<DataAsset>();
                    data->name = id;
                    if (auto bytes = finder.Find(bundle, reference)) {
                        // The false argument turns exceptions off, so malformed JSON comes back as
                        // a discarded value that the next line tests.
                        Json parsed = Json::parse(engine::Files::StripBom(*bytes), nullptr, false);
                        if (parsed.is_discarded()) {
                            // Once bytes are found they decide the outcome: if they do not parse,
                            // a packaged resource of the same name is not tried.
                            Missing(bundle.name(), key, "readable data asset", reference);
                            return DataAssetPtr();
                        }
                        data->json = std::make_shared<const Json>(std::move(parsed));
                    } else if (engine::Resources::Exists(reference)) {
                        data->path = reference;
                    } else {
                        Missing(bundle.name(), key, "data asset", reference);
                        return DataAssetPtr();
                    }
                    return DataAssetPtr(std::move(data));
                });
        } else if constexpr (std::is_same_v<T, ResourceAudioClip>) {
            return ReadWith(
                json, member, List, [&](const std::string& reference, const std::string& id) {
                    if (auto bytes = finder.Find(bundle, reference)) {
                        // The clip is made from the bundle's WAV bytes and named by its id, not by
                        // the reference.
                        auto clip = engine::AudioClip::FromWav(
                            id, std::span<const std::uint8_t>(
                                    reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                    bytes->size()));
                        // A null clip is returned all the same, so it takes up its slot like any
                        // other missing object.
                        if (!clip) Missing(bundle.name(), key, "playable audio clip", reference);
                        return clip;
                    }
                    // This fallback gives no warning here when the clip is not found.
                    return engine::AudioClips::Load(reference);
                });
        } else {
            // Names of registered objects, read as the packaged indexes are.
            auto index = std::make_shared<T>();
            // The finder is not used for these kinds, so their names are not looked up in the
            // bundles.
            if (!FromJson(json, *index)) return nullptr;
            return index;
        }
    }
};

using FontKind = Kind<ResourceFont, std::string, &ResourceFont::font>;
using PrefabsKind = Kind<ResourcePrefabs, std::string, &ResourcePrefabs::prefabs>;
using FBXKind = Kind<ResourceFBX, std::string, &ResourceFBX::fbx>;
using SpriteKind = Kind<ResourceSprite, engine::SpritePtr, &ResourceSprite::images>;
using DataAssetKind = Kind<ResourceDataAsset, DataAssetPtr, &ResourceDataAsset::dataAsset>;
using TextAssetKind = Kind<ResourceTextAsset, TextAssetPtr, &ResourceTextAsset::textAsset>;
using SpriteAtlasKind =
    Kind<ResourceSpriteAtlas, engine::SpriteAtlasPtr, &ResourceSpriteAtlas::spriteAtlas>;
using MaterialsKind = Kind<ResourceMaterials, engine::MaterialPtr, &ResourceMaterials::material>;
using AnimationClipKind =
    Kind<ResourceAnimationClip, std::any, &ResourceAnimationClip::animationClip>;
using AudioClipKind =
    Kind<ResourceAudioClip, std::shared_ptr<engine::AudioClip>, &ResourceAudioClip::audioClip>;

// Has one value for each Kind alias above. A new kind needs its alias, a row in kMembers and a
// case in WithKind as well.
enum class IndexKind {
    Font,
    Prefabs,
    FBX,
    Sprite,
    DataAsset,
    TextAsset,
    SpriteAtlas,
    Materials,
    AnimationClip,
    AudioClip
};

// Pairs a kind with the JSON list member that marks an index as being of that kind.
struct KindMember {
    IndexKind kind;
    std::string_view member;
};
// The order matters to KindOfJson, which takes the first match in this table: JSON with both a
// "font" and an "images" array counts as Font, wherever they stand in the JSON.
constexpr KindMember kMembers[] = {
    {IndexKind::Font, "font"},
    {IndexKind::Prefabs, "prefabs"},
    {IndexKind::FBX, "fbx"},
    {IndexKind::Sprite, "images"},
    {IndexKind::DataAsset, "dataAsset"},
    {IndexKind::TextAsset, "textAsset"},
    {IndexKind::SpriteAtlas, "spriteAtlas"},
    {IndexKind::Materials, "material"},
    {IndexKind::AnimationClip, "animationClip"},
    {IndexKind::AudioClip, "audioClip"},
};

// The view points at a string literal of the table and so stays valid. A kind that is not in the
// table gives an empty view.
std::string_view MemberOf(IndexKind kind) {
    for (const KindMember& k : kMembers)
        if (k.kind == kind) return k.member;
    return {};
}

// A discarded parse result is no object either, so Apply needs no separate check for malformed
// JSON.
std::optional<IndexKind> KindOfJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    for (const KindMember& k : kMembers) {
        auto it = json.find(k.member);
        // A member with a fitting name that is no array does not count, and the search goes on
        // with the next kind.
        if (it != json.end() && it->is_array()) return k.kind;
    }
    return std::nullopt;
}

// Behaviour trees and skeletons keep no objects and load nothing, so they get no index.
std::optional<IndexKind> KindOfRow(std::string_view word) {
    std::optional<ResourceType> type = ResourceTypeFromWord(word);
    if (!type) return std::nullopt;
    switch (*type) {
        case ResourceType::Font:
            return IndexKind::Font;
        // Variants share the prefab index, so rows of both types can meet under one key.
        case ResourceType::Prefabs:
        case ResourceType::PrefabsVariant:
            return IndexKind::Prefabs;
        case ResourceType::FBX:
            return IndexKind::FBX;
        case ResourceType::Sprite:
            return IndexKind::Sprite;
        case ResourceType::DataAsset:
            return IndexKind::DataAsset;
        case ResourceType::TextAsset:
            return IndexKind::TextAsset;
        case ResourceType::SpriteAtlas:
            return IndexKind::SpriteAtlas;
        case ResourceType::Materials:
            return IndexKind::Materials;
        case ResourceType::AnimationClip:
            return IndexKind::AnimationClip;
        case ResourceType::AudioClip:
            return IndexKind::AudioClip;
        case ResourceType::None:
        case ResourceType::BehaviourTree:
        case ResourceType::SkeletonAsset:
            break;
    }
    return std::nullopt;
}

// Calls f with an empty Kind object of which only the type matters; callers get it back through
// decltype(k). A generic lambda is compiled for all ten kinds although one of them runs, so its
// body must be valid for each.
template <class F>
void WithKind(IndexKind kind, F&& f) {
    switch (kind) {
        case IndexKind::Font:
            return f(FontKind{});
        case IndexKind::Prefabs:
            return f(PrefabsKind{});
        case IndexKind::FBX:
            return f(FBXKind{});
        case IndexKind::Sprite:
            return f(SpriteKind{});
        case IndexKind::DataAsset:
            return f(DataAssetKind{});
        case IndexKind::TextAsset:
            return f(TextAssetKind{});
        case IndexKind::SpriteAtlas:
            return f(SpriteAtlasKind{});
        case IndexKind::Materials:
            return f(MaterialsKind{});
        case IndexKind::AnimationClip:
            return f(AnimationClipKind{});
        case IndexKind::AudioClip:
            return f(AudioClipKind{});
    }
}

// The packaged index overlaid by the bundles' indexes of the same key, in order; an id that
// is listed again takes the later object at its first position.
template <class K>
IndexPtr Merge(const std::shared_ptr<const typename K::Index>& base,
               const std::vector<IndexPtr>& overlays, const std::string& key) {
    using T = typename K::Index;
    using Obj = typename K::Object;
    // The result is a new index, because the base and the overlays are shared as const and must
    // stay unchanged.
    auto out = std::make_shared<T>();
    out->name = key;
    std::vector<Obj>& objects = K::list(*out);
    // Maps an id to its slot, which is the same in out->ids and in objects as both grow together.
    std::map<std::string, size_t, std::less<>> position;
    auto put = [&](const T& from) {
        const std::vector<Obj>& source = K::list(from);
        for (size_t i = 0; i < from.ids.size(); ++i) {
            // An id beyond the end of the list gets an empty object, and in an overlay that empty
            // object also replaces an earlier one.
            Obj object = i < source.size() ? source[i] : Obj{};
            if (auto it = position.find(from.ids[i]); it != position.end()) {
                // With base ids a, b and overlay ids b, c the result is a, b, c, where b holds the
                // overlay's object.
                objects[it->second] = std::move(object);
            } else {
                // The size is read before the push, so it is the slot the new id is about to take.
                position.emplace(from.ids[i], out->ids.size());
                out->ids.push_back(from.ids[i]);
                objects.push_back(std::move(object));
            }
        }
    };
    if (base) put(*base);
    // Overlays are held by their common base class, and one of another index class would be passed
    // over by the cast. Apply already lets in only overlays of the key's kind.
    for (const IndexPtr& overlay : overlays)
        if (auto typed = std::dynamic_pointer_cast<const T>(overlay)) put(*typed);
    return out;
}

// What Apply gathers for one key. The kind is fixed by whoever names the key first, packagedPath
// stays empty when no row supplies one, and the overlays stand in bundle order.
struct KeyInfo {
    IndexKind kind;
    std::string packagedPath;
    std::vector<IndexPtr> overlays;
};

// Rows a bundle adds to or changes in the resource index.
void AddResourceRows(const engine::AssetBundle& bundle) {
    // Rows are optional, so a bundle without them is passed over without a warning.
    std::optional<std::string> text = bundle.LoadText(BundleAddressables::kResourceRows);
    if (!text) return;
    Json json = Json::parse(*text, nullptr, false);
    Resource rows;
    // ListDic is touched only after the whole text has been read, so an unreadable entry changes
    // no row.
    if (json.is_discarded() || !FromJson(json, rows)) {
        engine::Log::Warning("Bundle '" + bundle.name() +
                             "': " + std::string(BundleAddressables::kResourceRows) +
                             " is no resource index; ignored");
        return;
    }
    for (const ResourceInfo& row : rows.m_sheet1)
        ResourceInfo::ListDic.Set(row.id, std::make_shared<const ResourceInfo>(row));
}

}  // namespace

std::string BundleAddressables::IndexKey(std::string_view entry) {
    constexpr std::string_view kJson = ".json";
    // The prefix ends in '/' and the suffix contains none, so the two cannot overlap and the
    // length below cannot go under zero. "AbIndex/TextAssetUi.json" has 24 characters, and 24 - 8
    // - 5 leaves the 11 of the key.
    if (!entry.starts_with(kIndexFolder) || !entry.ends_with(kJson)) return {};
    std::string_view key =
        entry.substr(kIndexFolder.size(), entry.size() - kIndexFolder.size() - kJson.size());
    // Both "AbIndex/.json" and "AbIndex/a/b.json" give an empty key, which Apply takes as no
    // index.
    if (key.empty() || key.find('/') != std::string_view::npos) return {};
    return std::string(key);
}

std::vector<std::string> BundleAddressables::Apply(const std::vector<BundlePtr>& bundles) {
    // The rows of all bundles must be in before the keys are gathered, since a row may bring in a
    // new key or change a path used below.
    ResourceInfo::Reslove();
    for (const BundlePtr& bundle : bundles)
        if (bundle) AddResourceRows(*bundle);

    // Keeps the keys in the order first met, which the sorted map would lose. Both the calls to
    // the loader and the returned list follow it.
    std::vector<std::string> order;
    std::map<std::string, KeyInfo, std::less<>> keys;
    for (const std::string& id : ResourceInfo::ListDic.Ids()) {
        std::shared_ptr<const ResourceInfo> row = ResourceInfo::ListDic.Find(id);
        if (!row || row->AddressablePath.empty()) continue;
        std::optional<IndexKind> kind = KindOfRow(row->type);
        if (!kind) continue;
        // try_emplace leaves an existing key alone, so the first usable row decides the kind.
        auto [it, added] = keys.try_emplace(row->AddressablePath, KeyInfo{*kind, {}, {}});
        if (added) order.push_back(row->AddressablePath);
        // The first non-empty path from a row of the key's own kind is used. A row of another kind
        // gives none, because its index would hold a different list.
        if (it->second.packagedPath.empty() && it->second.kind == *kind)
            it->second.packagedPath = row->DataAssetPath;
    }

    // Knows all bundles from the start, so a dependency may come later in the list than the bundle
    // that needs it.
    const EntryFinder finder(bundles);
    for (const BundlePtr& bundle : bundles) {
        if (!bundle) continue;
        for (const std::string& entry : bundle->GetAllAssetNames()) {
            const std::string key = IndexKey(entry);
            if (key.empty()) continue;
            // An entry without text is parsed as an empty string, which is malformed JSON, and so
            // ends in the warning below.
            Json json =
                Json::parse(bundle->LoadText(entry).value_or(std::string()), nullptr, false);
            std::optional<IndexKind> kind = KindOfJson(json);
            if (!kind) {
                engine::Log::Warning("Bundle '" + bundle->name() + "': " + entry +
                                     " is no per-kind index; ignored");
                continue;
            }
            // A key that no row names is still accepted and then has no packaged path.
            auto [it, added] = keys.try_emplace(key, KeyInfo{*kind, {}, {}});
            if (added) order.push_back(key);
            // Objects of two kinds cannot share one list, so the kind already set for the key
            // stands.
            if (it->second.kind != *kind) {
                engine::Log::Warning("Bundle '" + bundle->name() + "': " + entry + " lists \"" +
                                     std::string(MemberOf(*kind)) + "\" but the index '" + key +
                                     "' holds \"" + std::string(MemberOf(it->second.kind)) +
                                     "\"; ignored");
                continue;
            }
            // Named apart: clang 14 cannot capture a structured binding in a lambda.
            KeyInfo& info = it->second;
            // The lambda runs before WithKind returns, so capturing the loop's locals by reference
            // holds.
            WithKind(*kind, [&](auto k) {
                using K = decltype(k);
                if (auto index = K::Read(json, MemberOf(*kind), *bundle, finder, key)) {
                    // Appending in bundle order is what lets a later bundle win in Merge.
                    info.overlays.push_back(std::move(index));
                } else {
                    engine::Log::Warning("Bundle '" + bundle->name() + "': " + entry +
                                         " cannot be read; ignored");
                }
            });
        }
    }

    std::vector<std::string> contributed;
    for (const std::string& key : order) {
        const KeyInfo& info = keys.at(key);
        WithKind(info.kind, [&](auto k) {
            using K = decltype(k);
            using T = typename K::Index;
            // Stays null for a key without a packaged path; Merge then builds the index from the
            // overlays alone.
            std::shared_ptr<const T> base;
            if (!info.packagedPath.empty()) base = engine::DataAssets::Load<T>(info.packagedPath);
            // With no overlay the packaged index is handed over as it is, without a copy. If there
            // is none either, the key is not set at all.
            if (info.overlays.empty()) {
                if (base) LoadManager::SetAddressableIndex(key, base);
                return;
            }
            LoadManager::SetAddressableIndex(key, Merge<K>(base, info.overlays, key));
            // Only overlays count as a contribution: a bundle that merely adds rows for a key does
            // not put it in this list.
            contributed.push_back(key);
        });
    }
    return contributed;
}
