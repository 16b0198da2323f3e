#pragma once
// Receiver of keyframe events on a piece view's animator: sets animator states by integer
// parameter, calls back once a clip says so, plays pooled effects and sounds from events.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class Animator;
}

class GridPrefabAniControll : public MyComponent {
  public:
    engine::Ref<engine::Animator> m_animator;
    std::function<void()> callBackAction;

    // Registers the event receivers on the object; takes the object's animator when unset.
    void OnAwake() override;

    void playAni(std::string_view aniName, int state, std::function<void()> action);
    void resetGridState();
    // Keyframe events.
    void callAction();
    void eventContorlPlayPartill(const std::string& particl);
    void eventContorlPlaySound(const std::string& particl);
};
