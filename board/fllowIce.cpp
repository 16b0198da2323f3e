/*
 * Copies the followed object's world position to the follower on each update, once setTranform has
 * switched this on. The follower is destroyed when its target is gone, on doRemoveFllownObj, or
 * together with this component.
 */
#include "board/fllowIce.h"

void fllowIce::Update() {
    if (!starUp) return;
    engine::GameObject* child = childTran.get();
    if (!child) return;
    if (engine::GameObject* followed = fllowTranm.get())
        child->transform()->set_position(followed->transform()->position());
    else
        engine::Object::Destroy(child);
}

// Passing null makes the next Update destroy the follower.
void fllowIce::setTranform(engine::GameObject* obj) {
    starUp = true;
    fllowTranm = obj;
}

void fllowIce::setGridDi(engine::Transform* pTran) {
    if (engine::GameObject* child = childTran.get()) child->transform()->SetParent(pTran);
}

void fllowIce::doRemoveFllownObj() {
    starUp = false;
    if (engine::GameObject* child = childTran.get()) engine::Object::Destroy(child);
}

void fllowIce::OnDestroy() {
    if (engine::GameObject* child = childTran.get()) engine::Object::Destroy(child);
}
