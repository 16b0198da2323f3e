/*
 * Turns packaged index JSON into the per-kind index assets and resolves what their entries name.
 * Most FromJson overloads give ReadList a member name and a maker; it copies the name and ids,
 * then stores one object per entry, so that ids[i] and entry i stay paired. Fonts, sprites and
 * animation clips are resolved while reading, data and text assets are only checked for existence
 * and read on first use, and template names wait until lookup. An entry that names nothing stays
 * in the list as an empty object instead of failing the whole index.
 */
#include "framework/AddressableBase.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Templates.h"

namespace {

using Json = nlohmann::ordered_json;

// A null or a number gives an empty string instead of the exception that get would throw; ReadList
// takes the empty string as "no object".
std::string TextOf(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The common members; false when the list member of the kind is missing (an index of
// another kind, or no index at all).
bool ReadCommon(const Json& json, AddressableBase& asset, std::string_view listMember,
                const Json** list) {
    if (!json.is_object()) return false;
    auto member = json.find(listMember);
    // Checked before the asset is touched, so a refused index leaves it unchanged.
    if (member == json.end() || !member->is_array()) return false;
    if (auto n = json.find("name"); n != json.end()) asset.name = TextOf(*n);
    if (auto ids = json.find("ids"); ids != json.end() && ids->is_array()) {
        // Ids are appended, so the asset must come in without any or the positions would shift. An
        // id that is not a string is kept as an empty one for the same reason.
        for (const Json& id : *ids) asset.ids.push_back(TextOf(id));
    }
    *list = &*member;
    return true;
}

// Reads the list member, turning each named entry into an object with `make`; a null or
// empty entry is no object (the id map build reports it).
template <class Object, class Make>
bool ReadList(const Json& json, AddressableBase& asset, std::string_view listMember,
              std::vector<Object>& out, Make make) {
    const Json* list = nullptr;
    if (!ReadCommon(json, asset, listMember, &list)) return false;
    out.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        std::string reference = TextOf((*list)[i]);
        // Where there are fewer ids than entries, the reference stands in as the name given to the
        // object; it is not added to ids. With ids ["a"] and a list ["x", "y"], the second object
        // is made with id "y".
        const std::string& id = i < asset.ids.size() ? asset.ids[i] : reference;
        // Empty entries are stored, not skipped: in ["x", null, "z"] the third id must still find
        // "z" at position 2.
        out.push_back(reference.empty() ? Object{} : make(reference, id));
    }
    return true;
}

// The index name is already set when a maker calls this, because ReadCommon fills it before the
// list is walked.
void MissingObject(const AddressableBase& asset, std::string_view kind,
                   const std::string& reference) {
    engine::Log::Warning("Index '" + asset.name + "': no " + std::string(kind) + " '" + reference +
                         "'");
}

// The kinds that keep no objects need their "ids".
bool ReadIdsOnly(const Json& json, AddressableBase& asset) {
    if (!json.is_object()) return false;
    auto ids = json.find("ids");
    if (ids == json.end() || !ids->is_array()) return false;
    if (auto n = json.find("name"); n != json.end()) asset.name = TextOf(*n);
    for (const Json& id : *ids) asset.ids.push_back(TextOf(id));
    return true;
}

// A local static is created on first use, so a library can register its loader during static
// initialisation, whatever the order.
ResourceAnimationClip::Resolver& AnimationResolver() {
    static ResourceAnimationClip::Resolver resolver;
    return resolver;
}

}  // namespace

std::optional<std::string> TextAsset::text() const {
    // Tests whether a text is present, not whether it has characters: an empty file counts as read
    // and is not loaded again.
    if (content) return content;
    if (path.empty()) return std::nullopt;
    content = engine::Resources::LoadText(path);
    return content;
}

std::shared_ptr<const nlohmann::ordered_json> DataAsset::Json() const {
    // Returns the cached record, or null for an in-memory asset that was given none.
    if (json || path.empty()) return json;
    // A failed load leaves json null, so the next call tries the file again; after a success all
    // callers share one record.
    if (std::optional<nlohmann::ordered_json> loaded = engine::Resources::LoadJson(path))
        json = std::make_shared<const nlohmann::ordered_json>(std::move(*loaded));
    return json;
}

// The id map also keeps ids whose template was unknown when it was built, and the check is
// repeated on each call, so a template registered later is still found.
std::string ResourcePrefabs::GetPrefabs(std::string_view id) const {
    std::string templateName = Lookup(prefabs, id);
    return HasObject(templateName) ? templateName : std::string();
}

// Replaces the default for strings, which only asks for a non-empty one. Build uses it too when it
// logs ids without an object.
bool ResourcePrefabs::HasObject(const std::string& templateName) const {
    return !templateName.empty() && engine::Templates::Has(templateName);
}

std::string ResourceFBX::GetFBX(std::string_view id) const {
    std::string templateName = Lookup(fbx, id);
    return HasObject(templateName) ? templateName : std::string();
}

bool ResourceFBX::HasObject(const std::string& templateName) const {
    return !templateName.empty() && engine::Templates::Has(templateName);
}

// Affects only indexes read afterwards; entries already read keep the clip they got, or stay
// empty.
void ResourceAnimationClip::SetResolver(Resolver resolver) {
    AnimationResolver() = std::move(resolver);
}

const ResourceAnimationClip::Resolver& ResourceAnimationClip::GetResolver() {
    return AnimationResolver();
}

bool FromJson(const nlohmann::ordered_json& json, ResourceFont& asset) {
    return ReadList(json, asset, "font", asset.font,
                    [&](const std::string& reference, const std::string&) {
                        // The list keeps the resolved file path, not the reference. A missing file
                        // becomes an empty string, which lookups return as it is.
                        std::optional<std::string> file = engine::Resources::Resolve(reference);
                        if (!file) MissingObject(asset, "font file", reference);
                        return file.value_or(std::string());
                    });
}

// Template names are checked when looked up: templates register in code at start-up.
bool FromJson(const nlohmann::ordered_json& json, ResourcePrefabs& asset) {
    return ReadList(json, asset, "prefabs", asset.prefabs,
                    [](const std::string& reference, const std::string&) { return reference; });
}

// Keeps bare names as the prefab reader does; GetFBX checks them against the registered templates.
bool FromJson(const nlohmann::ordered_json& json, ResourceFBX& asset) {
    return ReadList(json, asset, "fbx", asset.fbx,
                    [](const std::string& reference, const std::string&) { return reference; });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceSprite& asset) {
    return ReadList(json, asset, "images", asset.images,
                    [&](const std::string& reference, const std::string&) {
                        engine::SpritePtr sprite = engine::Sprites::Find(reference);
                        if (!sprite) MissingObject(asset, "sprite", reference);
                        // A null sprite is stored as well, to hold its position in the list.
                        return sprite;
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceDataAsset& asset) {
    return ReadList(json, asset, "dataAsset", asset.dataAsset,
                    [&](const std::string& reference, const std::string& id) -> DataAssetPtr {
                        if (!engine::Resources::Exists(reference)) {
                            MissingObject(asset, "data asset", reference);
                            return nullptr;
                        }
                        // Only the id and the path are filled in; the JSON is parsed when Json()
                        // or As() first asks for it.
                        auto data = std::make_shared<DataAsset>();
                        data->name = id;
                        data->path = reference;
                        return data;
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceTextAsset& asset) {
    return ReadList(json, asset, "textAsset", asset.textAsset,
                    [&](const std::string& reference, const std::string& id) -> TextAssetPtr {
                        if (!engine::Resources::Exists(reference)) {
                            MissingObject(asset, "text asset", reference);
                            return nullptr;
                        }
                        // content stays unset, which is what makes text() load the path on first
                        // use.
                        auto text = std::make_shared<TextAsset>();
                        text->name = id;
                        text->path = reference;
                        return text;
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceSpriteAtlas& asset) {
    return ReadList(json, asset, "spriteAtlas", asset.spriteAtlas,
                    [](const std::string& reference, const std::string&) {
                        // Nothing is logged here; a null atlas is reported when the id map is
                        // built.
                        return engine::Sprites::GetAtlas(reference);
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceMaterials& asset) {
    return ReadList(json, asset, "material", asset.material,
                    [](const std::string& reference, const std::string&) {
                        // As with atlases, a null material shows up in the log only when Build
                        // runs.
                        return engine::Material::Find(reference);
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceAnimationClip& asset) {
    return ReadList(json, asset, "animationClip", asset.animationClip,
                    [&](const std::string& reference, const std::string&) -> std::any {
                        const ResourceAnimationClip::Resolver& resolve = AnimationResolver();
                        // Calling an empty std::function would throw, so the loader must be
                        // registered before the index is read; until then each named entry is
                        // logged and left empty.
                        if (!resolve) {
                            MissingObject(asset, "animation-clip loader for", reference);
                            return {};
                        }
                        std::any clip = resolve(reference);
                        // A loader reports failure by returning an empty std::any. One that holds
                        // a null pointer has a value and counts as a clip.
                        if (!clip.has_value()) MissingObject(asset, "animation clip", reference);
                        return clip;
                    });
}

bool FromJson(const nlohmann::ordered_json& json, ResourceAudioClip& asset) {
    return ReadList(json, asset, "audioClip", asset.audioClip,
                    [](const std::string& reference, const std::string&) {
                        // The clip is requested while the index is being read, not at the first
                        // GetAudioClip.
                        return engine::AudioClips::Load(reference);
                    });
}

// Fills only the name and ids; m_dic and isReslove keep their initial values.
bool FromJson(const nlohmann::ordered_json& json, ResourceBehaviourTree& asset) {
    return ReadIdsOnly(json, asset);
}

// With no list member to tell kinds apart, any index that has an "ids" array is accepted here.
bool FromJson(const nlohmann::ordered_json& json, ResourceSkeletonAsset& asset) {
    return ReadIdsOnly(json, asset);
}
