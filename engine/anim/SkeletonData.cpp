/*
 * Turns the JSON of a skeleton into a SkeletonData and answers lookups on it by name.
 * ParseSkeletonData reads the slots first, because skins and animations are checked against the
 * slot names collected by then. It fills a local object and moves it to the caller once everything
 * has passed, so a failed parse leaves the caller's data as it was. In the Read helpers an absent
 * optional field keeps the default already in the struct, while a malformed one fails with a
 * message that gains the slot or animation name further up. Load, Register and ClearCache share
 * one cache, which is given the same parser.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/anim/AnimJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kSkeletonFolder = "anim/";

using animjson::Fail;
using animjson::Lower;
using animjson::ReadFloat;

// The static sits inside the function so that the cache is built on first use and does not depend
// on the initialization order of other source files.
animjson::NamedCache<SkeletonData>& Skeletons() {
    static animjson::NamedCache<SkeletonData> cache(kSkeletonFolder, "SkeletonData", "skeleton",
                                                    &ParseSkeletonData);
    return cache;
}

// True for channels that multiply the setup pose; the others are added to it. ReadMotion uses it
// to choose the offset that changes nothing.
bool IsFactor(MotionChannel c) {
    return c == MotionChannel::Scale || c == MotionChannel::ScaleX || c == MotionChannel::ScaleY ||
           c == MotionChannel::Alpha;
}

// One number stands for both axes: "scale": 2 gives {2, 2}, while [2, 3] gives {2, 3}. A missing
// key counts as success and leaves `out` alone, so the default has to be in place before the call.
bool ReadVector(const nlohmann::ordered_json& j, std::string_view key, Vector2& out,
                std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_number()) {
        out = {it->get<float>(), it->get<float>()};
        return true;
    }
    // The size has to be tested before the elements, since indexing a const JSON array does not
    // check its bounds.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return Fail(error, "\"" + std::string(key) + "\" must be [x, y]");
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadColor(const nlohmann::ordered_json& j, Color& out, std::string* error) {
    auto it = j.find("color");
    if (it == j.end()) return true;
    if (!it->is_array() || (it->size() != 3 && it->size() != 4))
        return Fail(error, "\"color\" must be [r, g, b] or [r, g, b, a]");
    // Begins as opaque white so that three numbers leave alpha at 1: [1, 0.5, 0] becomes {1, 0.5,
    // 0, 1}. Values are not clamped, and `out` is written only after the whole array has passed.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) return Fail(error, "\"color\" must hold numbers");
        v[i] = (*it)[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Reads the target slot and the channel, then either a curve or a sine wave. The slot name is only
// stored here; ParseSkeletonData holds the slot list and checks the name against it.
bool ReadMotion(const nlohmann::ordered_json& j, SkeletonMotion& m, std::string* error) {
    if (!j.is_object()) return Fail(error, "a motion entry must be an object");
    if (auto it = j.find("slot"); it != j.end()) {
        if (!it->is_string()) return Fail(error, "a motion's \"slot\" must be a string");
        m.slot = it->get<std::string>();
    }
    // A missing or non-text channel becomes an empty string, which matches no row of the table and
    // ends in the same error as an unknown name.
    const std::string channel = j.contains("channel") && j["channel"].is_string()
                                    ? Lower(j["channel"].get<std::string>())
                                    : "";
    static const std::pair<const char*, MotionChannel> kChannels[] = {
        {"x", MotionChannel::X},
        {"y", MotionChannel::Y},
        {"rotation", MotionChannel::Rotation},
        {"scale", MotionChannel::Scale},
        {"scalex", MotionChannel::ScaleX},
        {"scaley", MotionChannel::ScaleY},
        {"alpha", MotionChannel::Alpha}};
    bool found = false;
    for (auto& [text, value] : kChannels) {
        if (channel == text) {
            m.channel = value;
            found = true;
        }
    }
    if (!found)
        return Fail(error,
                    "a motion needs a \"channel\" (x, y, rotation, scale, scaleX, scaleY, alpha)");
    // The presence of "keys" alone decides the form. The curve parser gets the whole motion
    // object, and the wave fields and their period check are skipped.
    if (j.contains("keys")) {
        m.useCurve = true;
        std::string curveError;
        if (!ParseAnimationCurve(j, m.curve, &curveError))
            return Fail(error, "motion curve: " + curveError);
        return true;
    }
    // Set before the reads so that an authored "offset" still wins. With amplitude 0.1, a scale
    // wave then swings between 0.9 and 1.1 instead of around 0, which would flatten the part.
    m.offset = IsFactor(m.channel) ? 1.f : 0.f;
    if (!ReadFloat(j, "amplitude", m.amplitude, error) ||
        !ReadFloat(j, "period", m.period, error) || !ReadFloat(j, "phase", m.phase, error) ||
        !ReadFloat(j, "offset", m.offset, error))
        return false;
    // Evaluate divides by the period, so zero must not get past this point.
    if (m.period <= 0) return Fail(error, "a motion's \"period\" must be above 0");
    return true;
}

bool ReadEvent(const nlohmann::ordered_json& j, SkeletonEvent& e, std::string* error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return Fail(error, "an event needs a \"name\"");
    e.name = j["name"].get<std::string>();
    if (!ReadFloat(j, "time", e.time, error) || !ReadFloat(j, "float", e.floatValue, error))
        return false;
    if (auto it = j.find("int"); it != j.end()) {
        // A number written with a decimal point, such as 1.0, is refused too, because the JSON
        // library stores it as a float.
        if (!it->is_number_integer()) return Fail(error, "an event's \"int\" must be an integer");
        e.intValue = it->get<int>();
    }
    if (auto it = j.find("string"); it != j.end()) {
        if (!it->is_string()) return Fail(error, "an event's \"string\" must be a string");
        e.stringValue = it->get<std::string>();
    }
    if (e.time < 0) return Fail(error, "event '" + e.name + "' has a negative time");
    return true;
}

bool ReadAnimation(const std::string& name, const nlohmann::ordered_json& j,
                   SkeletonAnimationData& a, std::string* error) {
    a.name = name;
    if (!j.is_object()) return Fail(error, "animation '" + name + "' must be an object");
    std::string inner;
    // Whatever cause `inner` holds is replaced by one message that fits both a wrong type and a
    // negative value.
    if (!ReadFloat(j, "duration", a.duration, &inner) || a.duration < 0)
        return Fail(error, "animation '" + name + "': \"duration\" must be a number of 0 or more");
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array())
            return Fail(error, "animation '" + name + "': \"events\" must be an array");
        for (const auto& e : *it) {
            SkeletonEvent event;
            if (!ReadEvent(e, event, &inner))
                return Fail(error, "animation '" + name + "': " + inner);
            a.events.push_back(std::move(event));
        }
        // Stable, so events at the same time keep their authored order: a at 0.3, b at 0.1 and c
        // at 0.3 come out as b, a, c.
        std::stable_sort(
            a.events.begin(), a.events.end(),
            [](const SkeletonEvent& x, const SkeletonEvent& y) { return x.time < y.time; });
    }
    if (auto it = j.find("motion"); it != j.end()) {
        if (!it->is_array())
            return Fail(error, "animation '" + name + "': \"motion\" must be an array");
        for (const auto& m : *it) {
            SkeletonMotion motion;
            if (!ReadMotion(m, motion, &inner))
                return Fail(error, "animation '" + name + "': " + inner);
            a.motion.push_back(std::move(motion));
        }
    }
    return true;
}

}  // namespace

// `phase` counts whole periods, not radians. With offset 0, amplitude 0.1, period 0.6 and phase 0,
// time 0.15 is a quarter of the wave, the sine is 1 and the result 0.1; a phase of 0.25 would
// start the wave there.
float SkeletonMotion::Evaluate(float time) const {
    if (useCurve) return curve.Evaluate(time);
    return offset + amplitude * std::sin(2.f * kPi * (time / period + phase));
}

// The pointer refers into `animations`, so it holds only while this object lives and that vector
// is unchanged. The match is exact, including case.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const SkeletonAnimationData& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

const SkeletonSkinData* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const SkeletonSkinData& s : skins)
        if (s.name == skinName) return &s;
    return nullptr;
}

// The index doubles as the position in the per-slot vectors of SkeletonPlayer, so the order of
// `slots` matters beyond this class.
int SkeletonData::FindSlotIndex(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

// A skin that exists but lacks the slot falls back as well: if "red" maps only body, asking it for
// head gives the default skin's head. An entry with an empty name ends the search, so a skin can
// leave a slot bare.
std::string SkeletonData::AttachmentFor(std::string_view skin, std::string_view slot) const {
    for (std::string_view s : {skin, std::string_view(defaultSkin)}) {
        if (const SkeletonSkinData* data = FindSkin(s))
            if (auto it = data->attachments.find(slot); it != data->attachments.end())
                return it->second;
    }
    return {};
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view name) {
    return Skeletons().Load(name);
}

void SkeletonData::Register(std::shared_ptr<const SkeletonData> data) {
    Skeletons().Register(std::move(data));
}

// Players that already hold a skeleton keep it through their own shared_ptr.
void SkeletonData::ClearCache() {
    Skeletons().Clear();
}

bool ParseSkeletonData(const nlohmann::ordered_json& json, SkeletonData& data, std::string* error) {
    if (!json.is_object()) return Fail(error, "a skeleton must be an object");
    SkeletonData out;
    // A name of another type is ignored, whereas a wrong type in the sections below fails the
    // parse.
    if (auto it = json.find("name"); it != json.end() && it->is_string()) out.name = *it;
    if (auto it = json.find("slots"); it != json.end()) {
        if (!it->is_array()) return Fail(error, "\"slots\" must be an array");
        for (const auto& s : *it) {
            SkeletonSlotData slot;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return Fail(error, "a slot needs a \"name\"");
            slot.name = s["name"].get<std::string>();
            std::string inner;
            if (!ReadVector(s, "position", slot.position, &inner) ||
                !ReadFloat(s, "rotation", slot.rotation, &inner) ||
                !ReadVector(s, "scale", slot.scale, &inner) ||
                !ReadVector(s, "size", slot.size, &inner) || !ReadColor(s, slot.color, &inner))
                return Fail(error, "slot '" + slot.name + "': " + inner);
            // Tested before the push, or the slot would find itself. Unique names are what allow a
            // name to stand for one index.
            if (out.FindSlotIndex(slot.name) >= 0)
                return Fail(error, "slot '" + slot.name + "' is listed twice");
            out.slots.push_back(std::move(slot));
        }
    }
    // A skeleton without slots still shows one part.
    if (out.slots.empty()) {
        // Added before skins and animations are read, so they may refer to "main" when the file
        // lists no slots.
        SkeletonSlotData slot;
        slot.name = "main";
        out.slots.push_back(std::move(slot));
    }

    // Not compared with the skins read below; a name without a skin only means that the fallback
    // in AttachmentFor finds nothing.
    if (auto it = json.find("defaultSkin"); it != json.end()) {
        if (!it->is_string()) return Fail(error, "\"defaultSkin\" must be a string");
        out.defaultSkin = it->get<std::string>();
    }
    if (auto it = json.find("skins"); it != json.end()) {
        if (!it->is_object()) return Fail(error, "\"skins\" must be an object of skins");
        // The ordered JSON type keeps the keys as written, so skins, and likewise animations, are
        // stored in file order.
        for (const auto& [skinName, attachments] : it->items()) {
            if (!attachments.is_object())
                return Fail(error, "skin '" + skinName + "' must map slots to sprite names");
            SkeletonSkinData skin{skinName, {}};
            for (const auto& [slotName, sprite] : attachments.items()) {
                if (out.FindSlotIndex(slotName) < 0)
                    return Fail(
                        error, "skin '" + skinName + "' names the unknown slot '" + slotName + "'");
                if (!sprite.is_string())
                    return Fail(error, "skin '" + skinName + "': slot '" + slotName +
                                           "' needs a sprite name");
                skin.attachments[slotName] = sprite.get<std::string>();
            }
            out.skins.push_back(std::move(skin));
        }
    }
    if (auto it = json.find("animations"); it != json.end()) {
        if (!it->is_object()) return Fail(error, "\"animations\" must be an object of animations");
        for (const auto& [animationName, body] : it->items()) {
            SkeletonAnimationData animation;
            // ReadAnimation has already put the animation's name into `error`, so nothing is added
            // here.
            if (!ReadAnimation(animationName, body, animation, error)) return false;
            // An empty slot means the whole skeleton and needs no check.
            for (const SkeletonMotion& m : animation.motion)
                if (!m.slot.empty() && out.FindSlotIndex(m.slot) < 0)
                    return Fail(error, "animation '" + animationName +
                                           "' moves the unknown slot '" + m.slot + "'");
            out.animations.push_back(std::move(animation));
        }
    }
    data = std::move(out);
    return true;
}

// The same parse without a cause: the caller learns only whether it worked.
bool FromJson(const nlohmann::ordered_json& json, SkeletonData& data) {
    return ParseSkeletonData(json, data, nullptr);
}

}  // namespace engine
