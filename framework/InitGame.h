#pragma once
// The older launch component: on waking it prepares the configuration manager, preloads the
// indexed resources and caps the app at 60 frames per second.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class InitGame : public engine::Component {
  public:
    static constexpr int kTargetFrameRate = 60;

    static InitGame* getInstance() { return instance_.get(); }

    void Awake() override;

  private:
    static inline engine::Ref<InitGame> instance_;
};
