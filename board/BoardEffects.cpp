#include "board/BoardEffects.h"

#include <algorithm>
#include <string>

#include "board/useItemSpine.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleRange;
using engine::Transform;

// Drawing orders. Piece views draw at (layer + 1) * 200 plus their cell index, up to 1762 for
// the top layer: a removal burst sits over the movable pieces (600 to 680) and under the
// covers; everything else is drawn over the whole board.
constexpr int kBurstOrder = 700;
constexpr int kParticleOrder = 2000;
constexpr int kLightningOrder = 2100;
constexpr int kSweepOrder = 2150;
constexpr int kBlastOrder = 2200;
constexpr int kHammerOrder = 2300;
constexpr int kTokenOrder = 2400;

// A world-space trail is drawn in world units: the board root scales its art by 0.01.
constexpr float kWorldPerBoardUnit = 0.01f;

struct SkeletalLook {
    SkeletalEffect effect;
    int order;
};

const std::vector<SkeletalLook>& SkeletalLooks() {
    static const std::vector<SkeletalLook> looks = {
        {{"gridElimate", "xiaochu"}, kBurstOrder},
        {{"lineSpine", "animation"}, kSweepOrder},
        {{"rainLine", "animation"}, kLightningOrder},
        {{"rainBoomSpine", "animation"}, kBlastOrder},
        {{"rainDoubleBoomSpine", "animation"}, kBlastOrder},
        {{"SkillOOSpine", "Ski11_Combine2"}, kBlastOrder},
        {{"SkillOHSpine", "animation"}, kBlastOrder},
        {{"ItemChuizi", "chui"}, kHammerOrder},
    };
    return looks;
}

// The skeleton of the same name on a child, played through the object's useItemSpine.
engine::SkeletonPlayer* AddSkeleton(GameObject* go, const std::string& skeleton, int order) {
    GameObject* body = GameObject::Create("Spine", go->transform());
    auto* player = body->AddComponent<engine::SkeletonPlayer>();
    player->skeletonName = skeleton;
    player->sortingOrder = order;
    return player;
}

GameObject* BuildSkeletal(const std::string& name, int order, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* spine = go->AddComponent<useItemSpine>();
    spine->controlAni = AddSkeleton(go, name, order);
    return go;
}

// A one-shot particle burst: bits thrown up and out of the cell, over an optional flash that
// swells and fades. Sizes, speeds and gravity are in board units.
struct BitsLook {
    const char* sprite;
    Color colour;
    int count;
    ParticleRange speed, lifetime, size;
    float gravity;  // negative: the bits rise
    float spread;   // degrees around straight up
};
struct FlashLook {
    const char* sprite = nullptr;  // none: no flash
    Color colour = Color::white();
    float size = 0;
};
struct ParticleLook {
    const char* name;
    BitsLook bits;
    FlashLook flash = {};  // most bursts have no flash
};

const std::vector<ParticleLook>& ParticleLooks() {
    constexpr Color kWhite = Color::white();
    constexpr Color kBolt{0.75f, 0.95f, 1.f, 1.f};
    constexpr Color kBoltFlash{0.8f, 0.95f, 1.f, 0.9f};
    constexpr Color kIce{0.8f, 0.95f, 1.f, 1.f};
    constexpr Color kIceCover{0.66f, 0.89f, 1.f, 1.f};
    constexpr Color kSand{0.79f, 0.65f, 0.42f, 1.f};
    constexpr Color kBiscuit{0.85f, 0.64f, 0.36f, 1.f};
    constexpr Color kSlime{0.48f, 0.23f, 0.56f, 1.f};
    constexpr Color kTopSlime{0.6f, 0.35f, 0.68f, 1.f};
    constexpr Color kTopSlimeFlash{1.f, 0.9f, 1.f, 0.7f};
    constexpr Color kBubble{0.85f, 0.95f, 1.f, 1.f};
    static const std::vector<ParticleLook> looks = {
        // A lightning strike landing on a piece.
        {"mofang_xian_dian",
         {"effects/spark", kBolt, 12, {140, 300}, {0.25f, 0.45f}, {18, 30}, 0, 360},
         {"effects/flash", kBoltFlash, 100}},
        // The ice floor under a piece breaking: the tile flashes off and shards fall.
        {"BingDiBan",
         {"effects/shard", kIce, 10, {110, 240}, {0.45f, 0.7f}, {16, 26}, 500, 160},
         {"board/ice_floor", kWhite, 70}},
        {"TianPin", {"effects/dot", kSand, 16, {70, 200}, {0.4f, 0.7f}, {8, 16}, 600, 180}},
        {"BingDong",
         {"effects/shard", kIceCover, 12, {120, 260}, {0.4f, 0.65f}, {16, 28}, 450, 200},
         {"effects/flash", kWhite, 90}},
        {"BingGan", {"effects/shard", kBiscuit, 10, {100, 230}, {0.4f, 0.65f}, {13, 24}, 650, 160}},
        {"YuNi", {"effects/dot", kSlime, 12, {85, 200}, {0.4f, 0.6f}, {10, 20}, 500, 200}},
        {"YuNiBingDong",
         {"effects/dot", kTopSlime, 10, {70, 180}, {0.35f, 0.55f}, {10, 18}, 450, 200},
         {"effects/flash", kTopSlimeFlash, 80}},
        // Bubbles rise out of a popped bubble.
        {"QiPao",
         {"effects/bubble", kBubble, 8, {50, 130}, {0.5f, 0.8f}, {13, 26}, -120, 360},
         {"effects/flash", kWhite, 80}},
        // Feathers drift off a cat window that takes a hit.
        {"Niao", {"effects/feather", kWhite, 6, {50, 140}, {0.6f, 0.9f}, {16, 24}, 80, 240}},
    };
    return looks;
}

engine::ParticleEmitter* AddBurst(GameObject* owner, const char* childName) {
    GameObject* child = GameObject::Create(childName, owner->transform());
    auto* emitter = child->AddComponent<engine::ParticleEmitter>();
    emitter->loop = false;
    emitter->duration = 0.1f;
    emitter->rateOverTime = 0;
    emitter->sortingOrder = kParticleOrder;
    return emitter;
}

GameObject* BuildParticle(const ParticleLook& look, Transform* parent) {
    GameObject* go = GameObject::Create(look.name, parent);
    // The pool scales the first child to the board's scale at every play.
    GameObject* visual = GameObject::Create("Visual", go->transform());
    if (look.flash.sprite) {
        engine::ParticleEmitter* flash = AddBurst(visual, "Flash");
        flash->spriteName = look.flash.sprite;
        flash->bursts = {{0, 1}};
        flash->startSpeed = 0;
        flash->startLifetime = 0.3f;
        flash->startSize = look.flash.size;
        flash->startColor = look.flash.colour;
        flash->sizeOverLifetime = engine::AnimationCurve::Linear(0, 0.8f, 1, 1.35f);
        flash->colorOverLifetime = engine::ColorGradient::Fade(Color::white(), {1, 1, 1, 0});
    }
    const BitsLook& b = look.bits;
    engine::ParticleEmitter* bits = AddBurst(visual, "Bits");
    bits->spriteName = b.sprite;
    bits->bursts = {{0, b.count}};
    bits->maxParticles = b.count;
    bits->startSpeed = b.speed;
    bits->startLifetime = b.lifetime;
    bits->startSize = b.size;
    bits->startRotation = {0, 360};
    bits->angularVelocity = {-360, 360};
    bits->startColor = b.colour;
    bits->gravity = b.gravity;
    bits->direction = 90;
    bits->spread = b.spread;
    bits->radius = 12;
    bits->sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0.4f);
    bits->colorOverLifetime =
        engine::ColorGradient({{0, Color::white()}, {0.7f, Color::white()}, {1, {1, 1, 1, 0}}});
    return go;
}

// The settlement's move token: a spinning star with a sparkling trail.
GameObject* BuildMoveToken(Transform* parent) {
    GameObject* go = GameObject::Create("BuShu", parent);
    engine::SkeletonPlayer* star = AddSkeleton(go, "BuShu", kTokenOrder);
    star->startingAnimation = "animation";
    star->startingLoop = true;
    GameObject* trailObject = GameObject::Create("Trail", go->transform());
    auto* trail = trailObject->AddComponent<engine::ParticleEmitter>();
    // In world space, so the sparks stay behind along the path.
    trail->simulationSpace = engine::ParticleSimulationSpace::World;
    trail->sortingOrder = kTokenOrder - 1;
    trail->spriteName = "effects/spark";
    trail->rateOverTime = 40;
    trail->maxParticles = 40;
    trail->startLifetime = {0.25f, 0.4f};
    trail->startSpeed = {10 * kWorldPerBoardUnit, 40 * kWorldPerBoardUnit};
    trail->startSize = {10 * kWorldPerBoardUnit, 18 * kWorldPerBoardUnit};
    trail->spread = 360;
    trail->radius = 8 * kWorldPerBoardUnit;
    trail->startColor = {1.f, 0.88f, 0.35f, 1.f};
    trail->sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0);
    go->AddComponent<FadeWhenLanded>();
    return go;
}

}  // namespace

void RegisterIfMissing(const std::string& name, engine::Templates::Builder builder) {
    if (!engine::Templates::Has(name)) engine::Templates::Register(name, std::move(builder));
}

const std::vector<SkeletalEffect>& BoardSkeletalEffects() {
    static const std::vector<SkeletalEffect> effects = [] {
        std::vector<SkeletalEffect> out;
        for (const SkeletalLook& look : SkeletalLooks()) out.push_back(look.effect);
        return out;
    }();
    return effects;
}

const std::vector<std::string_view>& BoardParticleEffects() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const ParticleLook& look : ParticleLooks()) out.emplace_back(look.name);
        return out;
    }();
    return names;
}

void RegisterBoardEffectTemplates() {
    for (const SkeletalLook& look : SkeletalLooks()) {
        const std::string name(look.effect.name);
        const int order = look.order;
        RegisterIfMissing(
            name, [name, order](Transform* parent) { return BuildSkeletal(name, order, parent); });
    }
    for (const ParticleLook& look : ParticleLooks())
        RegisterIfMissing(look.name,
                          [&look](Transform* parent) { return BuildParticle(look, parent); });
    RegisterIfMissing("BuShu", BuildMoveToken);
    // The combo banner: one animation per word, over everything on the board.
    RegisterIfMissing(
        "WenZi", [](Transform* parent) { return BuildSkeletal("WenZi", kBannerOrder, parent); });
    RegisterButterflyTemplate();
}

void FadeWhenLanded::LateUpdate() {
    const engine::Vector3 now = transform()->position();
    if (!seen_) {
        seen_ = true;
        last_ = now;
        return;
    }
    const bool moving = now.x != last_.x || now.y != last_.y;
    last_ = now;
    if (moving) {
        moved_ = true;
        return;
    }
    if (!moved_) return;
    if (!landed_) {
        landed_ = true;
        if (auto* trail = gameObject()->GetComponentInChildren<engine::ParticleEmitter>())
            trail->Stop();
    }
    if (alpha_ <= 0) return;
    alpha_ = fadeSeconds > 0 ? std::max(0.f, alpha_ - engine::Time::deltaTime() / fadeSeconds) : 0;
    if (auto* player = gameObject()->GetComponentInChildren<engine::SkeletonPlayer>())
        player->color.a = alpha_;
}
