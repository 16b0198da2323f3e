/*
 * Plays keyframe clips on an object, one playback state per clip name. Play, Stop and Rewind only
 * change enabled flags and playheads; the curves reach the object in Update, which advances each
 * enabled state, applies its pose, sends the key events passed and then reports the end. States
 * are held by shared pointer so that one removed by a handler outlives the Update working on it.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::AddClip(std::shared_ptr<const AnimationClip> newClip, std::string name) {
    if (!newClip) {
        Log::Warning("Animation: AddClip with no clip on '" + this->name() + "'");
        return;
    }
    if (name.empty()) name = newClip->name;
    // Keeps names unique, so GetState can stop at its first match. A raw pointer obtained earlier
    // for the replaced state must not be used afterwards.
    RemoveClip(name);
    auto state = std::make_shared<ClipState>();
    state->name_ = std::move(name);
    state->clip_ = std::move(newClip);
    states_.push_back(std::move(state));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states_, [&](const auto& s) { return s->name_ == name; });
}

ClipState* Animation::GetState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

bool Animation::Play() {
    if (!clip) {
        Log::Warning("Animation: no default clip to play on '" + name() + "'");
        return false;
    }
    // Only the name is checked: a state already there keeps its own clip, speed and wrap mode.
    if (!GetState(clip->name)) AddClip(clip, clip->name);
    return Play(clip->name);
}

bool Animation::Play(std::string_view clipName) {
    ClipState* state = GetState(clipName);
    if (!state) {
        Log::Warning("Animation: the clip '" + std::string(clipName) +
                     "' could not be played on '" + name() + "': there is no clip of that name");
        return false;
    }
    // Both refusals come before any state is touched, so a failed Play leaves the current clip
    // running.
    if (!state->clip_->legacy) {
        Log::Warning("Animation: the clip '" + std::string(clipName) +
                     "' is not a legacy clip and cannot be played by an Animation");
        return false;
    }
    for (const auto& s : states_) {
        if (s.get() != state && s->enabled) {
            s->enabled = false;
            s->playhead_.Restart();
        }
    }
    // A ClampForever clip that has ended is still enabled, so playing it again holds its end; Stop
    // or Rewind makes it start over.
    if (!state->enabled) {
        state->playhead_.Restart();
        state->enabled = true;
    }
    return true;
}

void Animation::Stop() {
    for (const auto& s : states_) {
        s->enabled = false;
        s->playhead_.Restart();
    }
}

void Animation::Stop(std::string_view clipName) {
    if (ClipState* s = GetState(clipName)) {
        s->enabled = false;
        s->playhead_.Restart();
    }
}

void Animation::Rewind() {
    for (const auto& s : states_) s->playhead_.Restart();
}

void Animation::Rewind(std::string_view clipName) {
    if (ClipState* s = GetState(clipName)) s->playhead_.Restart();
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view clipName) const {
    ClipState* s = GetState(clipName);
    return s && s->enabled;
}

void Animation::Sample() {
    for (const auto& s : states_) {
        if (!s->enabled) continue;
        // The state's wrap mode wins over the component's, and ResolveWrapMode gets the clip for
        // the case where both are Default.
        const WrapMode mode = detail::ResolveWrapMode(
            s->wrapMode == WrapMode::Default ? wrapMode : s->wrapMode, *s->clip_);
        s->clip_->SampleAnimation(gameObject(), s->playhead_.SampleTime(*s->clip_, mode));
    }
}

void Animation::OnEnable() {
    // Without the isPlaying test, enabling the object again would stop another clip that was still
    // enabled and switch to the default one.
    if (playAutomatically && clip && !isPlaying()) Play();
}

void Animation::Update() {
    const float delta = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Ref<Animation> self(this);
    // Handlers may play, stop, remove clips or destroy the object: work on a snapshot and
    // re-check after every call out.
    std::vector<std::shared_ptr<ClipState>> playing;
    for (const auto& s : states_)
        if (s->enabled) playing.push_back(s);

    for (const auto& state : playing) {
        if (!self || !state->enabled) continue;
        const AnimationClip& c = *state->clip_;
        const WrapMode mode = detail::ResolveWrapMode(
            state->wrapMode == WrapMode::Default ? wrapMode : state->wrapMode, c);
        // A speed of -1 becomes 0, so the playhead stands still instead of running backwards; 0.5
        // with a delta of 0.02 advances it by 0.01.
        const float speed = state->speed > 0 ? state->speed : 0.f;
        detail::ClipPlayhead::Step step = state->playhead_.Advance(c, mode, double(delta) * speed);
        // The pose is applied before the events go out, so handlers see the object as it is at the
        // new time.
        c.SampleAnimation(gameObject(), state->playhead_.SampleTime(c, mode));

        for (const AnimationEvent& e : step.events) {
            if (!self) return;
            // The name enters the set only when Send fails, and insert reports true just the first
            // time, so each unhandled function name is logged once per component.
            if (!AnimationEvents::Send(gameObject(), e) &&
                unhandledWarned_.insert(e.functionName).second)
                Log::Warning("Animation: the key event '" + e.functionName + "' of clip '" +
                             state->name_ + "' on '" + name() + "' has no handler");
        }
        // A clip a handler stopped or restarted meanwhile has not finished.
        if (!self || !step.reachedEnd || !state->enabled || !state->playhead_.ended()) continue;
        // Disabled before Finished runs, so a handler that plays the same clip again gets a fresh
        // start that nothing here undoes. ClampForever stays enabled and keeps applying its end
        // pose.
        if (mode != WrapMode::ClampForever) state->enabled = false;
        Finished.Invoke(state->name_);
    }
}

}  // namespace engine
