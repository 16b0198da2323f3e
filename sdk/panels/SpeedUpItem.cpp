/*
 * Builds and fills one friend row. RegisterTemplate hands the engine a builder that creates the
 * row's objects and wires the two labels and the icon into the component. init then keeps the data
 * and writes the labels, and Start launches _fillIcon, which replaces the default picture.
 * _fillIcon reads the address from the stored data, so init has to run before Start for the avatar
 * to be fetched.
 */
#include "sdk/panels/SpeedUpItem.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/RemoteAvatar.h"

namespace vantrel {

namespace {

// A missing key reads as empty text, and the lookup adds nothing to the map.
std::string Value(const std::map<std::string, std::string>& data, const char* key) {
    auto it = data.find(key);
    return it == data.end() ? std::string() : it->second;
}

constexpr engine::Vector2 kRowSize{600, 120};
constexpr engine::Vector2 kIconSize{88, 88};

}  // namespace

void SpeedUpItem::init(const std::map<std::string, std::string>& data) {
    _data = data;
    CommFun::SetLabel(Lb_Name, Value(_data, "name"));
    // Whole fen: the yuan text never shows a binary rounding such as 1.4999.
    const std::string yuan = CommFun::YuanF2Text(CommFun::Str2Int(Value(_data, "amount")));
    CommFun::SetLabel(Lb_SpeedUpTips, Language::G_REDVIEW_SPEEDUP_ITEM_TEXT(),
                      std::optional<std::string_view>(yuan));
}

void SpeedUpItem::Start() {
    transform()->set_localScale({1, 1, 1});
    // An inactive row starts no fetch, so it keeps the template's picture.
    if (!gameObject()->activeInHierarchy()) {
        StopAllCoroutines();
        return;
    }
    // A failure to start the fetch is logged and goes no further; the labels are already set by
    // then.
    try {
        StartCoroutine(_fillIcon());
    } catch (const std::exception& e) {
        CommFun::LogErr(std::string("start Coroutine fail : ") + e.what());
    }
}

engine::Routine SpeedUpItem::_fillIcon() {
    const std::string url = Value(_data, "userIcon");
    if (url.empty()) co_return;
    engine::TexturePtr texture;
    // The callback writes into a local of this coroutine, which lives on across the wait. Without
    // a delivered texture it stays null and the next line leaves the picture alone.
    co_await RemoteAvatar::Fetch(url, [&texture](engine::TexturePtr t) { texture = std::move(t); });
    if (!texture || !I_Icon) co_return;
    // The whole texture, pivot at the centre.
    I_Icon->set_sprite(engine::Sprite::Create(std::move(texture), {}, {0.5f, 0.5f}));
}

void SpeedUpItem::RegisterTemplate() {
    engine::Templates::Register(std::string(kTemplate), [](engine::Transform* parent) {
        const PanelPalette palette = PanelTemplates::Palette(PanelTheme::Normal);
        auto* go = engine::GameObject::Create(std::string(kTemplate), parent, true);
        engine::RectTransform* rt = go->rectTransform();
        rt->sizeDelta = kRowSize;
        auto* row = go->AddComponent<SpeedUpItem>();
        PanelTemplates::Picture(go->transform(), "Bg",
                                PanelTemplates::Sprite(PanelTheme::Normal, "row_bg"), {0, 0},
                                kRowSize)
            ->type = engine::Image::Type::Sliced;
        auto* iconObject = engine::GameObject::Create("I_Icon", go->transform(), true);
        engine::RectTransform* irt = iconObject->rectTransform();
        // Both anchors sit at the row's centre, so positions count from there: the row is 600 wide
        // and reaches from -300 to 300, and an 88 wide icon centred at -240 covers -284 to -196.
        irt->anchorMin = irt->anchorMax = {0.5f, 0.5f};
        irt->anchoredPosition = {-240, 0};
        irt->sizeDelta = kIconSize;
        auto* icon = iconObject->AddComponent<CircleImage>();
        // Shown until _fillIcon has a texture, and kept when the address is empty or the fetch
        // gives nothing.
        icon->set_sprite(PanelTemplates::Sprite(PanelTheme::Normal, "avatar_default"));
        row->I_Icon = icon;
        row->Lb_Name =
            PanelTemplates::Label(go->transform(), "Lb_Name", "", 30, {-40, 22}, {300, 44},
                                  palette.ink, engine::TextAnchor::MiddleLeft);
        row->Lb_SpeedUpTips =
            PanelTemplates::Label(go->transform(), "Lb_SpeedUpTips", "", 26, {20, -24}, {420, 40},
                                  palette.accent, engine::TextAnchor::MiddleLeft);
        return go;
    });
}

}  // namespace vantrel
