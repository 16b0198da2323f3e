/*
 * Keeps keyframes in time order, evaluates them by cubic Hermite interpolation and converts curves
 * to and from JSON. Evaluation folds a time outside the keys back into range using the wrap mode
 * of that side, finds the segment by binary search and blends its two keys. The search depends on
 * sorted keys, so they enter through a sort or an ordered insert. Parsing gathers keys in a local
 * list and touches the caller's curve only once all were accepted.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/anim/AnimJson.h"

namespace engine {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SortedByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Positive remainder, for times before the curve's start.
float Repeat(float t, float length) {
    // fmod keeps the sign of its first argument: for t = -0.5 and length 2 it gives -0.5, which is
    // moved up to 1.5. The length must be above zero.
    float r = std::fmod(t, length);
    return r < 0 ? r + length : r;
}

// JSON has no literal for infinity, so it is accepted only as a string. Callers that need a finite
// value, such as a key's time, must test for that as well. The output may have been written even
// when this returns false.
bool ReadNumber(const nlohmann::ordered_json& j, float& out) {
    if (j.is_number()) {
        out = j.get<float>();
        return std::isfinite(out);
    }
    if (j.is_string()) {
        const std::string s = Lower(j.get<std::string>());
        if (s == "inf" || s == "+inf" || s == "infinity") {
            out = std::numeric_limits<float>::infinity();
            return true;
        }
        if (s == "-inf" || s == "-infinity") {
            out = -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json NumberJson(float v) {
    // The JSON library would write an infinite number as null; these strings are ones ReadNumber
    // takes back.
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}

using animjson::Fail;

bool ReadKey(const nlohmann::ordered_json& j, Keyframe& key, std::string* error) {
    if (j.is_array()) {
        // Three numbers are refused because tangents come as a pair in the array form.
        if (j.size() != 2 && j.size() != 4) return Fail(error, "a key needs 2 or 4 numbers");
        if (!ReadNumber(j[0], key.time) || !std::isfinite(key.time) ||
            !ReadNumber(j[1], key.value) || !std::isfinite(key.value))
            return Fail(error, "a key's time and value must be finite numbers");
        if (j.size() == 4 &&
            (!ReadNumber(j[2], key.inTangent) || !ReadNumber(j[3], key.outTangent)))
            return Fail(error, "a key's tangents must be numbers, \"inf\" or \"-inf\"");
        return true;
    }
    if (j.is_object()) {
        auto time = j.find("time");
        auto value = j.find("value");
        if (time == j.end() || value == j.end() || !ReadNumber(*time, key.time) ||
            !std::isfinite(key.time) || !ReadNumber(*value, key.value) || !std::isfinite(key.value))
            return Fail(error, "a key needs finite \"time\" and \"value\"");
        // In the object form each tangent is optional on its own and stays 0, a flat slope, when
        // absent.
        for (auto [name, field] :
             {std::pair{"inTangent", &key.inTangent}, std::pair{"outTangent", &key.outTangent}}) {
            auto it = j.find(name);
            if (it != j.end() && !ReadNumber(*it, *field))
                return Fail(error, std::string("bad \"") + name + "\"");
        }
        return true;
    }
    return Fail(error, "a key must be an array or an object");
}

}  // namespace

std::optional<WrapMode> ParseWrapMode(std::string_view text) {
    const std::string s = Lower(text);
    if (s == "default") return WrapMode::Default;
    if (s == "once" || s == "clamp") return WrapMode::Once;
    if (s == "loop" || s == "repeat") return WrapMode::Loop;
    if (s == "pingpong") return WrapMode::PingPong;
    if (s == "clampforever") return WrapMode::ClampForever;
    return std::nullopt;
}

const char* WrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Default:
            return "default";
        case WrapMode::Once:
            return "once";
        case WrapMode::Loop:
            return "loop";
        case WrapMode::PingPong:
            return "pingpong";
        case WrapMode::ClampForever:
            return "clampforever";
    }
    // Reached only for a value outside the enumerators.
    return "default";
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    set_keys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve shrinks to one key and the end value is
    // dropped.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    // Linear(0, 1, 2, 5) has slope 2 on both inner tangents, which makes the cubic a straight
    // line. The outer tangents stay 0 because no segment uses them.
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
    // Flat tangents at both ends give the smooth-step: from (0, 0) to (1, 1) the value at 0.25 is
    // 0.15625.
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, value, 0, 0}});
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Keys that share a time are kept, in the order given. Evaluating exactly at that time gives
    // the last of them, so such a pair acts as a jump.
    std::stable_sort(keys_.begin(), keys_.end(), SortedByTime);
}

int AnimationCurve::AddKey(Keyframe key) {
    // The first key not earlier than the new one is both the insertion point and the only place
    // where an equal time can show up first.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, SortedByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase, so a refused move leaves the curve unchanged. After a move the
    // index can differ: with keys at 0, 1 and 2, moving the first to 1.5 returns 1.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[i].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index) {
    if (index < 0 || index >= length() || length() < 2) return;
    // At either end the clamped index picks the key itself, leaving the slope to its one
    // neighbour. For the middle of (0, 0), (1, 5), (2, 4) the slope is 4 / 2 = 2, whatever its own
    // value.
    const Keyframe& a = keys_[std::max(index - 1, 0)];
    const Keyframe& b = keys_[std::min(index + 1, length() - 1)];
    const float dt = b.time - a.time;
    // Neighbours at the same time would divide by zero, so they give a flat tangent.
    const float slope = dt > 0 ? (b.value - a.value) / dt : 0.f;
    keys_[index].inTangent = slope;
    keys_[index].outTangent = slope;
}

float AnimationCurve::WrapTime(float time) const {
    const float t0 = startTime(), t1 = endTime();
    const float span = t1 - t0;
    const WrapMode mode = time < t0 ? preWrapMode : postWrapMode;
    // A zero span means all keys share one time, and the remainder by zero below would be NaN.
    if (span <= 0) return t0;
    switch (mode) {
        case WrapMode::Loop:
            return t0 + Repeat(time - t0, span);
        case WrapMode::PingPong: {
            // One period is there and back, so the second half is mirrored. With keys from 0 to 2,
            // time 3 maps to 1, and time -0.5 becomes 3.5 and then 0.5.
            float u = Repeat(time - t0, 2 * span);
            return t0 + (u > span ? 2 * span - u : u);
        }
        default:
            return std::clamp(time, t0, t1);
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    // NaN compares false with every key time, so it is answered here with the first value instead
    // of reaching the search.
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    // A time exactly on the last key is not wrapped. A looping curve from 0 to 2 gives its last
    // value at 2, but its first at 4.
    if (time < startTime() || time > endTime()) time = WrapTime(time);

    // First key strictly after `time`; the segment is the one before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys_.begin()) return keys_.front().value;
    // A time on the last key has no segment after it.
    if (next == keys_.end()) return keys_.back().value;
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // An infinite slope would turn the sum below into infinity or NaN. The left value holds until
    // the next key's time, where the next segment takes over.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    // Above zero even with duplicate times, since k0.time <= time < k1.time.
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per second while s runs from 0 to 1, hence the factor dt. For keys (0,
    // 0) and (2, 4) with slopes of 2, time 1 gives s = 0.5; the tangent terms are 0.5 and -0.5 and
    // cancel, leaving 0.5 * 4 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

bool ParseAnimationCurve(const nlohmann::ordered_json& json, AnimationCurve& curve,
                         std::string* error) {
    const nlohmann::ordered_json* keys = &json;
    // A bare array, or an object without these fields, resets both modes instead of keeping those
    // the curve had.
    WrapMode pre = WrapMode::ClampForever, post = WrapMode::ClampForever;
    if (json.is_object()) {
        auto it = json.find("keys");
        if (it == json.end()) return Fail(error, "a curve needs \"keys\"");
        keys = &*it;
        for (auto [name, mode] :
             {std::pair{"preWrapMode", &pre}, std::pair{"postWrapMode", &post}}) {
            auto w = json.find(name);
            if (w == json.end()) continue;
            std::optional<WrapMode> parsed =
                w->is_string() ? ParseWrapMode(w->get<std::string>()) : std::nullopt;
            if (!parsed) return Fail(error, std::string("unknown \"") + name + "\"");
            *mode = *parsed;
        }
    }
    if (!keys->is_array()) return Fail(error, "a curve's keys must be an array");
    std::vector<Keyframe> parsed;
    parsed.reserve(keys->size());
    for (const auto& k : *keys) {
        Keyframe key;
        if (!ReadKey(k, key, error)) return false;
        parsed.push_back(key);
    }
    curve.set_keys(std::move(parsed));
    curve.preWrapMode = pre;
    curve.postWrapMode = post;
    return true;
}

bool FromJson(const nlohmann::ordered_json& json, AnimationCurve& curve) {
    return ParseAnimationCurve(json, curve, nullptr);
}

// Writes the four-number key form every time, with infinite tangents as strings, so
// ParseAnimationCurve can read the result back.
nlohmann::ordered_json ToJson(const AnimationCurve& curve) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const Keyframe& k : curve.keys())
        keys.push_back({k.time, k.value, NumberJson(k.inTangent), NumberJson(k.outTangent)});
    return {{"keys", std::move(keys)},
            {"preWrapMode", WrapModeName(curve.preWrapMode)},
            {"postWrapMode", WrapModeName(curve.postWrapMode)}};
}

}  // namespace engine
