/*
 * Starts a piece's animations through an Animator integer and answers the events its clips raise.
 * playAni stores a callback that callAction runs when the clip reports it; other events start
 * effects or sounds.
 */
#include "board/GridPrefabAniControll.h"

#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void GridPrefabAniControll::OnAwake() {
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
    auto* events = gameObject()->GetOrAddComponent<engine::AnimationEvents>();
    // The clips refer to these handlers by name, so the strings must match the event names in the
    // clips.
    events->On("callAction", ENGINE_METHOD(this, GridPrefabAniControll::callAction));
    events->On("eventContorlPlayPartill",
               ENGINE_METHOD(this, GridPrefabAniControll::eventContorlPlayPartill));
    events->On("eventContorlPlaySound",
               ENGINE_METHOD(this, GridPrefabAniControll::eventContorlPlaySound));
}

void GridPrefabAniControll::playAni(std::string_view aniName, int state,
                                    std::function<void()> action) {
    // A new call replaces a callback that has not run yet.
    callBackAction = std::move(action);
    if (engine::Animator* animator = m_animator.get())
        animator->SetInteger(aniName, state);
    else
        engine::Log::Warning("GridPrefabAniControll: no animator on '" + name() + "'");
}

void GridPrefabAniControll::resetGridState() {
    // Dropped first, so a late event from the old clip finds nothing to run.
    callBackAction = nullptr;
    if (engine::Animator* animator = m_animator.get()) animator->SetInteger("playState", 0);
}

// The callback stays stored, so a repeated event runs it again.
void GridPrefabAniControll::callAction() {
    // A copy: the callback may replace or clear the stored one.
    if (std::function<void()> action = callBackAction) action();
}

void GridPrefabAniControll::eventContorlPlayPartill(const std::string& particl) {
    EffectManager::PlayEffect(particl, transform(), false);
}

void GridPrefabAniControll::eventContorlPlaySound(const std::string& particl) {
    if (!particl.empty()) BoardServices::PlaySound(particl);
}
