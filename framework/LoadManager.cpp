/*
 * Answers requests for resources by id from one registry, datas. A getter goes through Entry,
 * which has Add register and load an unseen id, and then reads the slot it needs from the LoadVo
 * it gets back. Group lists and folder records sit beside the registry and hold only ids and
 * callbacks, not resources. Requests reach the loader through Instance, while removal and
 * completion use LiveInstance, so cleaning up never creates a loader.
 */
#include "framework/LoadManager.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/Templates.h"
#include "framework/ResourceInfo.h"

// One report strikes out at most one occurrence of the item. With keyList {"a", "b"}, reporting
// "a" leaves {"b"} and returns; reporting "b" then empties the list and runs the folder's
// callbacks. An item that is not listed strikes out nothing, yet a list that is already empty
// still goes on to the callbacks.
void CompleteCallBackInfo::Call(std::string_view item, std::string_view folder) {
    if (auto it = std::find(keyList.begin(), keyList.end(), item); it != keyList.end())
        keyList.erase(it);
    if (!keyList.empty()) return;
    // Reporting the item to the folder once more would call this same first record again,
    // without end; the folder's callbacks run straight away instead.
    LoadManager* loader = LoadManager::LiveInstance();
    if (!loader) return;
    auto records = loader->_loadCompletes.find(folder);
    if (records == loader->_loadCompletes.end()) return;
    // Copied because a callback may add or drop records of this folder, which would invalidate a
    // loop over the stored vector.
    const std::vector<std::shared_ptr<CompleteCallBackInfo>> copy = records->second;
    for (const auto& record : copy)
        if (record) record->MiniCall();
    LoadManager::RemoveCompleteCallBack(folder);
}

void CompleteCallBackInfo::MiniCall() {
    if (function) function();
}

// The search finds a loader that exists but is not held in _instance. Its result is not stored, so
// the search repeats on every call while _instance is empty.
LoadManager* LoadManager::LiveInstance() {
    if (LoadManager* live = _instance.get()) return live;
    return engine::FindObjectOfType<LoadManager>();
}

// Add returns nothing, so the entry is looked up again afterwards. The shared pointer keeps the
// entry usable for the caller even if Remove drops it from the registry meanwhile.
std::shared_ptr<LoadVo> LoadManager::Entry(std::string_view id) {
    if (id.empty()) return nullptr;
    LoadManager* loader = Instance();
    if (!loader) return nullptr;
    Add(id);
    auto it = loader->datas.find(id);
    return it == loader->datas.end() ? nullptr : it->second;
}

engine::GameObject* LoadManager::Load(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    // The template name is empty after a failed load and for kinds that have no template, so such
    // ids never reach Instantiate.
    if (!entry || entry->GetPrefabs().empty()) return nullptr;
    return engine::Templates::Instantiate(entry->GetPrefabs());
}

std::string LoadManager::LoadString(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    if (!entry || !entry->GetString()) return {};
    return *entry->GetString();
}

engine::SpritePtr LoadManager::LoadSprite(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    if (!entry) return nullptr;
    // Here the id is only a sprite name, and the row's atlas is the id to load. If "coin" has
    // atlas "ui", "ui" gets registered as an entry of its own and its atlas is asked for "coin".
    if (entry->resourceType == ResourceType::SpriteAtlas) return LoadSpriteAtlas(entry->atlas, id);
    return entry->GetSprite();
}

engine::SpritePtr LoadManager::LoadSpriteAtlas(std::string_view Atlas, std::string_view item) {
    std::shared_ptr<LoadVo> entry = Entry(Atlas);
    return entry ? entry->GetSpriteAtlas(item) : nullptr;
}

std::shared_ptr<engine::AudioClip> LoadManager::LoadAudioClip(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    return entry ? entry->GetAudioClip() : nullptr;
}

engine::MaterialPtr LoadManager::LoadMaterial(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    return entry ? entry->GetMaterial() : nullptr;
}

std::any LoadManager::LoadAnimationClip(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    return entry ? entry->GetAnimationClip() : std::any();
}

std::string LoadManager::LoadFont(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    return entry ? entry->GetFont() : std::string();
}

DataAssetPtr LoadManager::LoadDataAsset(std::string_view id) {
    std::shared_ptr<LoadVo> entry = Entry(id);
    return entry ? entry->GetDataAsset() : nullptr;
}

void LoadManager::Add(std::string_view item, std::string_view folder) {
    if (item.empty()) return;
    LoadManager* loader = Instance();
    if (!loader) return;
    if (loader->datas.contains(item)) {
        // Does nothing for an empty folder, so a getter's repeated Add costs only a lookup.
        CompleteCallBack(item, folder);
        return;
    }
    // An id without an index row still gives an entry, of kind None. Loading skips that kind, so
    // the failure is logged just once, by the constructor.
    auto entry = std::make_shared<LoadVo>(item);
    // Kept before loading, so the id counts as registered whatever the load gives.
    loader->datas.emplace(std::string(item), entry);
    LoadVo::AddResourceOrAssetBundle(*entry, folder);
}

void LoadManager::AddAllAsset() {
    // Held as a separate list because each Add looks ids up in ResourceInfo while the loop runs.
    const std::vector<std::string> ids = ResourceInfo::ListDic.Ids();
    for (const std::string& id : ids) Add(id);
}

void LoadManager::AddFolder(std::string_view /*item*/) {}

void LoadManager::Remove(std::string_view item) {
    LoadManager* loader = LiveInstance();
    if (!loader) return;
    if (auto it = loader->datas.find(item); it != loader->datas.end()) loader->datas.erase(it);
}

engine::GameObject* LoadManager::LoadGroup(std::string_view item, LoadGroupType module) {
    LoadManager* loader = Instance();
    if (!loader) return nullptr;
    Add(item);
    engine::GameObject* instance = Load(item);
    // The id is listed even when no instance came out, so RemoveGroup also drops failed entries
    // and a later request can try them again.
    std::vector<std::string>& ids = loader->removeModule[module];
    if (std::find(ids.begin(), ids.end(), item) == ids.end()) ids.emplace_back(item);
    return instance;
}

// Entries go even if other code or another group asked for the same ids; their next request loads
// them again. Ids already removed singly are passed over.
void LoadManager::RemoveGroup(LoadGroupType module) {
    LoadManager* loader = LiveInstance();
    if (!loader) return;
    auto it = loader->removeModule.find(module);
    if (it == loader->removeModule.end()) return;
    const std::vector<std::string> ids = it->second;
    for (const std::string& id : ids) Remove(id);
    loader->removeModule.erase(module);
}

std::shared_ptr<LoadVo> LoadManager::Static_GetVoByName(std::string_view name) {
    if (LoadManager* loader = Instance()) {
        if (auto it = loader->datas.find(name); it != loader->datas.end()) return it->second;
    }
    // Each call for an unregistered name builds another entry with empty slots, and an unknown
    // name is logged each time.
    return std::make_shared<LoadVo>(name);
}

void LoadManager::AddFolderCallBack(AllLoadComplete onLoadComplete,
                                    const std::vector<std::string>& folders) {
    LoadManager* loader = Instance();
    if (!loader) return;
    // The folder names are joined in order without a separator: {"ui", "map"} is filed under
    // "uimap". Completion has to be reported with that joined text, not with one of the names.
    std::string key;
    for (const std::string& folder : folders) key += folder;
    auto record = std::make_shared<CompleteCallBackInfo>(std::vector<std::string>{},
                                                         std::move(onLoadComplete));
    loader->_loadCompletes[key].push_back(record);
    const std::vector<std::string> pending = record->keyList;
    for (const std::string& id : pending) Add(id, key);
}

void LoadManager::CompleteCallBack(std::string_view item, std::string_view folder) {
    if (folder.empty()) return;
    LoadManager* loader = LiveInstance();
    if (!loader) return;
    auto it = loader->_loadCompletes.find(folder);
    if (it == loader->_loadCompletes.end() || it->second.empty()) return;
    // Holds its own reference, because Call ends by erasing the folder's list, which owns this
    // record. Only the first record gets the report; its Call runs the callbacks of the others
    // too.
    std::shared_ptr<CompleteCallBackInfo> first = it->second.front();
    if (first) first->Call(item, folder);
}

void LoadManager::RemoveCompleteCallBack(std::string_view folder) {
    LoadManager* loader = LiveInstance();
    if (!loader) return;
    if (auto it = loader->_loadCompletes.find(folder); it != loader->_loadCompletes.end())
        loader->_loadCompletes.erase(it);
}

// A second index under the same key replaces the first. Entries already loaded keep their slots;
// only loads made afterwards read the new one.
void LoadManager::SetAddressableIndex(const std::string& key,
                                      std::shared_ptr<const AddressableBase> index) {
    if (LoadManager* loader = Instance()) loader->m_abIndex.insert_or_assign(key, std::move(index));
}
