/*
 * Builds UI objects step by step: Node creates and places a rect object, and the image, label and
 * button builders add their components to it and return the part a caller goes on configuring. A
 * panel is made in two calls, PanelRoot for the full-screen layer and then PanelBody for the
 * content under it. The layer roots offer parents for such panels.
 */
#include "screens/ScreenBuild.h"

#include "board/BoardServices.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "framework/LayerControl.h"
#include "screens/AniTransition.h"

namespace screen_build {

using engine::GameObject;
using engine::Vector2;

GameObject* Node(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                 Vector2 anchor) {
    GameObject* go = GameObject::Create(name, parent, true);
    engine::RectTransform* rt = go->rectTransform();
    // With both anchors on one point the rect has no span from its parent, so sizeDelta is the
    // size itself.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

void Stretch(GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    if (!rt) return;
    // Anchors on opposite corners make the rect follow its parent's size; the zero sizeDelta adds
    // no margin.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

engine::Image* AddImage(GameObject* go, std::string_view sprite, bool sliced) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = engine::Sprites::Get(sprite);
    if (sliced) image->type = engine::Image::Type::Sliced;
    return image;
}

engine::Image* ImageNode(const std::string& name, engine::Transform* parent,
                         std::string_view sprite, Vector2 position, Vector2 size, bool sliced) {
    engine::Image* image = AddImage(Node(name, parent, position, size), sprite, sliced);
    // A picture must not catch touches meant for what lies below it. AddImage alone leaves this
    // setting untouched.
    image->raycastTarget = false;
    return image;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text,
                    int fontSize, Vector2 position, Vector2 size, engine::Color color) {
    auto* label = Node(name, parent, position, size)->AddComponent<engine::Text>();
    label->set_text(text);
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->set_color(color);
    // Keeps touches on the button or panel behind the text.
    label->raycastTarget = false;
    return label;
}

engine::Button* ButtonNode(const std::string& name, engine::Transform* parent,
                           std::string_view sprite, Vector2 position, Vector2 size,
                           const std::string& text, int fontSize) {
    GameObject* go = Node(name, parent, position, size);
    engine::Image* background = AddImage(go, sprite, /*sliced=*/true);
    auto* button = go->AddComponent<engine::Button>();
    // The background is the graphic the button works on, so it is made first.
    button->targetGraphic = background;
    button->pressScale = 0.95f;
    // The label box is 20 narrower than the button and raised by 2: a 250 x 84 button gets a 230 x
    // 84 text box.
    if (!text.empty())
        Label("Text", go->transform(), text, fontSize, {0, 2}, {size.x - 20, size.y}, kLight);
    return button;
}

GameObject* PanelRoot(const std::string& name, engine::Transform* parent, float dim) {
    GameObject* root = GameObject::Create(name, parent, true);
    Stretch(root);
    root->AddComponent<engine::CanvasGroup>();
    // Made before any content, so the backdrop is the first child and later children are drawn
    // over it. `dim` is the opacity of its dark tint.
    GameObject* backdrop = GameObject::Create("Backdrop", root->transform(), true);
    Stretch(backdrop);
    engine::Image* shade = AddImage(backdrop, "common/white");
    shade->set_color({0.08f, 0.05f, 0.02f, dim});
    return root;
}

engine::Transform* PanelBody(GameObject* root, Vector2 position, Vector2 size) {
    GameObject* body = Node("Body", root->transform(), position, size);
    // The group belongs to the body alone, so fading it leaves the backdrop's dimming as it is.
    body->AddComponent<engine::CanvasGroup>();
    body->AddComponent<AniTransition>();
    return body->transform();
}

// The layer control's root is preferred and the board's is the substitute. The result is null
// while neither is set, so callers have to be ready for that.
engine::Transform* NewUiRoot() {
    if (engine::Transform* root = LayerControl::NewUI.get()) return root;
    return BoardServices::NewUI.get();
}

engine::Transform* OnlyUiRoot() {
    if (engine::Transform* root = LayerControl::OnlyUi.get()) return root;
    return NewUiRoot();
}

}  // namespace screen_build
