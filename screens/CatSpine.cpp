/*
 * Drives a mascot with several skeleton variants, of which one is visible at a time. A message
 * carrying a state reaches OnPlayDogSpine, which filters it and passes it to m_DOG_STATE; that
 * picks the variant for the level and starts an animation. Animations are played once, not looped,
 * and each Complete event leads back into m_DOG_STATE to choose the next, which keeps the mascot
 * moving. The Complete handler therefore has to be attached to every variant.
 */
#include "screens/CatSpine.h"

#include <iterator>
#include <string>

#include "board/GameControll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/DispathMethod.h"
#include "screens/ScreenUi.h"

namespace {

using CompleteHandler = engine::CallbackList<void(engine::TrackEntry*)>::Handler;

// Senders may pass an int or a DOG_STATE. any_cast matches the exact type, so a long or an empty
// payload gives no number.
std::optional<int> StateNumber(const std::any& payload) {
    if (const int* i = std::any_cast<int>(&payload)) return *i;
    if (const DOG_STATE* s = std::any_cast<DOG_STATE>(&payload)) return static_cast<int>(*s);
    return std::nullopt;
}

}  // namespace

void CatSpine::OnAwake() {
    ForEachVariant(/*add=*/true);
}

void CatSpine::RegistEvent() {
    DispathMethod::registerEvent(
        PlayCatSpine, DispathMethod::MethodDelgate::Bind(this, &CatSpine::OnPlayDogSpine));
}

void CatSpine::RemoveEvent() {
    DispathMethod::removeEvent(PlayCatSpine);
    ForEachVariant(/*add=*/false);
}

void CatSpine::ForEachVariant(bool add) {
    // One handler value serves both adding and removing, so removal matches what was added.
    const CompleteHandler handler = CompleteHandler::Bind(this, &CatSpine::OnAnimationComplete);
    for (const engine::Ref<engine::SkeletonPlayer>& variant : m_DogSpineList) {
        if (!variant) continue;
        if (add) {
            variant->state().Complete.Add(handler);
        } else {
            variant->state().Complete.Remove(handler);
        }
    }
}

void CatSpine::m_DOG_STATE(DOG_STATE state) {
    m_dogState = state;
    if (m_DogSpineList.empty()) return;
    const GameControll* gc = GameControll::m_instance.get();
    const int level = gc ? gc->mPlayLevelId : 0;
    const int count = static_cast<int>(m_DogSpineList.size());
    // Keeps the index in range for negative levels too. With 2 variants level 7 gives 1, and level
    // -1 gives (-1 + 2) % 2 = 1, where a plain % would give -1.
    const size_t pick = static_cast<size_t>(((level % count) + count) % count);
    for (size_t i = 0; i < m_DogSpineList.size(); ++i)
        if (m_DogSpineList[i]) m_DogSpineList[i]->gameObject()->SetActive(i == pick);
    m_DogSpine = m_DogSpineList[pick];
    engine::SkeletonPlayer* dog = m_DogSpine.get();
    // The picked slot can hold an empty reference; the state is stored, but nothing plays.
    if (!dog) return;
    const std::string current = dog->currentAnimationName(0);
    switch (state) {
        case DOG_STATE::Normal:
            // After either of these two, "daiji" comes next, so they do not follow each other
            // directly.
            if (current == "xiuxian1" || current == "xiuxian2") {
                dog->SetAnimation(0, "daiji", false);
            } else {
                const int r = engine::Random::Range(0, 10);
                // Range leaves out its upper bound, so r is 0 to 9: "daiji" has 4 chances in 10,
                // the other two 3 each.
                dog->SetAnimation(0, r <= 3 ? "daiji" : r <= 6 ? "xiuxian1" : "xiuxian2", false);
            }
            break;
        case DOG_STATE::HuDong:
            // A repeated request lets the running reaction finish instead of starting it over.
            if (current != "hudong") dog->SetAnimation(0, "hudong", false);
            break;
        case DOG_STATE::Victory:
        case DOG_STATE::VictoryLoop:
            dog->SetAnimation(0, "shengli", false);
            break;
    }
}

// Decides what follows a finished animation: a reaction falls back to the idle choice, and a
// victory goes on repeating. isVectory_ is left alone here; only messages change it.
void CatSpine::OnAnimationComplete(engine::TrackEntry* /*entry*/) {
    if (m_dogState == DOG_STATE::Normal || m_dogState == DOG_STATE::HuDong) {
        m_DOG_STATE(DOG_STATE::Normal);
    } else {
        m_DOG_STATE(DOG_STATE::VictoryLoop);
    }
}

void CatSpine::OnPlayDogSpine(const std::any& payload) {
    const std::optional<int> number = StateNumber(payload);
    // The range is checked before the cast, so the switch in m_DOG_STATE sees only the four
    // declared states.
    if (!number || *number < 0 || *number > 3) return;
    const auto state = static_cast<DOG_STATE>(*number);
    if (state == DOG_STATE::Normal) {
        isVectory_ = false;
    } else if (isVectory_) {
        return;
    }
    // From here only Normal gets through. After 3, a 1 from a late combo is ignored; after 3 and
    // then 0, it plays again.
    if (state == DOG_STATE::VictoryLoop) isVectory_ = true;
    m_DOG_STATE(state);
}

// ---------------------------------------------------------------------------- on the screen

namespace {

// The mascot stands in the gap between the board and the booster bar, drawn over the HUD and
// under the board's pieces.
constexpr engine::Vector2 kMascotPlace{0, -395};
constexpr float kMascotScale = 62.f;  // skeleton units to game-screen units
constexpr int kMascotOrder = -40;
// One skin per variant of the mascot's skeleton.
constexpr const char* kVariantSkins[] = {"default", "b"};

}  // namespace

CatSpine* CatSpine::Build(engine::Transform* gameScreen) {
    engine::GameObject* root = screen_ui::Node("CatSpine", gameScreen, kMascotPlace, {120, 110});
    auto* cat = root->AddComponent<CatSpine>();
    // The order of the skins is the order m_DOG_STATE picks by: with two, even levels show the
    // first and odd levels the second. Adding a skin changes which level gets which.
    for (size_t i = 0; i < std::size(kVariantSkins); ++i) {
        engine::GameObject* variant =
            engine::GameObject::Create("DogSpine" + std::to_string(i), root->transform());
        variant->transform()->set_localScale({kMascotScale, kMascotScale, 1});
        auto* skeleton = variant->AddComponent<engine::SkeletonPlayer>();
        skeleton->skeletonName = "DogSpine";
        skeleton->initialSkinName = kVariantSkins[i];
        skeleton->sortingOrder = kMascotOrder;
        cat->m_DogSpineList.emplace_back(skeleton);
        variant->SetActive(i == 0);
    }
    return cat;
}
