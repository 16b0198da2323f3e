/*
 * Derives one visual state from the interactable switch, the canvas groups above and two pointer
 * flags, and shows it on a graphic. The pointer handlers change a flag and call UpdateTransition,
 * which skips a state already shown unless told to apply it instantly. Update compares the live
 * state with the shown one each frame to catch changes that arrive without a call.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {

void Selectable::set_interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    UpdateTransition(false);
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk starts at the widget's own object. Disabled groups don't count, and one
    // non-interactable group settles the answer.
    for (Transform* t = transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            // Stops the climb only after this object's remaining groups are checked, so another
            // group beside this one can still block.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: Disabled hides a press, and a press hides the hover. Pressed
    // needs the pointer over the widget, so sliding off shows Normal and sliding back while held
    // shows Pressed again.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

float Selectable::drawScale() const {
    return currentSelectionState() == SelectionState::Pressed ? pressScale : 1.f;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pressed_ = true;
    UpdateTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pressed_ = false;
    UpdateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    UpdateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    UpdateTransition(false);
}

void Selectable::Awake() {
    lastInteractable_ = IsInteractable();
}

void Selectable::OnEnable() {
    UpdateTransition(true);
}

void Selectable::OnDisable() {
    // Clearing both flags keeps an old press or hover from showing when the widget is enabled
    // again.
    pressed_ = false;
    hovered_ = false;
    UpdateTransition(true);
}

void Selectable::Update() {
    // A CanvasGroup above may have switched interactivity without telling the widget.
    bool now = IsInteractable();
    if (now != lastInteractable_ || currentSelectionState() != shownState_) {
        lastInteractable_ = now;
        UpdateTransition(false);
    }
}

void Selectable::UpdateTransition(bool instant) {
    // An inactive widget shows Normal, even if it isn't interactable.
    SelectionState state = isActiveAndEnabled() ? currentSelectionState() : SelectionState::Normal;
    // shownOnce_ lets the first call through although shownState_ already starts as Normal.
    if (shownOnce_ && state == shownState_ && !instant) return;
    SelectionState previous = shownState_;
    shownState_ = state;
    shownOnce_ = true;
    Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
    if (!g) return;
    switch (transition) {
        case Transition::ColorTint: {
            Color c = colors.normalColor;
            if (state == SelectionState::Highlighted) c = colors.highlightedColor;
            if (state == SelectionState::Pressed) c = colors.pressedColor;
            if (state == SelectionState::Disabled) c = colors.disabledColor;
            // Alpha is multiplied too: a multiplier of 2 turns the default disabled alpha of 0.5
            // into 1.
            c = {c.r * colors.colorMultiplier, c.g * colors.colorMultiplier,
                 c.b * colors.colorMultiplier, c.a * colors.colorMultiplier};
            g->CrossFadeColor(c, instant ? 0.f : colors.fadeDuration, true, true);
            break;
        }
        case Transition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(g);
            if (!image) break;
            // On leaving Normal the image still carries its own sprite, so it is saved then,
            // including one assigned since the last time. In other states the image may hold a
            // state sprite, which must not be saved as the normal one.
            if (previous == SelectionState::Normal || !normalSpriteKnown_) {
                normalSprite_ = image->sprite;
                normalSpriteKnown_ = true;
            }
            // A state without a sprite of its own falls back to the normal one.
            SpritePtr s = normalSprite_;
            if (state == SelectionState::Highlighted && spriteState.highlightedSprite)
                s = spriteState.highlightedSprite;
            if (state == SelectionState::Pressed && spriteState.pressedSprite)
                s = spriteState.pressedSprite;
            if (state == SelectionState::Disabled && spriteState.disabledSprite)
                s = spriteState.disabledSprite;
            image->sprite = s;
            break;
        }
        case Transition::None:
            break;
    }
}

}  // namespace engine
