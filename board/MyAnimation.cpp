/*
 * Starts a clip on an object through a cached player and schedules the callback from the clip's
 * length, not from the player's own state. GetAnimation resolves the player first, then the clip
 * is loaded, registered under its id and started. The cache and its sweep threshold are static,
 * shared by every caller.
 */
#include "board/MyAnimation.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/DelayFunction.h"

namespace {
// Size at which the first sweep runs, and the lowest threshold a later one can get.
constexpr size_t kFirstSweep = 256;
}  // namespace

std::unordered_map<int, engine::Ref<engine::Animation>>& MyAnimation::dic() {
    // never destroyed: objects may outlive static teardown
    static auto* players = new std::unordered_map<int, engine::Ref<engine::Animation>>();
    return *players;
}

engine::Animation* MyAnimation::GetAnimation(engine::GameObject* go) {
    if (!go) return nullptr;
    auto& players = dic();
    const int key = go->GetInstanceID();
    if (auto it = players.find(key); it != players.end()) {
        if (engine::Animation* cached = it->second.get()) return cached;
        // The object behind the entry is gone. It must be erased, because the emplace below would
        // not overwrite an existing key.
        players.erase(it);
    }
    auto* animation = go->GetComponent<engine::Animation>();
    if (!animation) {
        animation = go->AddComponent<engine::Animation>();
        animation->playAutomatically = false;
    }
    // Objects come and go by the thousand over a session: drop the entries of destroyed
    // ones whenever the cache has doubled.
    static size_t sweepAt = kFirstSweep;
    if (players.size() >= sweepAt) {
        std::erase_if(players, [](const auto& entry) { return !entry.second; });
        // With 300 survivors the next sweep waits for 600 entries; with 40 it waits for 256.
        sweepAt = std::max(kFirstSweep, players.size() * 2);
    }
    players.emplace(key, animation);
    return animation;
}

void MyAnimation::Play(engine::GameObject* go, const std::string& id, float speed,
                       engine::Delegate<void()> callBack) {
    engine::Animation* player = GetAnimation(go);
    std::shared_ptr<const engine::AnimationClip> clip = engine::AnimationClip::Load(id);
    if (!player || !clip) {
        callBack();
        return;
    }
    if (!clip->legacy || clip->name != id) {
        // The loaded clip is const and shared, so the name and the legacy flag are set on a copy.
        auto copy = std::make_shared<engine::AnimationClip>(*clip);
        copy->name = id;
        copy->legacy = true;
        clip = std::move(copy);
    }
    player->AddClip(clip, id);
    player->Play(id);
    // A 2 second clip at speed 4 calls back after 0.5 seconds, at speed 0 after 2.
    const float seconds = clip->length / (speed > 0 ? speed : 1.f);
    if (!DelayFunction::getInstance()) {
        engine::Log::Warning("MyAnimation: no scheduler, '" + id + "' calls back at once");
        callBack();
        return;
    }
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(go, [callBack = std::move(callBack)] { callBack(); }), go,
        seconds);
}
