/*
 * Reads animator controllers from JSON and runs them as a state machine on an object. Parsing
 * checks the names used in transitions against the states and parameters read before them. The
 * Animator keeps its parameters in values_, a pointer into the controller's states in current_ and
 * the clip time in playhead_; Rebind sets these up, and Play and Update change state through
 * Enter. An Update takes at most one transition, then advances the playhead, poses the object and
 * sends the key events of the step. Handlers may change or destroy the animator meanwhile, so
 * Update checks for that.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/anim/AnimJson.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr std::string_view kControllerFolder = "anim/controllers/";

using animjson::Fail;
using animjson::Lower;

// Built on first use, so code that runs during static initialisation can load controllers without
// depending on the order of the initialisers.
animjson::NamedCache<AnimatorController>& Controllers() {
    static animjson::NamedCache<AnimatorController> cache(kControllerFolder, "AnimatorController",
                                                          "controller", &ParseAnimatorController);
    return cache;
}

// Stands in for a state without a clip, so Update runs the same path for it. Callers hold a
// reference, hence the static.
const AnimationClip& EmptyClip() {
    static const AnimationClip clip;
    return clip;
}

const std::string& EmptyName() {
    static const std::string name;
    return name;
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

bool ReadParameter(const nlohmann::ordered_json& j, AnimatorParameter& p, std::string* error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return Fail(error, "a parameter needs a \"name\"");
    p.name = j["name"].get<std::string>();
    const std::string type = j.contains("type") && j["type"].is_string()
                                 ? Lower(j["type"].get<std::string>())
                                 : std::string("int");
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
    } else if (type == "int" || type == "integer") {
        p.type = AnimatorParameterType::Int;
    } else if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
    } else if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
    } else {
        return Fail(error, "parameter '" + p.name + "' has an unknown type");
    }
    // The default has to fit the type: 1 is accepted for a float, but 1.5 is refused for an int. A
    // trigger takes no default at all, so giving one fails the parse.
    if (auto it = j.find("default"); it != j.end()) {
        if (p.type == AnimatorParameterType::Float && it->is_number()) {
            p.defaultFloat = it->get<float>();
        } else if (p.type == AnimatorParameterType::Int && it->is_number_integer()) {
            p.defaultInt = it->get<int>();
        } else if (p.type == AnimatorParameterType::Bool && it->is_boolean()) {
            p.defaultBool = it->get<bool>();
        } else {
            return Fail(error, "parameter '" + p.name + "' has a default of the wrong type");
        }
    }
    return true;
}

bool ReadCondition(const nlohmann::ordered_json& j, AnimatorCondition& c, std::string* error) {
    if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string())
        return Fail(error, "a condition needs a \"parameter\"");
    c.parameter = j["parameter"].get<std::string>();
    const std::string mode =
        j.contains("mode") && j["mode"].is_string() ? Lower(j["mode"].get<std::string>()) : "if";
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"if", AnimatorConditionMode::If},           {"ifnot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notequal", AnimatorConditionMode::NotEqual}};
    bool found = false;
    for (auto& [text, value] : kModes) {
        if (mode == text) {
            c.mode = value;
            found = true;
        }
    }
    if (!found) return Fail(error, "condition on '" + c.parameter + "' has an unknown mode");
    if (auto it = j.find("threshold"); it != j.end()) {
        if (!it->is_number()) return Fail(error, "a condition's threshold must be a number");
        c.threshold = it->get<float>();
    }
    return true;
}

bool ReadState(const nlohmann::ordered_json& j, AnimatorStateData& s, std::string* error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        return Fail(error, "a state needs a \"name\"");
    s.name = j["name"].get<std::string>();
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean())
            return Fail(error, "state '" + s.name + "': \"loop\" must be a bool");
        s.loop = it->get<bool>();
    }
    if (auto it = j.find("speed"); it != j.end()) {
        if (!it->is_number())
            return Fail(error, "state '" + s.name + "': \"speed\" must be a number");
        s.speed = it->get<float>();
    }
    if (auto it = j.find("clip"); it != j.end()) {
        if (it->is_string()) {
            // A missing clip is logged by Load; the state stays empty rather than failing the
            // whole controller.
            s.clip = AnimationClip::Load(it->get<std::string>());
        } else if (it->is_object()) {
            // A clip written inline belongs to this state and takes the state's name when it has
            // none of its own. A bad one fails the whole controller, unlike a named clip that is
            // missing.
            auto clip = std::make_shared<AnimationClip>();
            std::string clipError;
            if (!ParseAnimationClip(*it, *clip, &clipError))
                return Fail(error, "state '" + s.name + "': " + clipError);
            if (clip->name.empty()) clip->name = s.name;
            s.clip = std::move(clip);
        } else {
            return Fail(error, "state '" + s.name + "': \"clip\" must be a name or a clip");
        }
    }
    return true;
}

bool ReadTransition(const nlohmann::ordered_json& j, AnimatorTransition& t, std::string* error) {
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string())
        return Fail(error, "a transition needs a \"to\"");
    t.to = j["to"].get<std::string>();
    if (auto it = j.find("from"); it != j.end()) {
        if (!it->is_string()) return Fail(error, "a transition's \"from\" must be a string");
        t.from = it->get<std::string>();
        // An empty from stands for any state in ChooseTransition; leaving the key out gives the
        // same.
        if (Lower(t.from) == "any" || t.from == "*") t.from.clear();
    }
    for (auto [key, field] : {std::pair{"hasExitTime", &t.hasExitTime},
                              std::pair{"canTransitionToSelf", &t.canTransitionToSelf}}) {
        if (auto it = j.find(key); it != j.end()) {
            if (!it->is_boolean())
                return Fail(error, std::string("\"") + key + "\" must be a bool");
            *field = it->get<bool>();
        }
    }
    if (auto it = j.find("exitTime"); it != j.end()) {
        if (!it->is_number()) return Fail(error, "\"exitTime\" must be a number");
        t.exitTime = it->get<float>();
    }
    if (auto it = j.find("conditions"); it != j.end()) {
        if (!it->is_array()) return Fail(error, "\"conditions\" must be an array");
        for (const auto& c : *it) {
            AnimatorCondition condition;
            if (!ReadCondition(c, condition, error)) return false;
            t.conditions.push_back(std::move(condition));
        }
    }
    return true;
}

}  // namespace

// --- controller ------------------------------------------------------------------------------

const AnimatorStateData* AnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorStateData& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view parameterName) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name) {
    return Controllers().Load(name);
}

void AnimatorController::Register(std::shared_ptr<const AnimatorController> controller) {
    Controllers().Register(std::move(controller));
}

void AnimatorController::ClearCache() {
    Controllers().Clear();
}

// Builds everything in a local and moves it out at the end, so on failure the caller's controller
// is unchanged. Parameters and states are read before transitions because those are checked
// against both by name.
bool ParseAnimatorController(const nlohmann::ordered_json& json, AnimatorController& controller,
                             std::string* error) {
    if (!json.is_object()) return Fail(error, "a controller must be an object");
    AnimatorController out;
    if (auto it = json.find("name"); it != json.end() && it->is_string()) out.name = *it;
    if (auto it = json.find("parameters"); it != json.end()) {
        if (!it->is_array()) return Fail(error, "\"parameters\" must be an array");
        for (const auto& p : *it) {
            AnimatorParameter parameter;
            if (!ReadParameter(p, parameter, error)) return false;
            // Lookups by name return the first match, so a second parameter with the same name
            // could not be reached.
            if (out.FindParameter(parameter.name))
                return Fail(error, "parameter '" + parameter.name + "' is listed twice");
            out.parameters.push_back(std::move(parameter));
        }
    }
    auto states = json.find("states");
    if (states == json.end() || !states->is_array() || states->empty())
        return Fail(error, "a controller needs at least one state");
    for (const auto& s : *states) {
        AnimatorStateData state;
        if (!ReadState(s, state, error)) return false;
        if (out.FindState(state.name))
            return Fail(error, "state '" + state.name + "' is listed twice");
        out.states.push_back(std::move(state));
    }
    // When the key is left out, Rebind starts in the first state listed.
    if (auto it = json.find("defaultState"); it != json.end()) {
        if (!it->is_string() || !out.FindState(it->get<std::string>()))
            return Fail(error, "\"defaultState\" must name a state");
        out.defaultState = it->get<std::string>();
    }
    if (auto it = json.find("transitions"); it != json.end()) {
        if (!it->is_array()) return Fail(error, "\"transitions\" must be an array");
        for (const auto& t : *it) {
            AnimatorTransition transition;
            if (!ReadTransition(t, transition, error)) return false;
            if (!out.FindState(transition.to))
                return Fail(error,
                            "a transition goes to the unknown state '" + transition.to + "'");
            if (!transition.from.empty() && !out.FindState(transition.from))
                return Fail(error,
                            "a transition leaves the unknown state '" + transition.from + "'");
            // With neither, the transition would be ready at each check, and the state it leaves
            // would be left at once.
            if (!transition.hasExitTime && transition.conditions.empty())
                return Fail(error, "a transition to '" + transition.to +
                                       "' needs a condition or an exit time");
            // ConditionHolds is false for an unknown parameter, so such a transition could not be
            // taken; it is refused here instead.
            for (const AnimatorCondition& c : transition.conditions)
                if (!out.FindParameter(c.parameter))
                    return Fail(error,
                                "a condition tests the unknown parameter '" + c.parameter + "'");
            out.transitions.push_back(std::move(transition));
        }
    }
    controller = std::move(out);
    return true;
}

bool FromJson(const nlohmann::ordered_json& json, AnimatorController& controller) {
    return ParseAnimatorController(json, controller, nullptr);
}

// --- animator --------------------------------------------------------------------------------

void Animator::set_runtimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // This pointer goes into the old controller's states, and Rebind returns early for a missing
    // or empty controller without resetting it.
    current_ = nullptr;
    Rebind();
}

// Puts the parameters back to their defaults and enters the start state at time 0, which also
// invokes StateEntered. The values are filled before Enter, so a handler already sees the
// defaults.
void Animator::Rebind() {
    values_.clear();
    if (!controller_ || controller_->states.empty()) return;
    for (const AnimatorParameter& p : controller_->parameters)
        values_[p.name] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
    const AnimatorStateData* start = controller_->defaultState.empty()
                                         ? &controller_->states.front()
                                         : controller_->FindState(controller_->defaultState);
    Enter(start, 0, true);
}

// Shared check of the setters and getters: logs a warning and returns null for an unknown name or
// a wrong type, with the calling method's name in the log. Bool and Trigger pass for each other
// since both live in Value::b; Float and Int do not mix.
const AnimatorParameter* Animator::Parameter(std::string_view name, AnimatorParameterType type,
                                             const char* what) const {
    const AnimatorParameter* p = controller_ ? controller_->FindParameter(name) : nullptr;
    if (!p) {
        Log::Warning(std::string("Animator: ") + what + ": parameter '" + std::string(name) +
                     "' does not exist on '" + this->name() + "'");
        return nullptr;
    }
    const bool boolLike =
        type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool pBoolLike =
        p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
    if (p->type != type && !(boolLike && pBoolLike)) {
        Log::Warning(std::string("Animator: ") + what + ": parameter '" + std::string(name) +
                     "' is a " + TypeName(p->type) + " parameter");
        return nullptr;
    }
    return p;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter(name, AnimatorParameterType::Float, "SetFloat"))
        values_.find(name)->second.f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter(name, AnimatorParameterType::Int, "SetInteger"))
        values_.find(name)->second.i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter(name, AnimatorParameterType::Bool, "SetBool"))
        values_.find(name)->second.b = value;
}

// The flag stays up across frames until a transition that tests it is taken or it is reset by a
// call. Setting it twice before then counts once.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"))
        values_.find(name)->second.b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"))
        values_.find(name)->second.b = false;
}

float Animator::GetFloat(std::string_view name) const {
    return Parameter(name, AnimatorParameterType::Float, "GetFloat") ? values_.find(name)->second.f
                                                                     : 0.f;
}

int Animator::GetInteger(std::string_view name) const {
    return Parameter(name, AnimatorParameterType::Int, "GetInteger") ? values_.find(name)->second.i
                                                                     : 0;
}

bool Animator::GetBool(std::string_view name) const {
    return Parameter(name, AnimatorParameterType::Bool, "GetBool") ? values_.find(name)->second.b
                                                                   : false;
}

// Unlike the getters, this and HasState do not log, so callers can probe for a name.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name);
}

bool Animator::HasState(std::string_view stateName) const {
    return controller_ && controller_->FindState(stateName);
}

// Needs no transition and ignores conditions. Playing the state that is already current restarts
// it. An unknown name logs a warning and leaves the current state running.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorStateData* state = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!state) {
        Log::Warning("Animator: no state '" + std::string(stateName) + "' to play on '" + name() +
                     "'");
        return;
    }
    Enter(state, normalizedTime, true);
}

// The state and the playhead are set before StateEntered goes out, as a handler may call Play
// again or destroy the animator; nothing here touches a member after it.
void Animator::Enter(const AnimatorStateData* state, float normalizedTime, bool notify) {
    current_ = state;
    if (!state) return;
    const float length = state->clip ? state->clip->length : 0.f;
    // Turns a fraction of the clip into seconds: 0.5 of a 2 s clip starts at 1 s. Negative
    // fractions start at 0, and so does a state without a clip.
    playhead_.Restart(std::max(normalizedTime, 0.f) * length);
    if (notify) StateEntered.Invoke(state->name);
}

float Animator::StateLength() const {
    return current_ && current_->clip ? current_->clip->length : 0.f;
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo() const {
    StateInfo info;
    if (!current_) return info;
    info.name = current_->name;
    info.length = StateLength();
    info.loop = current_->loop;
    // 1.5 s into a 2 s clip gives 0.75. With no length to divide by, the playhead's ended flag
    // gives 1 or 0, so a transition with an exit time of up to 1 can still leave an empty state.
    info.normalizedTime = info.length > 0 ? static_cast<float>(playhead_.time() / info.length)
                                          : (playhead_.ended() ? 1.f : 0.f);
    return info;
}

const std::string& Animator::currentStateName() const {
    return current_ ? current_->name : EmptyName();
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const AnimatorParameter* p = controller_->FindParameter(c.parameter);
    auto it = values_.find(c.parameter);
    // A missing parameter fails even IfNot and NotEqual.
    if (!p || it == values_.end()) return false;
    const Value& v = it->second;
    // Greater and Less are strict and compare as float for both number types: an int of 3 is not
    // greater than a threshold of 3.
    const float number = p->type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return number > c.threshold;
        case AnimatorConditionMode::Less:
            return number < c.threshold;
        case AnimatorConditionMode::Equals:
            // The threshold is rounded to a whole number first, so for an int parameter 2.6
            // matches 3.
            return v.i == static_cast<int>(std::lround(c.threshold));
        case AnimatorConditionMode::NotEqual:
            return v.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
}

// Returns the first transition that is ready, so the order in the controller is the priority
// within each of the two groups. The pointer goes into the controller's list. Callers must have a
// controller and a current state.
const AnimatorTransition* Animator::ChooseTransition() const {
    const float normalized = GetCurrentAnimatorStateInfo().normalizedTime;
    auto ready = [&](const AnimatorTransition& t) {
        // Tested as "at least", not as an exact moment: an exit time of 0.75 on a 2 s clip is met
        // at 1.5 s and past it, so the conditions may also come true later. The tolerance makes up
        // for summed frame steps.
        if (t.hasExitTime && normalized + detail::ClipPlayhead::kEpsilon < t.exitTime) return false;
        for (const AnimatorCondition& c : t.conditions)
            if (!ConditionHolds(c)) return false;
        return true;
    };
    // Any-state transitions first, as the phone engines check them.
    for (const AnimatorTransition& t : controller_->transitions) {
        if (!t.from.empty()) continue;
        // Without this, an any-state transition whose bool stays true would restart its target
        // every frame and not let it play. A transition with an explicit from may lead back to its
        // own state whatever the flag says.
        if (t.to == current_->name && !t.canTransitionToSelf) continue;
        if (ready(t)) return &t;
    }
    for (const AnimatorTransition& t : controller_->transitions)
        if (t.from == current_->name && ready(t)) return &t;
    return nullptr;
}

// The transition comes first, and the state it enters is then advanced by this frame's full delta.
// A negative speed counts as 0.
void Animator::Update() {
    if (!controller_ || !current_) return;
    // Handlers may destroy this animator; self turns false then, and has to be tested before a
    // member is read.
    Ref<Animator> self(this);
    const float delta =
        (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(speed, 0.f);

    // One transition per frame; the triggers it tested are used up.
    if (const AnimatorTransition* t = ChooseTransition()) {
        // Cleared before Enter, so a trigger that a StateEntered handler sets again survives.
        // Triggers tested only by other transitions stay set.
        for (const AnimatorCondition& c : t->conditions) {
            const AnimatorParameter* p = controller_->FindParameter(c.parameter);
            if (p && p->type == AnimatorParameterType::Trigger) values_[c.parameter].b = false;
        }
        // Keep the controller alive through the handlers (one might swap it).
        auto controller = controller_;
        Enter(controller->FindState(t->to), 0, true);
        if (!self || !current_) return;
    }

    const AnimatorStateData* state = current_;
    const AnimationClip& clip = state->clip ? *state->clip : EmptyClip();
    const WrapMode mode = state->loop ? WrapMode::Loop : WrapMode::ClampForever;
    detail::ClipPlayhead::Step step =
        playhead_.Advance(clip, mode, double(delta) * std::max(state->speed, 0.f));
    // The pose is applied before the events go out, so handlers see the object as it is at the new
    // time.
    clip.SampleAnimation(gameObject(), playhead_.SampleTime(clip, mode));
    for (const AnimationEvent& e : step.events) {
        // A handler that destroys the animator or changes its state drops the rest of this step's
        // events. One that plays the same state again does not, since current_ is still equal.
        if (!self || current_ != state) return;
        // insert tells whether the name is new, so a missing handler is logged once per function
        // name rather than each time the key is passed.
        if (!AnimationEvents::Send(gameObject(), e) &&
            unhandledWarned_.insert(e.functionName).second)
            Log::Warning("Animator: the key event '" + e.functionName + "' of state '" +
                         state->name + "' on '" + name() + "' has no handler");
    }
}

}  // namespace engine
