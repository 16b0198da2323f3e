/*
 * Supplies the fliers that carry a collected icon to its goal. GetItem takes one from the
 * EffectManager pool and clears its old finish callbacks, the caller may then add its own, and
 * OnPlayItem places it and starts its motions. RegisterTemplate builds the object those two work
 * on, so it has to run before the first GetItem unless the template is already registered.
 */
#include "board/CollectMoveContorl.h"

#include "board/BoardEffects.h"
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/MoveImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

MoveImage* CollectMoveContorl::GetItem() {
    engine::GameObject* go = EffectManager::getPoolObj(kTemplate, BoardServices::LayerEffect.get());
    if (!go) return nullptr;
    auto* flier = go->GetComponent<MoveImage>();
    if (!flier) {
        engine::Log::Warning("CollectMoveContorl: '" + std::string(kTemplate) +
                             "' has no MoveImage");
        // The pool hands objects out active, so an unusable one is given back to be hidden instead
        // of staying on the board.
        EffectManager::addGameObjPool(kTemplate, go);
        return nullptr;
    }
    if (LookAtMoveSystem* mover = flier->m_MoveSystem.get()) {
        mover->poolName = kTemplate;
        // A reused flier must not call the widget of its last flight.
        mover->m_funtionFinish.clear();
    }
    return flier;
}

void CollectMoveContorl::OnPlayItem(MoveImage* _moveImage, engine::Vector3 temPosition,
                                    engine::Transform* _targetPosition, float _angle, float _rotate,
                                    float _speed, float _acc, const engine::AnimationCurve& _sCur,
                                    const engine::AnimationCurve& _aCur, float _dur) {
    if (!_moveImage || !_moveImage->IsAlive()) {
        engine::Log::Warning("CollectMoveContorl: no flier to launch");
        return;
    }
    _moveImage->transform()->set_position(temPosition);
    if (LookAtMoveSystem* mover = _moveImage->m_MoveSystem.get()) {
        mover->isAngleToMove = false;
        mover->OnPlay(_angle, _targetPosition, _rotate, _speed, _acc);
    }
    // Both curves run for _dur while the flight follows its own speed and acceleration, so the
    // curves may end before or after the arrival.
    if (CurveScale* scale = _moveImage->m_curveScale.get()) scale->OnPlay(_sCur, _dur);
    if (CurveAlpha* alpha = _moveImage->m_curveAlpha.get()) alpha->OnPlay1(_aCur, _dur);
}

void CollectMoveContorl::RegisterTemplate() {
    // The first registration wins, which makes repeated calls harmless.
    if (engine::Templates::Has(kTemplate)) return;
    engine::Templates::Register(kTemplate, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create(kTemplate, parent);
        // The goal widget sets the icon's sprite; art is drawn at 100 units per sprite unit.
        engine::GameObject* icon = engine::GameObject::Create("Icon", go->transform());
        // CurveScale writes the scale of the root, not of this child, so the two multiply: a curve
        // value of 0.5 draws the icon at 50.
        icon->transform()->set_localScale({100, 100, 1});
        auto* image = icon->AddComponent<engine::SpriteRenderer>();
        image->sortingOrder = kFlierOrder;
        auto* flier = go->AddComponent<MoveImage>();
        flier->m_Image = image;
        flier->m_imageRectTransform = icon->transform();
        flier->m_MoveSystem = go->AddComponent<LookAtMoveSystem>();
        flier->m_MoveSystem->poolName = kTemplate;
        flier->m_curveMove = go->AddComponent<CurveMove>();
        flier->m_curveScale = go->AddComponent<CurveScale>();
        flier->m_curveAlpha = go->AddComponent<CurveAlpha>();
        // OnPlayItem uses OnPlay1, which takes no image, so the alpha curve needs its target set
        // here.
        flier->m_curveAlpha->m_sprite = image;
        return go;
    });
}
