/*
 * Moves a pooled effect to a place on the z = 0 plane, fits its first child to the board scale,
 * activates it and starts the timer that ends the play. Both play methods end in Show, which
 * places and scales the effect before activating it. The timer's callback carries the list and a
 * reference to the effect, and tests both before use.
 */
#include "board/EffectPool.h"

#include "board/BoardServices.h"
#include "board/gameConstData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/DelayFunction.h"

void EffectPool::Play(const ListPtr& _objectPool, engine::Transform* _transform) {
    Show(_objectPool, _transform ? _transform->position() : transform()->position());
}

void EffectPool::PlayByPosition(const ListPtr& _objectPool, engine::Vector3 postion) {
    Show(_objectPool, postion);
}

void EffectPool::Show(const ListPtr& list, engine::Vector3 position) {
    engine::GameObject* go = gameObject();
    engine::Transform* t = transform();
    t->set_position({position.x, position.y, 0});
    if (t->childCount() > 0) {
        // The board scale once: under the effect layer the effect already carries it.
        float s = gameConstData::CurrentScale();
        engine::Transform* layer = BoardServices::LayerEffect.get();
        for (engine::Transform* p = t->parent(); p && layer; p = p->parent())
            if (p == layer) {
                const float inherited = layer->localScale().x;
                // With a board scale of 0.8 and the layer also at 0.8 the child gets 1, so layer
                // times child still gives 0.8; a zero layer scale is skipped because it cannot be
                // divided by.
                if (inherited > 0) s /= inherited;
                break;
            }
        t->GetChild(0)->set_localScale({s, s, s});
    }
    go->SetActive(true);
    // Owned by the effect's object: an effect destroyed meanwhile is not put back.
    engine::Ref<EffectPool> self = this;
    DelayFunction::Static_RunFunctionForSeconds(
        engine::Delegate<void()>::Owned(go,
                                        [self, list] {
                                            EffectPool* effect = self.get();
                                            if (!effect) return;
                                            // Without a list the effect is still hidden, just not
                                            // offered for reuse.
                                            if (list) list->emplace_back(effect);
                                            effect->gameObject()->SetActive(false);
                                        }),
        go, DefTime);
}
