#pragma once
// The description of one skeleton for the skeletal-animation stand-in: slots (the drawn
// parts), skins (which of our sprites each slot shows), and named animations with a duration,
// key events and a simple motion, so that a change of animation can be seen.
// Read from assets/resources/anim/<skeleton>.json:
//   {"slots": [{"name": "body", "position": [0, 0], "rotation": 0, "scale": [1, 1],
//               "size": [0.7, 0.7], "color": [1, 1, 1, 1]}],
//    "defaultSkin": "default",
//    "skins": {"default": {"body": "pieces/piece_1"}, "block_2_Fly": {"body": "piece_2"}},
//    "animations": {
//      "fei": {"duration": 0.6,
//              "events": [{"time": 0.3, "name": "flap", "int": 0, "float": 0, "string": ""}],
//              "motion": [{"channel": "y", "amplitude": 0.1, "period": 0.6},
//                         {"slot": "body", "channel": "rotation", "keys": [[0, 0], [0.6, 360]]}]}}}
// Slot "size" is in world units (the sprite's own size when left out). A motion entry moves
// the whole skeleton, or one slot with "slot"; its channel is x, y (world units, added),
// rotation (degrees, added), scale, scaleX, scaleY or alpha (factors). It is either a wave,
// offset + amplitude * sin(2 pi (t / period + phase)) with offset 0 for added channels and 1
// for factors, or a curve ("keys" and the other curve fields) of the animation's time.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

namespace engine {

// A key event of a skeletal animation, as authored and as passed to Event handlers.
struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum class MotionChannel { X, Y, Rotation, Scale, ScaleX, ScaleY, Alpha };

struct SkeletonMotion {
    std::string slot;  // empty: the whole skeleton
    MotionChannel channel = MotionChannel::Y;
    bool useCurve = false;
    AnimationCurve curve;
    float amplitude = 0, period = 1, phase = 0, offset = 0;

    float Evaluate(float time) const;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<SkeletonEvent> events;  // sorted by time
    std::vector<SkeletonMotion> motion;
};

struct SkeletonSlotData {
    std::string name;
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
    Vector2 size;  // zero: the sprite's own
    Color color = Color::white();
};

struct SkeletonSkinData {
    std::string name;
    std::map<std::string, std::string, std::less<>> attachments;  // slot -> sprite name
};

class SkeletonData {
  public:
    std::string name;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonSkinData> skins;
    std::vector<SkeletonAnimationData> animations;
    std::string defaultSkin = "default";

    const SkeletonAnimationData* FindAnimation(std::string_view animationName) const;
    const SkeletonSkinData* FindSkin(std::string_view skinName) const;
    int FindSlotIndex(std::string_view slotName) const;  // -1 when missing
    // The sprite `slot` shows in `skin`: that skin's, else the default skin's; empty for none.
    std::string AttachmentFor(std::string_view skin, std::string_view slot) const;

    // Registered under `name`, else assets/resources/anim/<name>.json (read once and shared);
    // nullptr with a log line when there is neither.
    static std::shared_ptr<const SkeletonData> Load(std::string_view name);
    static void Register(std::shared_ptr<const SkeletonData> data);
    static void ClearCache();
};

bool ParseSkeletonData(const nlohmann::ordered_json& json, SkeletonData& data,
                       std::string* error = nullptr);
bool FromJson(const nlohmann::ordered_json& json, SkeletonData& data);

}  // namespace engine
