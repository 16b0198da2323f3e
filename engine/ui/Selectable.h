#pragma once
// Base of the interactive widgets: the interactable switch (also off when a CanvasGroup above
// says so), the normal/highlighted/pressed/disabled state and its colour or sprite transition
// on the target graphic, and an optional press scale.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    SpritePtr highlightedSprite;
    SpritePtr pressedSprite;
    SpritePtr disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // The graphic the transition changes; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;
    // Drawn scale of the widget while pressed (1 = unchanged); the transform is not touched.
    float pressScale = 1.f;

    bool interactable() const { return interactable_; }
    void set_interactable(bool value);
    // Interactable and not switched off by a CanvasGroup above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ && hovered_; }
    SelectionState currentSelectionState() const;
    // The scale the canvas draws this widget with now.
    float drawScale() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    // Applies the state to the target graphic (instant = no fade).
    void UpdateTransition(bool instant);

  private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool lastInteractable_ = true;
    SelectionState shownState_ = SelectionState::Normal;
    bool shownOnce_ = false;
    SpritePtr normalSprite_;
    bool normalSpriteKnown_ = false;
};

}  // namespace engine
