#pragma once
// Keyframe clips: a length, curves bound to properties of an object or of its children, and
// key events that call named handlers (see AnimationEvents). Played by the Animation
// component (by name) and by Animator states. Clips are data under
// assets/resources/anim/clips/<name>.json, or registered from code.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"

namespace engine {

class GameObject;

// A key event: at `time` the handler named `functionName` is called with the parameters.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// One curve driving one float property. `path` names a child ("" is the animated object
// itself, "a/b" walks children); `property` is one of
//   localPosition.x|y|z, localScale.x|y|z, localScale (all three axes),
//   localEulerAngles.x|y|z (also localEulerAnglesRaw.*), m_IsActive (active when > 0.5;
//   give its keys "inf" tangents so it switches instead of easing),
//   color.r|g|b|a (also m_Color.*: the object's sprite renderer),
// or a property another library registered with AnimatedProperties.
struct CurveBinding {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;  // seconds
    float frameRate = 60;
    // How the clip plays past its end unless the player overrides it; Default plays once.
    WrapMode wrapMode = WrapMode::Default;
    // The Animation component plays only legacy clips (as the phone engines do); Animator
    // states take any clip.
    bool legacy = true;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;  // kept sorted by time

    // Replaces the curve bound to (path, property), or adds it; stretches `length` to
    // cover the curve's last key.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    void ClearCurves() { curves.clear(); }
    // Inserted in time order (after events at the same time).
    void AddEvent(AnimationEvent event);
    bool empty() const { return curves.empty(); }

    // Applies every curve at `time` to `root` and its children.
    void SampleAnimation(GameObject* root, float time) const;

    // A clip registered under `name`, else assets/resources/anim/clips/<name>.json (read
    // once and shared). nullptr with a log line when there is neither.
    static std::shared_ptr<const AnimationClip> Load(std::string_view name);
    // Code-made clips, found by Load before the packaged ones; they stay registered
    // across engine resets.
    static void Register(std::shared_ptr<const AnimationClip> clip);
    static void Unregister(std::string_view name);
    // Forgets registered clips and the loaded ones (for tests and asset reloads).
    static void ClearCache();
};

// Clip JSON:
//   {"name": "element_bounce", "length": 0.4, "wrapMode": "once", "legacy": true,
//    "curves": [{"path": "", "property": "localScale.y", "keys": [[0, 1], [0.2, 0.8], [0.4, 1]]}],
//    "events": [{"time": 0.2, "functionName": "Sound", "stringParameter": "pop",
//                "floatParameter": 0, "intParameter": 0}]}
// A curve entry takes the curve fields of ParseAnimationCurve beside path and property.
// Without "length" the clip lasts until its last key or event.
bool ParseAnimationClip(const nlohmann::ordered_json& json, AnimationClip& clip,
                        std::string* error = nullptr);
bool FromJson(const nlohmann::ordered_json& json, AnimationClip& clip);

// Writes animated values into objects. Transform and activity properties are built in; other
// libraries add setters for their own components (the UI adds its images' colour).
class AnimatedProperties {
  public:
    // Returns true when it handled `property` on `target`.
    using Setter = std::function<bool(GameObject& target, std::string_view property, float value)>;

    // Setters are tried in registration order after the built-in properties; registering
    // under an existing key replaces that setter.
    static void Register(std::string key, Setter setter);
    static void Unregister(std::string_view key);
    // False when nothing took the property; the first failure per object and property logs.
    static bool Apply(GameObject& target, std::string_view property, float value);
};

}  // namespace engine
