/*
 * Keeps idle objects for reuse in two sets of lists keyed by template name. Plain objects are
 * taken with getPoolObj and must be handed back with addGameObjPool under the same name; particle
 * effects are started by PlayPooled, which gives each one the list it belongs to. Both fall back
 * to NewInstance when nothing idle is left. The static functions reach the lists through
 * _instance, set in OnAwake: without it getPoolObj still creates objects, but handing back merely
 * hides them and effects do not play.
 */
#include "board/EffectManager.h"

#include <algorithm>
#include <set>

#include "board/BoardServices.h"
#include "board/gameConstData.h"
#include "board/levelInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Templates.h"
#include "framework/LayerControl.h"

namespace {

// Level files are parsed once here, not during a level start; after the first frame, which
// needs no more than the level it may start (that one is parsed when asked for).
engine::Routine ParseLevelFiles() {
    co_await engine::NextFrame();
    const int rows = static_cast<int>(levelInfo::GetAllInfo(1).size());
    // Level numbers start at 1, so 3 rows ask for levels 1, 2 and 3. There is no wait inside the
    // loop: all of them are handled in the same frame.
    for (int n = 1; n <= rows; ++n) gameConstData::getLevelData(n);
}

}  // namespace

void EffectManager::OnAwake() {
    _instance = this;
    mGameObjPool.clear();
    m_objectPool.clear();
}

void EffectManager::OnStart() {
    // A root set beforehand wins, then the board's layer, then the general one. This is settled
    // before the pools are filled, because the new objects are parented to it.
    if (!_effectRoot) _effectRoot = BoardServices::LayerEffect;
    if (!_effectRoot) _effectRoot = LayerControl::LayerEffect;
    engine::Transform* root = EffectRoot();
    for (const defaultEntity& entry : defaultPoolList)
        for (int n = 0; n < entry.nums; ++n)
            if (engine::GameObject* go = NewInstance(entry.objName, root))
                addGameObjPool(entry.objName, go);
    for (const defaultEntity& entry : particlPoolList)
        for (int n = 0; n < entry.nums; ++n)
            if (engine::GameObject* go = NewInstance(entry.objName, root))
                addParticlDefault(entry.objName, go->GetOrAddComponent<EffectPool>());
    StartCoroutine(ParseLevelFiles());
}

engine::Transform* EffectManager::EffectRoot() {
    // Checked at each call, so if the root is gone, pooled objects go under the manager itself.
    if (_effectRoot) return _effectRoot.get();
    return transform();
}

engine::GameObject* EffectManager::NewInstance(std::string_view name, engine::Transform* parent) {
    const std::string key(name);
    if (key.empty() || !engine::Templates::Has(key)) {
        static std::set<std::string> reported;
        // The insert succeeds once per name, so a missing template that is requested again and
        // again logs a single line.
        if (reported.insert(key).second)
            engine::Log::Warning("EffectManager: no object template named '" + key + "'");
        return nullptr;
    }
    engine::GameObject* go = engine::Templates::Instantiate(key, parent);
    if (!go) return nullptr;
    engine::Transform* t = go->transform();
    if (parent && t->parent() != parent) t->SetParent(parent, false);
    // These resets overwrite whatever the template set on its root. A size that must survive
    // belongs on a child, as with the flier's icon and its scale of 100.
    t->set_localPosition(engine::Vector3::zero());
    t->set_localScale(engine::Vector3::one());
    t->set_localRotation(engine::Quaternion::identity());
    return go;
}

engine::GameObject* EffectManager::getPoolObj(std::string_view name, engine::Transform* parnet) {
    EffectManager* manager = _instance.get();
    engine::Transform* parent = parnet ? parnet : (manager ? manager->EffectRoot() : nullptr);
    engine::GameObject* go = nullptr;
    if (manager) {
        auto it = manager->mGameObjPool.find(name);
        if (it != manager->mGameObjPool.end() && !it->second.empty()) {
            // One entry is taken per call. If its object has been destroyed, the entry is dropped
            // and a new instance is made below, even when live ones follow it.
            engine::Ref<engine::GameObject> first = it->second.front();
            it->second.erase(it->second.begin());
            if (first) {
                go = first.get();
                // The local position, scale and rotation stay as the last user left them, unlike
                // those of a new instance, so callers must set what they rely on.
                go->transform()->SetParent(parent, false);
            }
        }
    }
    if (!go) go = NewInstance(name, parent);
    if (go) go->SetActive(true);
    return go;
}

void EffectManager::addGameObjPool(std::string_view name, engine::GameObject* tmepG) {
    if (!tmepG || !tmepG->IsAlive()) return;
    EffectManager* manager = _instance.get();
    if (!manager) {
        // No pool to keep it: hidden where it is, left to its scene.
        engine::Log::Warning("EffectManager: no pool for '" + std::string(name) + "'");
        tmepG->SetActive(false);
        return;
    }
    auto& list = manager->mGameObjPool[std::string(name)];
    // A second hand-back would let two users take the same object.
    if (std::find(list.begin(), list.end(), tmepG) != list.end()) return;
    tmepG->transform()->SetParent(manager->EffectRoot(), false);
    tmepG->SetActive(false);
    // Objects join at the back and leave from the front, so the one idle longest is reused first.
    list.emplace_back(tmepG);
}

// Returns the same shared list for a name each time, because playing effects are given this
// pointer to find their way back. Replacing a list that is in use would send them to one that
// PlayPooled no longer looks at.
EffectPool::ListPtr EffectManager::ParticleList(std::string_view name) {
    auto it = m_objectPool.find(name);
    if (it == m_objectPool.end() || !it->second)
        it = m_objectPool.insert_or_assign(std::string(name), std::make_shared<EffectPool::List>())
                 .first;
    return it->second;
}

void EffectManager::addParticlDefault(std::string_view parName, EffectPool* obj) {
    if (!obj || !obj->IsAlive()) return;
    EffectManager* manager = _instance.get();
    // Done before the manager check, so the effect is hidden even when there is no pool to take
    // it.
    obj->gameObject()->SetActive(false);
    if (!manager) return;
    EffectPool::ListPtr list = manager->ParticleList(parName);
    if (std::find(list->begin(), list->end(), obj) == list->end()) list->emplace_back(obj);
}

engine::GameObject* EffectManager::PlayPooled(std::string_view name, engine::Vector3 position,
                                              bool isRetain) {
    EffectManager* manager = _instance.get();
    if (!manager) {
        engine::Log::Warning("EffectManager: no manager to play '" + std::string(name) + "'");
        return nullptr;
    }
    EffectPool::ListPtr list = manager->ParticleList(name);
    // An effect destroyed elsewhere would otherwise block its name for the rest of the run.
    while (!list->empty() && !list->front()) list->erase(list->begin());
    if (list->empty()) {
        engine::GameObject* go = NewInstance(name, manager->EffectRoot());
        if (!go) return nullptr;
        if (isRetain) go->transform()->set_localScale(engine::Vector3::zero());
        // The new effect is not in the list yet but is given it to return to, so the pool grows
        // with simultaneous plays: three at once with one idle create two more.
        go->GetOrAddComponent<EffectPool>()->PlayByPosition(list, position);
        return go;
    }
    EffectPool* effect = list->front().get();
    // Taken out before it plays, so another play of the same name in the meantime cannot pick the
    // same effect.
    list->erase(list->begin());
    effect->PlayByPosition(list, position);
    return effect->gameObject();
}

engine::GameObject* EffectManager::PlayEffectByPosition(std::string_view _name,
                                                        engine::Vector3 positon) {
    return PlayPooled(_name, positon, false);
}

engine::GameObject* EffectManager::PlayEffect(std::string_view _name, engine::Transform* _transform,
                                              bool isRetain) {
    if (!_transform) {
        engine::Log::Warning("EffectManager: effect '" + std::string(_name) + "' has no place");
        return nullptr;
    }
    // The position is read once, at the start; the effect does not follow the transform
    // afterwards.
    return PlayPooled(_name, _transform->position(), isRetain);
}

int EffectManager::IdleCount(std::string_view name) {
    EffectManager* manager = _instance.get();
    if (!manager) return 0;
    // Looked up with find, so asking about an unknown name does not create an empty list for it.
    auto it = manager->mGameObjPool.find(name);
    if (it == manager->mGameObjPool.end()) return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const auto& ref) { return static_cast<bool>(ref); }));
}

int EffectManager::IdleEffectCount(std::string_view name) {
    EffectManager* manager = _instance.get();
    if (!manager) return 0;
    auto it = manager->m_objectPool.find(name);
    if (it == manager->m_objectPool.end() || !it->second) return 0;
    // Entries whose effect was destroyed stay in the list until PlayPooled reaches them, so the
    // list's size could be too high.
    return static_cast<int>(std::count_if(it->second->begin(), it->second->end(),
                                          [](const auto& ref) { return static_cast<bool>(ref); }));
}
