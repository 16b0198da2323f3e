#pragma once
// Shows the background that belongs to the level being played (level mod count) whenever a
// level is set up ("BackGroundUIReStart").
#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/MyComponent.h"

class BackGroundUI : public MyComponent {
  public:
    static constexpr const char* EventGroup = "BackGroundUIEventGroup";
    static constexpr const char* ReStart = "BackGroundUIReStart";

    std::vector<engine::Ref<engine::GameObject>> m_backGroundList;

    void RegistEvent() override;
    void RemoveEvent() override;
    void OnReStart(const std::any& obj);

    // The level being played comes from the game controller, which lives in the board
    // library; it installs this source at start-up. nullopt: no controller at the moment.
    using PlayLevelSource = std::function<std::optional<int>()>;
    static void SetPlayLevelSource(PlayLevelSource source);
};
