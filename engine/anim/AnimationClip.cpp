/*
 * Builds keyframe clips from JSON or from code, and writes their sampled values into game objects.
 * Clips are shared by name through a cache, and the parser hands a clip over only after every
 * field has been accepted. Sampling evaluates each curve at one time, finds the object its path
 * names and passes the number to the property layer. That layer tries the transform, activity and
 * colour names first, then the registered setters in turn. The clip cache and the setter list are
 * process-wide statics.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/anim/AnimJson.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Strings.h"

namespace engine {

namespace {

constexpr std::string_view kClipFolder = "anim/clips/";

using animjson::Fail;
using animjson::ReadFloat;

// The static is built on the first call, so code that runs during static initialisation elsewhere
// can already register or load clips.
animjson::NamedCache<AnimationClip>& Clips() {
    static animjson::NamedCache<AnimationClip> cache(kClipFolder, "AnimationClip", "clip",
                                                     &ParseAnimationClip);
    return cache;
}

// Setters sit in a vector rather than a map because Apply tries them in registration order.
struct PropertySetters {
    std::vector<std::pair<std::string, AnimatedProperties::Setter>> setters;
    // (object id, property) pairs already reported.
    std::set<std::pair<int, std::string>> warned;
};

PropertySetters& Setters() {
    static PropertySetters setters;
    return setters;
}

// "localPosition.x" -> ("localPosition", 'x'); no dot gives component 0.
std::pair<std::string_view, char> SplitProperty(std::string_view property) {
    const size_t dot = property.rfind('.');
    // Only a dot with exactly one character after it splits: in "localScale.x" the dot is at 10
    // and the size is 12. A name such as "a.bc" comes back whole with component 0. The npos test
    // has to come first, since npos + 2 wraps round to 1 and would match a one-letter name.
    if (dot == std::string_view::npos || dot + 2 != property.size()) return {property, 0};
    return {property.substr(0, dot), property[dot + 1]};
}

// False leaves the vector untouched, so callers can give up before writing anything back.
bool SetAxis(Vector3& v, char axis, float value) {
    switch (axis) {
        case 'x':
            v.x = value;
            return true;
        case 'y':
            v.y = value;
            return true;
        case 'z':
            v.z = value;
            return true;
        default:
            return false;
    }
}

bool SetChannel(Color& c, char channel, float value) {
    switch (channel) {
        case 'r':
            c.r = value;
            return true;
        case 'g':
            c.g = value;
            return true;
        case 'b':
            c.b = value;
            return true;
        case 'a':
            c.a = value;
            return true;
        default:
            return false;
    }
}

// Handles one component at a time by reading the whole value, changing one field and writing it
// back, so the other axes keep what they had. False means nothing was written and the registered
// setters get their turn.
bool ApplyBuiltIn(GameObject& target, std::string_view property, float value) {
    auto [prefix, axis] = SplitProperty(property);
    Transform* t = target.transform();
    if (prefix == "localPosition" || prefix == "m_LocalPosition") {
        Vector3 p = t->localPosition();
        if (!SetAxis(p, axis, value)) return false;
        t->set_localPosition(p);
        return true;
    }
    if (prefix == "localScale" || prefix == "m_LocalScale") {
        Vector3 s = t->localScale();
        // Component 0 means the property had no suffix, which for scale drives all three axes.
        // Position and angles have no such form, because SetAxis rejects 0.
        if (axis == 0) {
            s = {value, value, value};
        } else if (!SetAxis(s, axis, value)) {
            return false;
        }
        t->set_localScale(s);
        return true;
    }
    if (prefix == "localEulerAngles" || prefix == "localEulerAnglesRaw" ||
        prefix == "m_LocalEulerAngles") {
        Vector3 e = t->localEulerAngles();
        if (!SetAxis(e, axis, value)) return false;
        t->set_localEulerAngles(e);
        return true;
    }
    if (property == "m_IsActive" || property == "isActive") {
        // Exactly 0.5 counts as inactive. SetActive is called only on a change, so sampling the
        // same state every frame does not repeat the call.
        const bool active = value > 0.5f;
        if (target.activeSelf() != active) target.SetActive(active);
        return true;
    }
    if (prefix == "color" || prefix == "m_Color") {
        // Without a sprite renderer control falls through to the final false, which lets a
        // registered setter take the colour for another component.
        if (auto* renderer = target.GetComponent<SpriteRenderer>()) {
            Color c = renderer->color;
            if (!SetChannel(c, axis, value)) return false;
            renderer->color = c;
            return true;
        }
    }
    return false;
}

bool ReadString(const nlohmann::ordered_json& j, std::string_view key, std::string& out,
                std::string* error) {
    auto it = j.find(key);
    // A missing key succeeds and keeps the default, so callers must check required strings for
    // emptiness themselves.
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(error, Concat({"\"", key, "\" must be a string"}));
    out = it->get<std::string>();
    return true;
}

bool ReadEvent(const nlohmann::ordered_json& j, AnimationEvent& e, std::string* error) {
    if (!j.is_object()) return Fail(error, "an event must be an object");
    if (!ReadFloat(j, "time", e.time, error) ||
        !ReadString(j, "functionName", e.functionName, error) ||
        !ReadString(j, "stringParameter", e.stringParameter, error) ||
        !ReadFloat(j, "floatParameter", e.floatParameter, error))
        return false;
    if (auto it = j.find("intParameter"); it != j.end()) {
        // A value written as 2.0 is rejected too, since the JSON library stores it as a
        // floating-point number.
        if (!it->is_number_integer()) return Fail(error, "\"intParameter\" must be an integer");
        e.intParameter = it->get<int>();
    }
    // Covers both a missing key and an empty string, as ReadString accepts either.
    if (e.functionName.empty()) return Fail(error, "an event needs a \"functionName\"");
    if (e.time < 0) return Fail(error, "an event's time must not be negative");
    return true;
}

}  // namespace

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    // Must run before the curve is moved from. The length only grows: replacing a curve that ended
    // at 2 with one ending at 1 leaves it at 2.
    length = std::max(length, curve.endTime());
    for (CurveBinding& b : curves) {
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    }
    curves.push_back(CurveBinding{std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // Finds the first event that is strictly later, which needs the list to be sorted already.
    // With events at 0.1, 0.2 and 0.5, a new one at 0.2 goes in at index 2.
    auto it = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, std::move(event));
}

// The clip's own wrapMode and length play no part here, so the caller maps playback time first;
// beyond its keys each curve follows its own wrap modes. Paths are looked up on every call, and
// curves apply in list order, so a later one overrides an earlier one on the same value.
void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root) return;
    for (const CurveBinding& b : curves) {
        GameObject* target = root;
        if (!b.path.empty()) {
            // A binding to a missing child is skipped, as the phone engines do.
            Transform* child = root->transform()->Find(b.path);
            if (!child) continue;
            target = child->gameObject();
        }
        AnimatedProperties::Apply(*target, b.property, b.curve.Evaluate(time));
    }
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view name) {
    return Clips().Load(name);
}

void AnimationClip::Register(std::shared_ptr<const AnimationClip> clip) {
    Clips().Register(std::move(clip));
}

void AnimationClip::Unregister(std::string_view name) {
    auto& registered = Clips().registered;
    // Code that already holds the shared pointer keeps its clip.
    if (auto it = registered.find(name); it != registered.end()) registered.erase(it);
}

void AnimationClip::ClearCache() {
    Clips().Clear();
}

bool ParseAnimationClip(const nlohmann::ordered_json& json, AnimationClip& clip,
                        std::string* error) {
    if (!json.is_object()) return Fail(error, "a clip must be an object");
    // Everything is read into a local clip, so a failure at any point leaves the caller's clip as
    // it was.
    AnimationClip out;
    if (!ReadString(json, "name", out.name, error) ||
        !ReadFloat(json, "frameRate", out.frameRate, error))
        return false;
    if (auto it = json.find("wrapMode"); it != json.end()) {
        // A value that is not a string ends up in the same error as an unknown name.
        auto mode = it->is_string() ? ParseWrapMode(it->get<std::string>()) : std::nullopt;
        if (!mode) return Fail(error, "unknown \"wrapMode\"");
        out.wrapMode = *mode;
    }
    if (auto it = json.find("legacy"); it != json.end()) {
        if (!it->is_boolean()) return Fail(error, "\"legacy\" must be true or false");
        out.legacy = it->get<bool>();
    }
    // Starting from 0 keeps the derived length from going negative when all keys lie before time
    // 0.
    float lastKey = 0;
    if (auto it = json.find("curves"); it != json.end()) {
        if (!it->is_array()) return Fail(error, "\"curves\" must be an array");
        for (const auto& c : *it) {
            if (!c.is_object()) return Fail(error, "a curve binding must be an object");
            CurveBinding b;
            if (!ReadString(c, "path", b.path, error) ||
                !ReadString(c, "property", b.property, error))
                return false;
            if (b.property.empty()) return Fail(error, "a curve binding needs a \"property\"");
            // Collected separately so that the message can name the property whose curve was bad.
            std::string curveError;
            if (!ParseAnimationCurve(c, b.curve, &curveError))
                return Fail(error, "curve '" + b.property + "': " + curveError);
            lastKey = std::max(lastKey, b.curve.endTime());
            out.curves.push_back(std::move(b));
        }
    }
    if (auto it = json.find("events"); it != json.end()) {
        if (!it->is_array()) return Fail(error, "\"events\" must be an array");
        for (const auto& e : *it) {
            AnimationEvent event;
            if (!ReadEvent(e, event, error)) return false;
            lastKey = std::max(lastKey, event.time);
            // Going through AddEvent sorts the events, so the JSON may list them in any order.
            out.AddEvent(std::move(event));
        }
    }
    // The derived length is set first and an explicit one overwrites it. With a last key at 0.4
    // and an event at 0.6 the clip lasts 0.6, while "length": 0.3 gives 0.3 even though keys lie
    // beyond it.
    out.length = lastKey;
    if (!ReadFloat(json, "length", out.length, error)) return false;
    if (out.length < 0) return Fail(error, "\"length\" must not be negative");
    clip = std::move(out);
    return true;
}

bool FromJson(const nlohmann::ordered_json& json, AnimationClip& clip) {
    return ParseAnimationClip(json, clip, nullptr);
}

void AnimatedProperties::Register(std::string key, Setter setter) {
    auto& setters = Setters().setters;
    for (auto& [k, s] : setters) {
        if (k == key) {
            // Replaced in place, so the setter keeps its position in the order Apply uses.
            s = std::move(setter);
            return;
        }
    }
    setters.emplace_back(std::move(key), std::move(setter));
}

void AnimatedProperties::Unregister(std::string_view key) {
    std::erase_if(Setters().setters, [&](const auto& entry) { return entry.first == key; });
}

bool AnimatedProperties::Apply(GameObject& target, std::string_view property, float value) {
    if (ApplyBuiltIn(target, property, value)) return true;
    PropertySetters& s = Setters();
    // Indexing and rereading the size survive a reallocation when a setter registers another one,
    // and the new entry is still tried in this pass.
    for (size_t i = 0; i < s.setters.size(); ++i) {
        // A copy: a setter may register others while it runs.
        Setter setter = s.setters[i].second;
        // Calling an empty std::function throws, so an entry registered without a function is
        // skipped.
        if (setter && setter(target, property, value)) return true;
    }
    // The insertion succeeds only the first time for a given object id and property, so a clip
    // sampled every frame logs once instead of flooding the log.
    if (s.warned.emplace(target.GetInstanceID(), std::string(property)).second)
        Log::Warning("AnimatedProperties: nothing on '" + target.name() + "' takes the property '" +
                     std::string(property) + "'");
    return false;
}

}  // namespace engine
