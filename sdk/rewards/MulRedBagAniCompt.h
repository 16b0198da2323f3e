#pragma once
// The fly-in overlays on the SDK root: a burst of red envelopes flying to the HUD's balance
// button ("MulRedBagAni") and copies of a prize icon flying to a booster ("ReceivePropAni").
// Each keeps a pool of copies of its bundle item, built on the first flight.
//
// A flight calls its callback exactly once, on the main thread, after the flight's time, also
// when the bundle has no item (nothing flies then) and when the overlay goes away meanwhile.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace vantrel {

struct EventParam;

// What the two overlays share: the pool of bundle items and the one callback timer.
class FlyInPool : public engine::Component {
  public:
    // The pooled copies; none until the first flight.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> list;
    int itemNum = 8;

    // Seconds from the start of a flight of `count` copies to its callback.
    static float FlightSeconds(int count) { return (count * 0.05f + 1.05f) * 1.2f; }

  protected:
    // A new pool of itemNum copies of the bundle item, empty when the bundle has none.
    void _init(std::string_view itemName);
    void destroyPool();
    // Shows the overlay over its siblings.
    void bringToFront();
    // Flies copy i (of the pool) from `origin` to `target`, local positions.
    void fly(int i, engine::Vector3 origin, engine::Vector3 target);
    static void callBackAfter(float seconds, std::function<void()> callback);
};

class MulRedBagAniCompt : public FlyInPool {
  public:
    static constexpr std::string_view kItem = "RedBagItem";
    // The envelopes land a little below the button's centre.
    static constexpr float kTargetDrop = 50.f;

    // Flies min(receiveCount, itemNum) envelopes from originPos to targetPos (world
    // positions); `callback` after FlightSeconds(itemNum).
    void doAction(int receiveCount, engine::Vector3 originPos, engine::Vector3 targetPos,
                  std::function<void()> callback);
    // The bundle was switched: the next flight copies the new bundle's item.
    void onADChanged(const EventParam* p);

    void Awake() override;
    void OnDestroy() override;
};

class ReceivePropAniCompt : public FlyInPool {
  public:
    static constexpr std::string_view kItem = "PropItem";
    // The icons start above the overlay's centre.
    static constexpr engine::Vector3 kOrigin{0, 300, 0};

    // Flies receiveCount (clamped to 1..itemNum) copies of `propIcon` to targetPos (world);
    // `callback` after FlightSeconds of that count.
    void doAction(int receiveCount, engine::Vector3 targetPos, engine::SpritePtr propIcon,
                  std::function<void()> callback);
};

}  // namespace vantrel
