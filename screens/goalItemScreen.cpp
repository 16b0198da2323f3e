/*
 * Sets up a goal counter from its key and runs the collecting of pieces for it. A collected piece
 * first raises the board's pending count, then a pooled flier carries the goal's icon from the
 * piece to the widget. moveFinish lowers that count again and announces the goal's id through the
 * dispatcher. The shown number is a separate step: updateNum lowers it and switches to the tick at
 * zero.
 */
#include "screens/goalItemScreen.h"

#include "board/CollectMoveContorl.h"
#include "board/ConfigCurve.h"
#include "board/EffectManager.h"
#include "board/GameControll.h"
#include "board/MoveImage.h"
#include "board/elimateGridInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CommonFunction.h"
#include "framework/DispathMethod.h"
#include "screens/ScreenUi.h"

namespace {

// Goal icons are the board's piece art, fitted into the widget's icon box.
constexpr float kIconBox = 76.f;

// Sets z to 0 as well, and ignores a missing transform so that layouts need no checks of their
// own.
void SetLocal(engine::Transform* t, engine::Vector2 p) {
    if (t) t->set_localPosition({p.x, p.y, 0});
}

}  // namespace

void goalItemScreen::initByKey(const std::string& key, int num, int type, int slot) {
    init(key, num, slot);
    // The removal follows init, so a layout other than the HUD ends up unsubscribed even if init
    // subscribes.
    if (type != kHud) RemoveEvent();

    const std::vector<std::string> parts = CommonFunction::SplitFromStringList(key, ".");
    // Only the part before the first dot selects the record: "12.3" looks up id 12, and the
    // variant plays no part here.
    const int id = CommonFunction::ConvertInt(parts.empty() ? std::string_view{} : parts[0]);
    elimateGridInfo::Ptr info = elimateGridInfo::FindInfoById(id);
    // Leaving here also skips the count label and the layout switch below.
    if (!info) {
        engine::Log::Warning("key " + key + " is null");
        return;
    }
    goalId = info->m_Id;
    // A record's collectName takes precedence, and objName is the fallback. The result names the
    // art for both this icon and the flier.
    objName = info->collectName.empty() ? info->objName : info->collectName;
    if (engine::Transform* holder = parentT.get()) {
        // Old icons are cleared first, so setting up the same widget again does not stack them.
        for (engine::Transform* child : holder->children())
            engine::Object::Destroy(child->gameObject());
        engine::GameObject* icon = screen_ui::Node(objName, holder, {0, 0}, {kIconBox, kIconBox});
        engine::Image* image = screen_ui::AddImage(icon, "board/" + objName);
        image->preserveAspect = true;
    }
    ShowCount();

    // The number's parent is the box around it, which the fail and goal-board layouts restyle and
    // move.
    engine::Transform* box = numText ? numText->transform()->parent() : nullptr;
    engine::Image* boxImage = box ? box->GetComponent<engine::Image>() : nullptr;
    switch (type) {
        case kHud:
            // Every HUD slot keeps the template's layout: the widgets sit side by side.
            break;
        case kWin:
            if (numText) numText->gameObject()->SetActive(false);
            if (imageGou) imageGou->SetActive(true);
            break;
        case kFail:
            if (parentTBg) {
                // The background takes its size from the new sprite, so the sprite is set before
                // SetNativeSize.
                parentTBg->sprite = parentTBgSpriteType3;
                parentTBg->SetNativeSize();
            }
            // Only the box's image is switched off. The number is a child of the box and would
            // vanish with it if the whole object were deactivated.
            if (boxImage) boxImage->set_enabled(false);
            SetLocal(box, {0, -24});
            SetLocal(parentT.get(), {-6, -3.3f});
            if (numText) SetLocal(numText->transform(), {-4, -8});
            break;
        case kGoalBoard:
            if (parentTBg) parentTBg->gameObject()->SetActive(false);
            if (boxImage) boxImage->set_enabled(false);
            SetLocal(box, {36.5f, -24});
            break;
        default:
            break;
    }
}

void goalItemScreen::ShowCount() {
    if (numText) numText->set_text(std::to_string(goalNum));
}

void goalItemScreen::updateNum() {
    // A landing after the goal is met is ignored, so the number stays at 0 and the completion
    // sound does not repeat. From 2, the first call shows 1 with the collect sound and the second
    // shows the tick.
    if (goalNum <= 0) return;
    --goalNum;
    ShowCount();
    if (goalNum > 0) {
        screen_ui::PlayerSound("SoundCollect");
        return;
    }
    screen_ui::PlayerSound("SoundCollectionComplete");
    isComplete = true;
    if (numText) numText->gameObject()->SetActive(false);
    if (imageGou) imageGou->SetActive(true);
}

void goalItemScreen::OnCollcet(const std::any& worldPosition) {
    // Raised before the flight starts and lowered in moveFinish; the two calls must stay paired.
    GameControll::GameCollectTarge(1);
    // A payload that is not a Vector3 makes the flight start at the widget itself.
    const engine::Vector3* at = std::any_cast<engine::Vector3>(&worldPosition);
    const engine::Vector3 from = at ? *at : transform()->position();
    const float heading = static_cast<float>(engine::Random::Range(170, 190));

    MoveImage* flier = CollectMoveContorl::GetItem();
    if (!flier) {
        // Without a flier the icon lands at once, so the counter cannot stay raised.
        moveFinish();
        return;
    }
    // A reused flier shows this goal's icon and nothing of its last flight. The icon is the
    // flier's own image: its alpha curve fades that image.
    flier->transform()->set_eulerAngles(engine::Vector3::zero());
    if (engine::Transform* image = flier->m_imageRectTransform.get()) {
        image->set_eulerAngles(engine::Vector3::zero());
        for (engine::Transform* child : image->children()) {
            std::string name = child->gameObject()->name();
            // The pool key is the name without its clone suffix: "spark(Clone)" is returned under
            // "spark".
            if (const auto cut = name.find("(Clone)"); cut != std::string::npos) name.resize(cut);
            EffectManager::addGameObjPool(name, child->gameObject());
        }
    }
    flier->SetImage(engine::Sprites::Find("board/" + objName));
    // The landing callback is added before OnPlayItem starts the flight, so it is in place when
    // the flier arrives.
    if (LookAtMoveSystem* mover = flier->m_MoveSystem.get())
        mover->m_funtionFinish.push_back(
            engine::Delegate<void()>::Bind(this, &goalItemScreen::moveFinish));
    const ConfigCurve& flight = *ConfigCurve::i();
    CollectMoveContorl::OnPlayItem(flier, from, transform(), heading, flight.collectAngleSpeed,
                                   flight.collectSpeed, flight.collectSpeedAcc,
                                   flight.m_collectScale, flight.m_collectAlpha,
                                   ConfigCurve::kCollectSeconds);
}

void goalItemScreen::moveFinish() {
    // The pending count drops before the event goes out, so listeners already see this piece as
    // landed.
    GameControll::GameCollectTarge(-1);
    DispathMethod::dispathEvent("refreshGameGoalNum", goalId);
}
