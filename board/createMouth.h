#pragma once
// The spawner's view: plays its particle each time a spawner emits a piece. Its
// configuration fields travel with the template; the board reads none of them.
#include <any>
#include <string>

#include "engine/anim/ParticleEmitter.h"
#include "framework/MyComponent.h"

class createMouth : public MyComponent {
  public:
    static constexpr const char* EventGroup = "createMouthNewEventGroup";
    static constexpr const char* CreateNewObjeact = "createMouthNewCreateNewObjeact";

    engine::Ref<engine::ParticleEmitter> particle;  // template
    std::string keyValue;
    int elementID = 0;
    int percent = 0;
    int steps = 0;
    int nums = 0;
    int maxNums = 0;
    int minNums = 0;
    int cuntNums = 0;
    int startStep = 0;
    int endStep = 0;
    int sign = 0;
    std::string followKey = "0";

    void RegistEvent() override;
    // Only this view's handler goes: the other spawner views keep playing.
    void RemoveEvent() override;
    void OnCreateNewObjeact(const std::any& obj);
};
