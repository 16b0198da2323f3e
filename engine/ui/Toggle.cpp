/*
 * Keeps a toggle's state, its graphic and its group in step. State changes go through Toggle::Set,
 * which asks the group before going off and tells it after going on; the group then switches its
 * other members off through the same Set. Enabling a toggle registers it with its group, and
 * disabling or destroying it takes it out.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void Toggle::set_group(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (group_) group_->UnregisterToggle(this);
    group_ = group;
    // An inactive toggle only remembers the group here; OnEnable registers it later.
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    bool inGroup = group_ && group_->isActiveAndEnabled() && isActiveAndEnabled();
    // The group keeps one toggle on unless it allows none.
    if (!value && inGroup && !group_->AllowsOff(this)) return;
    // Must be stored before the group is told. If A is on and B is clicked, A may go off only
    // because AllowsOff(A) already finds B on.
    isOn_ = value;
    if (isOn_ && inGroup) group_->NotifyToggleOn(this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->CrossFadeAlpha(isOn_ ? 1.f : 0.f, 0.f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) {
        group_->RegisterToggle(this);
        if (isOn_ && group_->isActiveAndEnabled()) group_->NotifyToggleOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (group_) group_->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (group_) group_->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    // Registering twice is harmless, so set_group and OnEnable need not know about each other.
    for (auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also sweeps out references whose toggle is gone.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& t) { return !t || t.get() == toggle; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Works on a copy because value listeners may add or remove toggles, which would invalidate
    // the iteration.
    auto toggles = toggles_;
    for (auto& t : toggles) {
        if (!t || t.get() == toggle) continue;
        if (sendCallback) {
            t->set_isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& t : toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this the last toggle that is on would refuse to go off. The group's own setting is
    // put back after the loop.
    allowSwitchOff = true;
    auto toggles = toggles_;
    for (auto& t : toggles) {
        if (!t) continue;
        if (sendCallback) {
            t->set_isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = old;
}

bool ToggleGroup::AllowsOff(const Toggle* toggle) const {
    if (allowSwitchOff) return true;
    for (auto& t : toggles_)
        if (t && t.get() != toggle && t->isOn()) return true;
    return false;
}

}  // namespace engine
