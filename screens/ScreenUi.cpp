/*
 * Provides the building blocks of the screens' UI and a few small effects. Art turns a short name
 * into a sprite, AddImage puts it on an object, and the node, button and panel builders combine
 * these with Node and Fill. Whether an image takes touches and whether it is sliced is decided in
 * AddImage, the latter from the sprite's own border. Pulse and the sound helpers serve running
 * screens and do nothing without their object or service.
 */
#include "screens/ScreenUi.h"

#include "board/BoardServices.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LayerControl.h"
#include "framework/UserUtility.h"
#include "screens/AniTransition.h"

namespace screen_ui {

using engine::GameObject;
using engine::Vector2;

// A name with a slash is a full path, any other lies under "screens/": "hud_slot" becomes
// "screens/hud_slot", while "ui/button" stays as it is.
engine::SpritePtr Art(std::string_view name) {
    if (name.find('/') != std::string_view::npos) return engine::Sprites::Get(name);
    return engine::Sprites::Get("screens/" + std::string(name));
}

GameObject* Node(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                 Vector2 anchor) {
    GameObject* go = GameObject::Create(name, parent, true);
    engine::RectTransform* rt = go->rectTransform();
    // One shared anchor point makes sizeDelta the absolute size and the position an offset from
    // that point.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

GameObject* Fill(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent, true);
    Stretch(go);
    return go;
}

void Stretch(GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    // An object without a rect transform is left alone.
    if (!rt) return;
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
}

engine::Image* AddImage(GameObject* go, std::string_view art, bool raycast) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = Art(art);
    // A border marks art meant to be stretched, so it is sliced to keep its corners in shape. The
    // sprite is tested first, as it may be missing.
    if (image->sprite && !image->sprite->border.IsZero()) image->type = engine::Image::Type::Sliced;
    image->raycastTarget = raycast;
    return image;
}

engine::Image* ImageNode(const std::string& name, engine::Transform* parent, std::string_view art,
                         Vector2 position, Vector2 size) {
    return AddImage(Node(name, parent, position, size), art);
}

engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                    int size, Vector2 position, Vector2 box, engine::Color color) {
    GameObject* go = Node(name, parent, position, box);
    auto* label = go->AddComponent<engine::Text>();
    label->set_text(text);
    label->fontSize = size;
    label->alignment = engine::TextAnchor::MiddleCenter;
    // A short text such as a number stays on one line even when it is wider than its box.
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label->raycastTarget = false;
    label->set_color(color);
    return label;
}

engine::Text* PanelLabel(const std::string& name, engine::Transform* parent,
                         const std::string& text, int size, Vector2 position, Vector2 box,
                         engine::Color color) {
    engine::Text* label = Label(name, parent, text, size, position, box, color);
    // Replaces the overflow set by Label, so longer panel texts break at the width of `box`.
    label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    return label;
}

engine::Button* ButtonNode(const std::string& name, engine::Transform* parent, std::string_view art,
                           Vector2 position, Vector2 size, std::function<void()> onClick) {
    GameObject* go = Node(name, parent, position, size);
    // Raycast has to be on here, because the image is what receives the button's touches.
    engine::Image* image = AddImage(go, art, /*raycast=*/true);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // An empty function adds no listener; PanelButton passes nullptr and leaves the click to its
    // caller.
    if (onClick)
        button->onClick.AddListener(engine::Delegate<void()>::Owned(go, std::move(onClick)));
    return button;
}

engine::Button* PanelButton(const std::string& name, engine::Transform* parent,
                            std::string_view art, Vector2 position, Vector2 size) {
    engine::Button* button = ButtonNode(name, parent, art, position, size, nullptr);
    // Slices the background even if the sprite has no border, where AddImage would have left the
    // type alone.
    if (auto* image = button->gameObject()->GetComponent<engine::Image>())
        image->type = engine::Image::Type::Sliced;
    button->pressScale = 0.95f;
    return button;
}

GameObject* PanelRoot(const std::string& name, engine::Transform* parent, float dim) {
    GameObject* root = Fill(name, parent);
    root->AddComponent<engine::CanvasGroup>();
    GameObject* backdrop = Fill("Backdrop", root->transform());
    // Raycast is on so that the backdrop stops touches before they reach what lies under the
    // panel.
    engine::Image* shade = AddImage(backdrop, "common/white", /*raycast=*/true);
    shade->set_color({0.08f, 0.05f, 0.02f, dim});
    return root;
}

// The content gets a canvas group separate from the root's, so the body can fade without the
// backdrop.
engine::Transform* PanelBody(GameObject* root, Vector2 position, Vector2 size) {
    GameObject* body = Node("Body", root->transform(), position, size);
    body->AddComponent<engine::CanvasGroup>();
    body->AddComponent<AniTransition>();
    return body->transform();
}

// Falls back to the board's root when the layer control has none; null if both are empty.
engine::Transform* NewUiRoot() {
    if (engine::Transform* root = LayerControl::NewUI.get()) return root;
    return BoardServices::NewUI.get();
}

engine::Transform* OnlyUiRoot() {
    if (engine::Transform* root = LayerControl::OnlyUi.get()) return root;
    return NewUiRoot();
}

}  // namespace screen_ui

namespace screen_ui {

// Grows the object to 1.5 and back within 0.3 seconds. It always ends at scale 1, so it suits only
// objects whose normal scale is 1.
void Pulse(engine::Transform* t) {
    if (!t) return;
    // A pulse still running would fight the new one over the scale. As it may be stopped half
    // grown, the scale is set back to 1 before the new start.
    engine::Tweens::Kill(t);
    t->set_localScale(engine::Vector3::one());
    engine::Tweens::Sequence()
        .Append(engine::Tweens::DOScale(t, 1.5f, 0.15f))
        .Append(engine::Tweens::DOScale(t, 1.f, 0.15f))
        .SetTarget(t);
}

void ClickSound() {
    // Without a UserUtility, for example in a scene that has none, the click stays silent.
    if (UserUtility* user = UserUtility::Instance()) user->OnBtnSound();
}

void PlayerSound(std::string_view id) {
    if (UserUtility* user = UserUtility::Instance()) user->PlaySound(id);
}

}  // namespace screen_ui
