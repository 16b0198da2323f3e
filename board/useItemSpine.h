#pragma once
// The board's wrapper of one object's skeletal animation: play once and keep, set a skin,
// loop. Until a skeleton player drives the object, a played animation ends at once, so a
// caller waiting on its end action is never left waiting.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

class useItemSpine : public engine::Component {
  public:
    engine::Delegate<void()> _callAction;
    std::string _eventName;
    // The animation and skin last asked for (what a skeleton would show).
    std::string currentAnimation;
    std::string currentSkin;
    bool looping = false;

    // Plays `aniName` once and runs `action` at its end; the object stays.
    void playAniNoDestory(std::string_view aniName, engine::Delegate<void()> action);
    // Plays `aniName` (looping when asked); with doComplete, runs `action` at its end and
    // destroys the object.
    void playAni(std::string_view aniName, engine::Delegate<void()> action, bool loopAni,
                 bool doComplete);
    void onlySetSkin(std::string_view skinName);
    void setSkin(std::string_view skinName);
};
