#pragma once
// Named animation states with parameters: an AnimatorController (data) lists the states
// (each a clip, looping or not), the int/float/bool/trigger parameters and the transitions
// taken when their conditions hold; the Animator component runs one controller on its object.
// State changes are immediate (no blending). Key events go to the object's AnimationEvents.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/CallbackList.h"
#include "engine/anim/ClipPlayhead.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

// If / IfNot test a bool or trigger; Greater / Less a float or int against the threshold;
// Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateData {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // nullptr: an empty state of length 0
    bool loop = false;
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    // With an exit time the transition also waits until the state's normalized time reaches
    // exitTime; without one it needs at least one condition.
    bool hasExitTime = false;
    float exitTime = 1;
    // Whether an any-state transition may restart the state it would leave.
    bool canTransitionToSelf = false;
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    const AnimatorStateData* FindState(std::string_view stateName) const;
    const AnimatorParameter* FindParameter(std::string_view parameterName) const;

    // A controller registered under `name`, else assets/resources/anim/controllers/<name>.json
    // (read once); nullptr with a log line when there is neither.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name);
    static void Register(std::shared_ptr<const AnimatorController> controller);
    static void ClearCache();
};

// Controller JSON:
//   {"parameters": [{"name": "playState", "type": "int", "default": 0}],
//    "defaultState": "idle",
//    "states": [{"name": "idle", "clip": "element_idle", "loop": true, "speed": 1},
//               {"name": "hit", "clip": {...inline clip...}}],
//    "transitions": [{"from": "any", "to": "hit", "hasExitTime": false, "canTransitionToSelf":
//    false,
//                     "conditions": [{"parameter": "playState", "mode": "equals", "threshold":
//                     1}]},
//                    {"from": "hit", "to": "idle", "hasExitTime": true, "exitTime": 1}]}
// "type" is float, int, bool or trigger; "mode" is if, ifnot, greater, less, equals or
// notequal; "from" may be "any" (or left out). A clip named by a string is loaded with
// AnimationClip::Load; a missing one leaves the state empty (logged).
bool ParseAnimatorController(const nlohmann::ordered_json& json, AnimatorController& controller,
                             std::string* error = nullptr);
bool FromJson(const nlohmann::ordered_json& json, AnimatorController& controller);

class Animator : public Component {
  public:
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }
    // Resets the parameters to their defaults and enters the default state.
    void set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    // Multiplies the object's time (0 holds the pose; below 0 counts as 0).
    float speed = 1;
    bool useUnscaledTime = false;

    // Unknown names (or a parameter of another type) log a warning and change nothing.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // Stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Enters `stateName` at once, at `normalizedTime` of its clip. An unknown state logs and
    // changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    bool HasState(std::string_view stateName) const;
    // Parameters back to their defaults, the default state from its start.
    void Rebind();

    struct StateInfo {
        std::string name;          // empty without a controller
        float normalizedTime = 0;  // grows past 1 (over loops, or held at the end)
        float length = 0;
        bool loop = false;
    };
    StateInfo GetCurrentAnimatorStateInfo() const;
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }

    // The state just entered (by a transition, Play, Rebind or a new controller).
    CallbackList<void(const std::string&)> StateEntered;

    void Update() override;

  private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorParameter* Parameter(std::string_view name, AnimatorParameterType type,
                                       const char* what) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    const AnimatorTransition* ChooseTransition() const;
    void Enter(const AnimatorStateData* state, float normalizedTime, bool notify);
    float StateLength() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, Value, std::less<>> values_;
    const AnimatorStateData* current_ = nullptr;
    detail::ClipPlayhead playhead_;
    std::set<std::string, std::less<>> unhandledWarned_;
};

}  // namespace engine
