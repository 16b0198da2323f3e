#include "board/useItemSpine.h"

#include "engine/core/GameObject.h"

void useItemSpine::playAniNoDestory(std::string_view aniName, engine::Delegate<void()> action) {
    _callAction = std::move(action);
    currentAnimation = std::string(aniName);
    looping = false;
    engine::Delegate<void()> done = _callAction;
    if (done) done();
}

void useItemSpine::playAni(std::string_view aniName, engine::Delegate<void()> action, bool loopAni,
                           bool doComplete) {
    _callAction = std::move(action);
    currentAnimation = std::string(aniName);
    looping = loopAni;
    if (!doComplete || loopAni) return;
    engine::Delegate<void()> done = _callAction;
    if (done) done();
    engine::Object::Destroy(gameObject());
}

void useItemSpine::onlySetSkin(std::string_view skinName) {
    currentSkin = std::string(skinName);
}

void useItemSpine::setSkin(std::string_view skinName) {
    onlySetSkin(skinName);
    currentAnimation = "xiaochu";
    looping = false;
}
