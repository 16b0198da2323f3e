#pragma once
// The neighbours the board calls but does not own — the player profile's music and sounds,
// the UI and effect layer roots, the SDK's analytics and language — reached through hooks.
// Each hook has a working default; the libraries that own the real services replace them at
// start-up (set a hook to an empty function to restore its default).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class BoardServices {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // Music by name when music is on (default: nothing).
    static inline std::function<void(std::string_view name)> playMusic;
    // A sound by id when sounds are on (default: nothing).
    static inline std::function<void(std::string_view id)> playSound;
    // Analytics event with its pairs (default: the SDK reporter when it is up).
    static inline std::function<void(std::string_view eventId, const Pairs& pairs)> reportEvent;
    // The build's text language, 1 Chinese, 2 English (default: the SDK build settings).
    static inline std::function<int()> language;

    // Parents of screens opened by name and of board effects; the scene sets them.
    static inline engine::Ref<engine::Transform> NewUI;
    static inline engine::Ref<engine::Transform> LayerEffect;

    static void PlayMusic(std::string_view name);
    static void PlaySound(std::string_view id);
    static void ReportEvent(std::string_view eventId, const Pairs& pairs);
    static int Language();
    // Hooks back to their defaults, roots forgotten.
    static void Reset();
};
