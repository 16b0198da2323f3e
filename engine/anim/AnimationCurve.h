#pragma once
// A float-over-time curve made of keyframes with tangents, evaluated by cubic Hermite
// interpolation between neighbouring keys as the phone engines do, with a wrap mode on each
// side. Curves are data: they load from JSON (see FromJson) and serve as eases for tweens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// What a curve (or a clip) does past its ends. For curves, Default, Once and ClampForever
// all hold the end value.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// "default", "once", "clamp" (= once), "loop", "pingpong", "clampforever"; case-insensitive.
std::optional<WrapMode> ParseWrapMode(std::string_view text);
const char* WrapModeName(WrapMode mode);

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per second) arriving at and leaving the key. An infinite slope on
    // either side of a segment makes it a step: it holds the left key's value.
    float inTangent = 0;
    float outTangent = 0;

    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line (tangents set to its slope), a smooth-step and a flat curve.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The value at `time`. No keys gives 0, one key gives its value everywhere.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key; they are kept sorted by time.
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(index); }
    // Adds a key and returns its index; -1 (nothing added) when a key already sits at that
    // time. The two-number form uses flat tangents.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    // Replaces the key at `index` and returns its new index (-1 for a bad index or a time
    // already taken by another key, the curve unchanged).
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);
    // Gives key `index` the slope between its neighbours on both sides (an end key the
    // slope to its one neighbour), the editors' "auto" tangent.
    void SmoothTangents(int index);

    // First and last key times (0 without keys).
    float startTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

  private:
    float WrapTime(float time) const;
    std::vector<Keyframe> keys_;
};

// Curve JSON: {"keys": [...], "preWrapMode": "clamp", "postWrapMode": "loop"}, or just the
// keys array. A key is [time, value], [time, value, inTangent, outTangent] or
// {"time":..,"value":..,"inTangent":..,"outTangent":..}; a tangent may be "inf" or "-inf"
// for a step. Returns false (with `error` filled when given) for anything malformed.
bool ParseAnimationCurve(const nlohmann::ordered_json& json, AnimationCurve& curve,
                         std::string* error = nullptr);
// The data-asset reader: DataAssets::Load<AnimationCurve>("anim/curves/x") and records
// with curve fields use it. Logs nothing; DataAssets logs the rejection.
bool FromJson(const nlohmann::ordered_json& json, AnimationCurve& curve);
nlohmann::ordered_json ToJson(const AnimationCurve& curve);

}  // namespace engine
