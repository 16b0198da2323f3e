/*
 * At start, looks up the named clip and schedules the destruction of the object for one clip
 * length later. It does not start the clip itself, and without a player or clip nothing is
 * scheduled and the object stays.
 */
#include "board/playFbxAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DelayFunction.h"

void playFbxAnimation::OnStart() {
    if (!animation1) animation1 = GetComponent<engine::Animation>();
    engine::Animation* player = animation1.get();
    if (!player) return;
    if (!player->GetState(animationName)) {
        // Destroying at once would hide the view with nothing shown.
        engine::Log::Warning("playFbxAnimation: no clip '" + animationName + "' on '" + name() +
                             "'");
        return;
    }
    // Measured once, so changing `animationName` afterwards does not move the scheduled removal.
    animationLength = getLength();
    engine::GameObject* go = gameObject();
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(go, [go] { engine::Object::Destroy(go); }), go,
        animationLength);
}

float playFbxAnimation::getLength() const {
    engine::Animation* player = animation1.get();
    if (!player) return 0;
    engine::ClipState* state = player->GetState(animationName);
    return state ? state->length() : 0.f;
}
