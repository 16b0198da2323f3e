#pragma once
// The board's pools of view objects keyed by template name: a piece, an effect or a banner
// takes an object of a template from its pool and hands it back instead of destroying it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/MyComponent.h"

class EffectManager : public MyComponent {
  public:
    static inline engine::Ref<EffectManager> _instance;

    // Idle pooled objects per template name, inactive.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> mGameObjPool;
    // Default parent of pooled objects: the effect layer root (this object when unset).
    engine::Ref<engine::Transform> _effectRoot;

    void OnAwake() override;

    // An active object of template `name` under `parnet` (the effect root when null): the
    // first idle pooled one, else a new instance. Null when the template does not exist.
    static engine::GameObject* getPoolObj(std::string_view name, engine::Transform* parnet);
    // Hands an object back: moved under the effect root, deactivated, appended to the pool
    // of `name`. A destroyed object is ignored.
    static void addGameObjPool(std::string_view name, engine::GameObject* tmepG);
    // A pooled effect placed at a world position and handed back after 4 s; null when the
    // template does not exist.
    static engine::GameObject* PlayEffectByPosition(std::string_view _name,
                                                    engine::Vector3 positon);
    // As PlayEffectByPosition at the transform's world position; null without a transform.
    // `isRetain` is not used.
    static engine::GameObject* PlayEffect(std::string_view _name, engine::Transform* _transform,
                                          bool isRetain);

    // A new instance of a registered template under `parent` at local position zero, scale
    // one and no rotation; null (logged once per name) when no such template exists.
    static engine::GameObject* NewInstance(std::string_view name, engine::Transform* parent);

    // The number of idle objects of a name (tests, diagnostics).
    static int IdleCount(std::string_view name);

  private:
    engine::Transform* EffectRoot();
};
