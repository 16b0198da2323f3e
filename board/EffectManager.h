#pragma once
// The board's pools keyed by template name: idle view objects (pieces, animation objects,
// fliers) handed out and taken back instead of being destroyed, and particle effects that
// go back to their idle list by themselves `EffectPool::DefTime` seconds after a play.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/EffectPool.h"
#include "board/defaultEntity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/MyComponent.h"

class EffectManager : public MyComponent {
  public:
    static inline engine::Ref<EffectManager> _instance;

    // Idle particle effects per template name.
    std::map<std::string, EffectPool::ListPtr, std::less<>> m_objectPool;
    // Default parent of pooled objects: the effect layer root (this object when unset).
    engine::Ref<engine::Transform> _effectRoot;
    // Idle pooled objects per template name, inactive.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> mGameObjPool;
    // Created in advance when the manager begins: objects, and particle effects.
    std::vector<defaultEntity> defaultPoolList;
    std::vector<defaultEntity> particlPoolList;

    void OnAwake() override;
    // Pre-warms both pools; every level data file of the level list is parsed next frame.
    void OnStart() override;

    // An active object of template `name` under `parnet` (the effect root when null): the
    // first idle pooled one, else a new instance. Null when the template does not exist.
    static engine::GameObject* getPoolObj(std::string_view name, engine::Transform* parnet);
    // Hands an object back: moved under the effect root, deactivated, appended to the pool
    // of `name`. A destroyed object, or one already idle in that pool, is ignored.
    static void addGameObjPool(std::string_view name, engine::GameObject* tmepG);
    // Deactivates the effect and appends it to the idle effects of `parName`.
    static void addParticlDefault(std::string_view parName, EffectPool* obj);
    // Plays a pooled particle effect of template `_name` at world (x, y, 0) of `positon`;
    // its object, or null when the template does not exist.
    static engine::GameObject* PlayEffectByPosition(std::string_view _name,
                                                    engine::Vector3 positon);
    // As PlayEffectByPosition at the transform's world position; null (logged) without a
    // transform. A new instance made here gets zero scale when `isRetain` is set.
    static engine::GameObject* PlayEffect(std::string_view _name, engine::Transform* _transform,
                                          bool isRetain);

    // A new instance of a registered template under `parent` at local position zero, scale
    // one and no rotation; null (logged once per name) when no such template exists.
    static engine::GameObject* NewInstance(std::string_view name, engine::Transform* parent);

    // Idle objects / idle particle effects of a name that still exist (tests, diagnostics).
    static int IdleCount(std::string_view name);
    static int IdleEffectCount(std::string_view name);

  private:
    engine::Transform* EffectRoot();
    // The idle list of a particle name, made empty on first use.
    EffectPool::ListPtr ParticleList(std::string_view name);
    static engine::GameObject* PlayPooled(std::string_view name, engine::Vector3 position,
                                          bool isRetain);
};
