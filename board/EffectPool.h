#pragma once
// Put on every pooled particle effect: a play shows the effect at a place and hands it back
// to its idle list `DefTime` seconds later, however long its particles run.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class EffectPool : public engine::Component {
  public:
    // Idle effects of one template name. Shared, so a late return never touches a freed list.
    using List = std::vector<engine::Ref<EffectPool>>;
    using ListPtr = std::shared_ptr<List>;

    float DefTime = 4.f;
    void SetDefTime(float value) { DefTime = value; }

    // Shows the effect at the transform's world (x, y, 0); without a transform, where it is.
    void Play(const ListPtr& _objectPool, engine::Transform* _transform);
    void PlayByPosition(const ListPtr& _objectPool, engine::Vector3 postion);

  private:
    void Show(const ListPtr& list, engine::Vector3 position);
};
