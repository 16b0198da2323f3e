/*
 * Shows a SkeletonData as child sprite renderers and moves them by the motion of the playing
 * tracks. Initialize loads the data, hands it to the tracks, picks the skin, builds the objects
 * and starts the first animation; each Update then advances the tracks and has ApplyPose compute
 * the whole pose anew. The slots of the data, slots_ and shownSprites_ run in parallel, so one
 * index serves all three. Changing or advancing the tracks can run handlers that destroy this
 * component, so a Ref to it is tested before members are used again.
 */
#include "engine/anim/SkeletonPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// The defaults are the neutral pose, so a default-built object serves as the setup pose of the
// root.
struct PartPose {
    Vector2 position;
    float rotation = 0;
    Vector2 scale{1, 1};
    float alpha = 1;
};

// Computes from `setup`, not from the current pose, so a later value on a channel replaces the
// earlier one: with setup x 2, the values 0.5 and then 1 leave x at 3, not 3.5.
void ApplyChannel(PartPose& pose, const PartPose& setup, MotionChannel channel, float v) {
    switch (channel) {
        case MotionChannel::X:
            pose.position.x = setup.position.x + v;
            break;
        case MotionChannel::Y:
            pose.position.y = setup.position.y + v;
            break;
        case MotionChannel::Rotation:
            pose.rotation = setup.rotation + v;
            break;
        case MotionChannel::Scale:
            // Writes both axes, so it also replaces an earlier ScaleX or ScaleY, while one of
            // those coming later changes its own axis only.
            pose.scale = setup.scale * v;
            break;
        case MotionChannel::ScaleX:
            pose.scale.x = setup.scale.x * v;
            break;
        case MotionChannel::ScaleY:
            pose.scale.y = setup.scale.y * v;
            break;
        case MotionChannel::Alpha:
            pose.alpha = setup.alpha * v;
            break;
    }
}

// `fit` stretches a sprite to its slot size and stays apart from the pose, so motion works on the
// authored scale: pose scale 1.5 with fit 0.5 gives a local scale of 0.75.
void Place(Transform* t, const PartPose& pose, Vector2 fit) {
    t->set_localPosition({pose.position.x, pose.position.y, 0});
    t->set_localEulerAngles({0, 0, pose.rotation});
    t->set_localScale({pose.scale.x * fit.x, pose.scale.y * fit.y, 1});
}

}  // namespace

// The tracks exist from construction and are not replaced later, so state_ needs no null test and
// handlers survive a change of skeleton.
SkeletonPlayer::SkeletonPlayer() : state_(std::make_unique<AnimationTracks>()) {}

SkeletonPlayer::~SkeletonPlayer() = default;

AnimationTracks& SkeletonPlayer::state() {
    EnsureInitialized();
    return *state_;
}

void SkeletonPlayer::EnsureInitialized() {
    // Without a name there is nothing to load yet; state() still works (every animation is
    // missing) so handlers can be registered before the skeleton is chosen.
    if (!initialized_ && !skeletonName.empty()) Initialize(false);
}

// Setting the name already in use still restarts the player, because Initialize is told to
// overwrite.
void SkeletonPlayer::SetSkeleton(std::string name) {
    skeletonName = std::move(name);
    Initialize(true);
}

void SkeletonPlayer::Initialize(bool overwrite) {
    if (initialized_ && !overwrite) return;
    // Set before any other step, because SetToSetupPose and handlers run from here reach
    // EnsureInitialized and would otherwise start a nested Initialize. It stays set when the load
    // fails, so Update does not retry every frame.
    initialized_ = true;
    Ref<SkeletonPlayer> self(this);
    data_ = SkeletonData::Load(skeletonName);
    // Ends what played before; a handler may destroy this object.
    state_->set_data(data_);
    if (!self) return;

    skin_ = data_ ? data_->defaultSkin : std::string();
    // Runs after the load, since HasSkin needs data_. Without data there is no skin warning, as
    // Load has logged the real cause.
    if (!initialSkinName.empty()) {
        if (HasSkin(initialSkinName)) {
            skin_ = initialSkinName;
        } else if (data_) {
            Log::Warning("SkeletonPlayer: skeleton '" + skeletonName + "' has no skin '" +
                         initialSkinName + "'; the default skin is shown");
        }
    }
    // The order matters: skin_ is settled, the objects get built, and only then can the setup pose
    // be applied to them.
    BuildVisuals();
    SetToSetupPose();
    if (!startingAnimation.empty()) {
        state_->SetAnimation(0, startingAnimation, startingLoop);
        if (!self) return;
    }
    // Shows the starting animation's first pose now instead of on the next Update.
    ApplyPose();
}

void SkeletonPlayer::Awake() {
    EnsureInitialized();
}

TrackEntryPtr SkeletonPlayer::SetAnimation(int trackIndex, std::string_view animationName,
                                           bool loop) {
    return state().SetAnimation(trackIndex, animationName, loop);
}

TrackEntryPtr SkeletonPlayer::AddAnimation(int trackIndex, std::string_view animationName,
                                           bool loop, float delay) {
    return state().AddAnimation(trackIndex, animationName, loop, delay);
}

void SkeletonPlayer::ClearTrack(int trackIndex) {
    state().ClearTrack(trackIndex);
}

void SkeletonPlayer::ClearTracks() {
    state().ClearTracks();
}

// Being const, this reads state_ directly and does not load the skeleton the way state() does.
std::string SkeletonPlayer::currentAnimationName(int trackIndex) const {
    TrackEntryPtr e = state_->GetCurrent(trackIndex);
    return e ? e->animationName() : std::string();
}

// The const queries do not trigger a load, so this gives false, and Duration gives 0, until
// Initialize has run.
bool SkeletonPlayer::HasAnimation(std::string_view animationName) const {
    return data_ && data_->FindAnimation(animationName);
}

float SkeletonPlayer::Duration(std::string_view animationName) const {
    const SkeletonAnimationData* a = data_ ? data_->FindAnimation(animationName) : nullptr;
    return a ? a->duration : 0.f;
}

bool SkeletonPlayer::HasSkin(std::string_view skinName) const {
    return data_ && data_->FindSkin(skinName);
}

// Loads first so that the name is checked against the real skeleton. The choice lasts until
// Initialize runs again with overwrite, which picks the skin anew.
bool SkeletonPlayer::SetSkin(std::string_view skinName) {
    EnsureInitialized();
    if (!HasSkin(skinName)) {
        Log::Warning("SkeletonPlayer: skeleton '" + skeletonName + "' has no skin '" +
                     std::string(skinName) + "' (on '" + name() + "')");
        return false;
    }
    skin_ = std::string(skinName);
    ApplyPose();
    return true;
}

std::string SkeletonPlayer::slotSprite(std::string_view slotName) const {
    return data_ ? data_->AttachmentFor(skin_, slotName) : std::string();
}

Transform* SkeletonPlayer::skeletonRoot() const {
    return root_ ? root_->transform() : nullptr;
}

SpriteRenderer* SkeletonPlayer::slotRenderer(std::string_view slotName) const {
    if (!data_) return nullptr;
    const int index = data_->FindSlotIndex(slotName);
    // A handler can ask while Initialize has swapped data_ but BuildVisuals has not run yet, so
    // the index may lie past the renderers built so far.
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[index].get();
}

void SkeletonPlayer::BuildVisuals() {
    // Objects destroyed from outside turn their Ref false, and one lost renderer is enough to
    // rebuild everything.
    const bool intact = root_ && [&] {
        for (const auto& s : slots_)
            if (!s) return false;
        return true;
    }();
    // Compares the shared pointers, not the content, so initializing again with the same loaded
    // data keeps the objects.
    if (intact && builtFor_ == data_) return;
    if (root_) {
        // Deactivated first so that the old parts stop showing even if destruction is not
        // immediate.
        root_->SetActive(false);
        Object::Destroy(root_.get());
    }
    root_.reset();
    slots_.clear();
    shownSprites_.clear();
    builtFor_ = data_;
    if (!data_) return;

    GameObject* root = GameObject::Create("Skeleton", transform());
    root_ = root;
    for (const SkeletonSlotData& slot : data_->slots) {
        GameObject* part = GameObject::Create(slot.name, root->transform());
        slots_.emplace_back(part->AddComponent<SpriteRenderer>());
        // Empty stands for no sprite yet, so the first ApplyPose looks up every slot that has an
        // attachment.
        shownSprites_.emplace_back();
    }
}

void SkeletonPlayer::SetToSetupPose() {
    EnsureInitialized();
    if (!data_ || !root_) return;
    Place(root_->transform(), PartPose{}, {1, 1});
    ApplyPose();
}

void SkeletonPlayer::ApplyPose() {
    if (!data_ || !root_) return;
    const size_t slotCount = data_->slots.size();
    // `setup` stays fixed while `pose` is overwritten. Starting from it on each call means nothing
    // adds up over frames, and a part returns to its place once no motion drives it.
    std::vector<PartPose> setup(slotCount), pose(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        const SkeletonSlotData& s = data_->slots[i];
        setup[i] = PartPose{s.position, s.rotation, s.scale, 1};
        pose[i] = setup[i];
    }
    const PartPose rootSetup;
    PartPose rootPose;

    // Higher tracks override lower ones channel by channel.
    for (const TrackEntryPtr& entry : state_->tracks()) {
        // An entry still waiting out its delay, or one without an animation, leaves the lower
        // tracks visible.
        if (!entry || entry->delay > 0 || !entry->animation()) continue;
        const float t = entry->animationTime();
        for (const SkeletonMotion& m : entry->animation()->motion) {
            const float v = m.Evaluate(t);
            // Motion without a slot moves the root. Unknown slots are passed over, because
            // registered data need not have gone through the parser's check.
            if (m.slot.empty()) {
                ApplyChannel(rootPose, rootSetup, m.channel, v);
            } else if (int i = data_->FindSlotIndex(m.slot); i >= 0) {
                ApplyChannel(pose[i], setup[i], m.channel, v);
            }
        }
    }

    Place(root_->transform(), rootPose, {1, 1});
    for (size_t i = 0; i < slotCount && i < slots_.size(); ++i) {
        SpriteRenderer* renderer = slots_[i].get();
        if (!renderer) continue;
        const SkeletonSlotData& s = data_->slots[i];
        std::string sprite = data_->AttachmentFor(skin_, s.name);
        // The sprite is looked up only when the name changes. The name is recorded even if the
        // lookup gives nothing, so a missing sprite is not requested again each frame.
        if (sprite != shownSprites_[i]) {
            renderer->sprite = sprite.empty() ? nullptr : Sprites::Get(sprite);
            shownSprites_[i] = std::move(sprite);
        }
        // A slot of 0.7 by 0.7 showing a sprite of 1.4 by 0.7 gets the fit {0.5, 1}. Unless both
        // slot sizes are above zero, the sprite keeps its own size on both axes.
        Vector2 fit{1, 1};
        if (renderer->sprite && s.size.x > 0 && s.size.y > 0) {
            const Vector2 own = renderer->sprite->worldSize();
            if (own.x > 0 && own.y > 0) fit = {s.size.x / own.x, s.size.y / own.y};
        }
        Place(renderer->transform(), pose[i], fit);
        // The root has no renderer, so its alpha is multiplied into each part: slot 1, tint 0.5,
        // part 0.8 and root 0.5 give 0.2.
        Color c{s.color.r * color.r, s.color.g * color.g, s.color.b * color.b,
                s.color.a * color.a * pose[i].alpha * rootPose.alpha};
        renderer->color = c;
        renderer->sortingLayerName = sortingLayerName;
        renderer->sortingOrder = sortingOrder;
        renderer->material = material;
    }
}

void SkeletonPlayer::Update() {
    EnsureInitialized();
    // A negative timeScale counts as 0. The pose is still applied then, so changes of tint or
    // sorting show while time is held.
    const float delta =
        (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * std::max(timeScale, 0.f);
    Ref<SkeletonPlayer> self(this);
    state_->Update(delta);
    if (self) ApplyPose();
}

}  // namespace engine
