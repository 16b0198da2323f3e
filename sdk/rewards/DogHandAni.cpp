/*
 * Plays the pointing-hand hint as one looping tween sequence, built at the first switch and reused
 * by later ones. Either part may be missing, and its steps are then left out. A full round takes 2
 * seconds: hand in 0.32, ring 0.48, hand out 0.32, pause 0.88.
 */
#include "sdk/rewards/DogHandAni.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace vantrel {

// The reset runs for both values, so switching off also makes the hand and the ring transparent.
void DogHandAni::aniOnOff(bool isOn) {
    if (hand) {
        hand->transform()->set_localScale(engine::Vector3::one() * kHandStartScale);
        hand->set_alpha(0.f);
    }
    if (circle) {
        circle->transform()->set_localScale(engine::Vector3::one());
        circle->set_alpha(0.f);
    }
    if (!_seq.IsActive()) build();
    if (isOn) {
        _seq.Restart(true);
    } else {
        _seq.Pause();
    }
}

void DogHandAni::build() {
    using engine::Tweens;
    _seq = Tweens::Sequence();
    if (hand) {
        _seq.Append(Tweens::DOFade(hand.get(), 1.f, kStep));
        _seq.Append(Tweens::DOScale(hand->transform(), 1.f, kStep));
    }
    if (circle) {
        engine::Sequence ring = Tweens::Sequence();
        ring.Append(Tweens::DOFade(circle.get(), 1.f, kStep));
        ring.AppendInterval(kStep);
        ring.Append(Tweens::DOFade(circle.get(), 0.f, kStep));
        // Inserted at 0 to run beside the fades: growth ends at 0.32 s, just when the ring starts
        // to fade out.
        ring.Insert(0.f, Tweens::DOScale(circle->transform(), kRingScale, 2 * kStep)
                             .SetEase(engine::Ease::OutSine));
        _seq.Append(ring);
    }
    if (hand) _seq.Append(Tweens::DOFade(hand.get(), 0.f, 2 * kStep));
    _seq.AppendInterval(kPause);
    // Without SetAutoKill(false) the sequence could not be counted on for a later Restart.
    _seq.SetLoops(-1, engine::LoopType::Restart).SetAutoKill(false).SetLink(this);
    _seq.Pause();
}

}  // namespace vantrel
