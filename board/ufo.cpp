/*
 * Plays the beam as one two-step scale sequence on Y, starting from the flat beam that OnEnable
 * leaves.
 */
#include "board/ufo.h"

#include "engine/tween/Tweens.h"

void ufo::showAni(engine::Delegate<void()> callBack) {
    engine::Transform* beam = lightImg.get();
    if (!beam) return;
    seq.Kill();
    seq = engine::Tweens::Sequence();
    seq.Append(engine::Tweens::DOScaleY(beam, 1.f, 0.5f))
        .Append(engine::Tweens::DOScaleY(beam, 0.f, 0.5f));
    if (callBack) seq.OnComplete(std::move(callBack));
}

void ufo::OnEnable() {
    if (engine::Transform* beam = lightImg.get()) {
        engine::Vector3 s = beam->localScale();
        // Only Y is flattened; X and Z keep their own scale.
        beam->set_localScale({s.x, 0, s.z});
    }
}
