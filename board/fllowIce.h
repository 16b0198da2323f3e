#pragma once
// Keeps one object on another's position every frame while following is on; the follower
// goes when the followed object does.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class fllowIce : public engine::Component {
  public:
    engine::Ref<engine::GameObject> fllowTranm;  // followed
    engine::Ref<engine::GameObject> childTran;   // follower
    bool starUp = false;

    void Update() override;
    void setTranform(engine::GameObject* obj);
    void setGridDi(engine::Transform* pTran);
    void doRemoveFllownObj();
    void OnDestroy() override;
};
