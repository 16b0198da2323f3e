#include "framework/KeepSameActive.h"

namespace vantrel {

void KeepSameActive::OnEnable() {
    Apply();
}
void KeepSameActive::OnDisable() {
    Apply();
}

void KeepSameActive::Apply() {
    // Unset links (not wired in the builder) leave everything as it is.
    engine::GameObject* t = target.get();
    engine::GameObject* o = origin.get();
    if (!t || !o) return;
    t->SetActive(isHierarchy ? o->activeInHierarchy() : o->activeSelf());
}

}  // namespace vantrel
