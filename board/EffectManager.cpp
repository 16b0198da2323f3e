#include "board/EffectManager.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "framework/DelayFunction.h"

void EffectManager::OnAwake() {
    _instance = this;
    mGameObjPool.clear();
}

engine::Transform* EffectManager::EffectRoot() {
    if (_effectRoot) return _effectRoot.get();
    return transform();
}

engine::GameObject* EffectManager::NewInstance(std::string_view name, engine::Transform* parent) {
    const std::string key(name);
    if (key.empty() || !engine::Templates::Has(key)) {
        static std::set<std::string> reported;
        if (reported.insert(key).second)
            engine::Log::Warning("EffectManager: no object template named '" + key + "'");
        return nullptr;
    }
    engine::GameObject* go = engine::Templates::Instantiate(key, parent);
    if (!go) return nullptr;
    engine::Transform* t = go->transform();
    if (parent && t->parent() != parent) t->SetParent(parent, false);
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
            engine::Ref<engine::GameObject> first = it->second.front();
            it->second.erase(it->second.begin());
            if (first) {
                go = first.get();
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
        // Without a pool the object has no keeper.
        engine::Object::Destroy(tmepG);
        return;
    }
    tmepG->transform()->SetParent(manager->EffectRoot(), false);
    tmepG->SetActive(false);
    manager->mGameObjPool[std::string(name)].emplace_back(tmepG);
}

engine::GameObject* EffectManager::PlayEffectByPosition(std::string_view _name,
                                                        engine::Vector3 positon) {
    engine::GameObject* go = getPoolObj(_name, nullptr);
    if (!go) return nullptr;
    go->transform()->set_position({positon.x, positon.y, 0});
    const std::string name(_name);
    engine::Ref<engine::GameObject> effect = go;
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(go,
                                        [effect, name] {
                                            if (effect) addGameObjPool(name, effect.get());
                                        }),
        go, 4.f);
    return go;
}

engine::GameObject* EffectManager::PlayEffect(std::string_view _name, engine::Transform* _transform,
                                              bool /*isRetain*/) {
    if (!_transform) return nullptr;
    return PlayEffectByPosition(_name, _transform->position());
}

int EffectManager::IdleCount(std::string_view name) {
    EffectManager* manager = _instance.get();
    if (!manager) return 0;
    auto it = manager->mGameObjPool.find(name);
    if (it == manager->mGameObjPool.end()) return 0;
    int n = 0;
    for (const auto& ref : it->second)
        if (ref) ++n;
    return n;
}
