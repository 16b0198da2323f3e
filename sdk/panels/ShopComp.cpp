/*
 * Sells boosters, booster packages and the ad removal for the player's balance. Configuration
 * entries are split into text fields, checked by ShopOffer, and turned into rows that keep those
 * fields. A press on a row parses them again into an offer, a prompt asks for consent, and Pay
 * takes the price before it hands anything over, boosters going to the game as events. The panel
 * reads its configuration in onInit and builds the rows at the first onShow, so that order
 * matters. The second half holds the templates, whose child names the rows look up, and the layout
 * of the scrolled content.
 */
#include "sdk/panels/ShopComp.h"

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/SDKManager.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PromptCompt.h"

namespace vantrel {

namespace {

// The four boosters, in the order of the rows' sprite arrays; items add the ad removal.
constexpr std::array<std::string_view, 5> kPropTypes = {"10", "11", "12", "13", "100"};
// Packages search just these first four types, so "100" is refused inside a package while a single
// item may sell it.
constexpr std::size_t kBoosterTypes = 4;
// The icon of the hammer lies turned on its side.
constexpr float kHammerTurn = 45.f;

void Toast(std::string_view text) {
    UIMgr::ShowToastTip(text, std::nullopt, ShopComp::kToastSeconds);
}

// Text that is not a number gives nullopt rather than 0, so callers can tell a broken field from a
// real zero.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    if (!engine::TryParseInt(text, value)) return std::nullopt;
    return value;
}

// Fen as the shown yuan text, two decimals from the integer itself.
std::string YuanText(int fen) {
    return CommFun::YuanF2Text(fen);
}

// `known` limits the search to the first entries of kPropTypes and must not exceed its size of
// five. "100" gives index 4 when `known` is 5 and nothing when it is 4.
std::optional<std::size_t> TypeIndex(std::string_view type, std::size_t known) {
    for (std::size_t i = 0; i < known; ++i)
        if (kPropTypes[i] == type) return i;
    return std::nullopt;
}

engine::SpritePtr SpriteOf(std::optional<std::string_view> type, const engine::SpritePtr* sprites,
                           std::size_t count) {
    // The sprite count also limits the search, so an index found here fits the array. A missing or
    // unknown type falls back to the first sprite, which means the array must not be empty.
    const std::optional<std::size_t> index = type ? TypeIndex(*type, count) : std::nullopt;
    return sprites[index.value_or(0)];
}

void SetIcon(engine::RawImage* icon, const engine::SpritePtr& sprite, std::string_view type) {
    if (!icon) return;
    if (sprite) {
        // Texture and uvRect are set together, since a sprite may cover just a part of its
        // texture. A null sprite leaves the old picture in place.
        icon->texture = sprite->texture;
        icon->uvRect = sprite->uvRect();
    }
    // The angle is written for the other types too, as 0, so an icon that once showed type "10"
    // does not keep its turn of 45 degrees.
    icon->transform()->set_localEulerAngles({0, 0, type == kPropTypes[0] ? kHammerTurn : 0.f});
}

std::string BalanceText() {
    return YuanText(SDKManager::GetBalance());
}

// Takes the price and hands over what the offer sells; the balance hooks refuse a deduction
// they cannot make, and then nothing is handed over.
void Pay(const ShopOffer& offer, const std::function<void()>& removeAd) {
    // This first test answers the common case of too little money without touching the balance.
    // The answer of the hook below has the last word.
    if (SDKManager::GetBalance() < offer.price) {
        Toast(Language::G_TIPS_16());
        return;
    }
    const auto& add = VantrelSDK::services().redBagAddBalance;
    // The deduction is passed as a negative amount, and the answer must match it exactly: for a
    // price of 500 only -500 goes on. Without a hook the answer is 0, which cannot match because
    // both parsers refuse prices of 0 or less.
    const int taken = add ? add(-offer.price) : 0;
    if (taken != -offer.price) {
        CommFun::LogErr("shop: the balance did not take the price of " +
                        std::to_string(offer.price) + " fen; nothing was handed over");
        Toast(Language::G_TIPS_16());
        return;
    }
    // An ad removal carries no grants and goes through the callback instead. This step must stay
    // behind the balance check, or goods would be handed over unpaid.
    if (offer.removeAd) {
        if (removeAd) removeAd();
    } else {
        // Each grant is an event of its own, so a package of two boosters sends two, in the order
        // of its fields.
        for (const ShopOffer::Grant& grant : offer.grants) {
            EventParam p;
            p.p1 = grant.type;
            // The game counts its boosters from a whole number.
            p.p2 = grant.count;
            EventMgr::ins().send(EVENT_KEY::DZP_REWARDS_TO_GAME, p);
        }
    }
    Toast(Language::G_TIPS_17());
}

// The purchase question; its confirm button pays once and closes it, its corner icon leaves.
void AskAndPay(ShopOffer offer, std::function<void()> removeAd) {
    PanelMgr::ins().showUI<PromptCompt>(
        PanelDefined::PromptPanel,
        [offer = std::move(offer), removeAd = std::move(removeAd)](PromptCompt& prompt) {
            prompt.init(Language::G_TIPS_15(), YuanText(offer.price));
            prompt.showClose(false);
            prompt.showCloseBtnIcon(true);
            prompt.setConfirmText(Language::G_Prompt_Tips2());
            prompt.setCloseText(Language::G_Prompt_Tips3());
            const engine::Ref<PromptCompt> ref(&prompt);
            // The flag is shared because the callback may be copied: each copy sees the same
            // value, where a plain captured bool would be separate in each copy.
            auto paid = std::make_shared<bool>(false);
            prompt.setConfirmCB([ref, offer, removeAd, paid] {
                // A second press while the dialog closes must not pay twice.
                if (*paid) return;
                *paid = true;
                // The flag is already set here, so a refused payment uses up this prompt as well.
                // It closes either way, and another try starts with a new press on the row.
                Pay(offer, removeAd);
                if (PromptCompt* p = ref.get()) p->hide(/*isFromClick=*/true);
            });
        });
}

std::vector<std::vector<std::string>> SplitEntries(const std::vector<std::string>& entries) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(entries.size());
    for (const std::string& entry : entries) {
        // Blank entries, such as those left by a trailing separator, are dropped here and so cause
        // no error log later.
        if (engine::Trim(entry).empty()) continue;
        std::vector<std::string> fields = engine::Split(entry, ",");
        // Types are compared as exact text, so blanks around a field would make it unknown: " 10,
        // 5 ,300" has to become "10", "5" and "300".
        for (std::string& field : fields) field = engine::Trim(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

}  // namespace

// ---------------------------------------------------------------- offers

std::optional<ShopOffer> ShopOffer::Item(const std::vector<std::string>& fields, std::string* why) {
    // `why` may be null when the caller needs no reason. It is written on refusal alone, so after
    // a success it still holds whatever it held before.
    const auto refuse = [why](std::string reason) -> std::optional<ShopOffer> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (fields.size() != 3) return refuse("an item is a type, a count and a price");
    const std::optional<std::size_t> index = TypeIndex(fields[0], kPropTypes.size());
    if (!index) return refuse("unknown prop type \"" + fields[0] + "\"");
    const std::optional<int> price = WholeNumber(fields[2]);
    if (!price || *price <= 0) return refuse("the price is not a whole number of fen above 0");
    ShopOffer offer;
    offer.price = *price;
    // The ad removal returns before the count is read: its count field must be present to make
    // three fields, but its content does not matter.
    if (fields[0] == ShopItemCmp::kRemoveAdType) {
        offer.removeAd = true;
        return offer;
    }
    const std::optional<int> count = WholeNumber(fields[1]);
    if (!count || *count <= 0) return refuse("the count is not a whole number above 0");
    // The conversion cannot throw, because the type has already matched one of the listed digit
    // strings.
    offer.grants.push_back({std::stoi(fields[0]), *count});
    return offer;
}

std::optional<ShopOffer> ShopOffer::Package(const std::vector<std::string>& fields,
                                            std::string* why) {
    const auto refuse = [why](std::string reason) -> std::optional<ShopOffer> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (fields.size() < 3)
        return refuse("a package needs at least one type and count, then a price");
    // Pairs plus one price make an odd number of fields: 3 for one booster, 5 for two. An even
    // number would shift the price onto a count.
    if (fields.size() % 2 == 0) return refuse("a stray field: a type without its count");
    const std::optional<int> price = WholeNumber(fields.back());
    if (!price || *price <= 0) return refuse("the price is not a whole number of fen above 0");
    ShopOffer offer;
    offer.price = *price;
    // The bound stops before the price. With 5 fields, i takes 0 and 2, and at 4 the test 5 < 5
    // ends the loop.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (!TypeIndex(fields[i], kBoosterTypes))
            return refuse("unknown booster type \"" + fields[i] + "\"");
        const std::optional<int> count = WholeNumber(fields[i + 1]);
        if (!count || *count <= 0) return refuse("a count is not a whole number above 0");
        // A type named twice is not merged and gives two grants. One bad pair refuses the whole
        // package, so a partly read offer is not returned.
        offer.grants.push_back({std::stoi(fields[i]), *count});
    }
    return offer;
}

// ---------------------------------------------------------------- rows

void ShopItemCmp::Init(const std::optional<std::vector<std::string>>& cfg) {
    // Missing or short fields leave the row as it was. From here on the three indexes below are
    // valid.
    if (!cfg || cfg->size() < 3) return;
    _config = *cfg;
    const std::string& type = _config[0];
    SetIcon(Img_Icon.get(), _getSpByPropType(type), type);
    CommFun::SetLabel(Lb_Count, _config[1]);
    // The 0 stands in for an unreadable price on the label alone; whether the row sells is decided
    // in OnPay.
    CommFun::SetLabel(Lb_Price, YuanText(WholeNumber(_config[2]).value_or(0)));
}

void ShopItemCmp::OnPay() {
    std::string why;
    // The offer is parsed again from the stored fields, so the amount charged comes from the
    // configuration and not from the label's text.
    std::optional<ShopOffer> offer = ShopOffer::Item(_config, &why);
    if (!offer) {
        CommFun::LogErr("shop: item not sold: " + why);
        return;
    }
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // The prompt's callback may run after the row is gone, so it holds a Ref and tests it instead
    // of capturing `this`.
    const engine::Ref<ShopItemCmp> self(this);
    AskAndPay(std::move(*offer), [self] {
        if (ShopItemCmp* row = self.get()) row->RemoveAd();
    });
}

engine::SpritePtr ShopItemCmp::_getSpByPropType(std::optional<std::string_view> type) const {
    return SpriteOf(type, propSp.data(), propSp.size());
}

void ShopPagItemCmp::Init(const std::optional<std::vector<std::string>>& cfg) {
    if (!cfg || cfg->empty()) return;
    _config = *cfg;
    // The last field is the price and the ones before it are pairs. The loop relies on buildRows
    // having checked the entry, which gives each type its count.
    const std::size_t last = _config.size() - 1;
    engine::Transform* content = Go_Content.get();
    for (std::size_t i = 0; i < last; i += 2) {
        // Without a place or a template for the entries, the loop ends but the price is still
        // shown.
        if (!content || Go_ProItem.empty()) break;
        engine::GameObject* entry = engine::Templates::Instantiate(Go_ProItem, content);
        if (!entry) break;
        entry->transform()->set_localScale({1, 1, 1});
        const std::string& type = _config[i];
        // "Icon" and "Count" are the child names that BuildProItem gives. A renamed child would be
        // skipped without an error.
        if (engine::Transform* icon = entry->transform()->Find("Icon"))
            SetIcon(icon->gameObject()->GetComponent<engine::RawImage>(), _getSpByPropType(type),
                    type);
        if (engine::Transform* count = entry->transform()->Find("Count"))
            CommFun::SetLabel(
                engine::Ref<engine::Text>(count->gameObject()->GetComponent<engine::Text>()),
                "+" + _config[i + 1]);
    }
    CommFun::SetLabel(Lb_Price, YuanText(WholeNumber(_config[last]).value_or(0)));
}

void ShopPagItemCmp::OnPay() {
    std::string why;
    std::optional<ShopOffer> offer = ShopOffer::Package(_config, &why);
    if (!offer) {
        CommFun::LogErr("shop: package not sold: " + why);
        return;
    }
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // No ad removal callback is needed, because Package does not set removeAd on its offers.
    AskAndPay(std::move(*offer), nullptr);
}

engine::SpritePtr ShopPagItemCmp::_getSpByPropType(std::optional<std::string_view> type) const {
    return SpriteOf(type, propSp.data(), propSp.size());
}

// ---------------------------------------------------------------- panel

void ShopComp::Start() {
    // A second start would register the balance handler twice, so the flag lets the registration
    // happen once.
    if (_started) return;
    _started = true;
    EventMgr::ins().send(EVENT_KEY::INIT_OVER);
    EventMgr::ins().register_(EVENT_KEY::UPDATE_RED_BALANCE,
                              EventHandler::Bind(this, &ShopComp::updateBalance), this);
    // Updates sent before the registration were missed, so the label is filled once by hand. The
    // null argument is fine because updateBalance ignores it and reads the balance itself.
    updateBalance(nullptr);
}

void ShopComp::OnDestroy() {
    Panel::OnDestroy();
    // The key, the handler and the target mirror the registration in Start. Leaving it out would
    // keep a handler bound to a destroyed panel.
    EventMgr::ins().unRegister(EVENT_KEY::UPDATE_RED_BALANCE,
                               EventHandler::Bind(this, &ShopComp::updateBalance), this);
}

void ShopComp::updateBalance(const EventParam* /*p*/) {
    CommFun::SetLabel(Lb_Balance, BalanceText());
}

void ShopComp::onInit() {
    // The balance may have changed while the panel was closed.
    updateBalance(nullptr);
    // _isInit is set by onShow, not here, so the configuration is read again at each onInit until
    // the rows exist. After that a changed configuration no longer reaches the panel.
    if (_isInit) return;
    const ConfigData* config = VantrelSDK::Config();
    const auto pag = config ? config->ShopPagCfg() : std::nullopt;
    const auto items = config ? config->ShopCfg() : std::nullopt;
    // An absent list stays nullopt, which buildRows treats like an empty one.
    _pagCfg = pag ? std::optional(SplitEntries(*pag)) : std::nullopt;
    _cfg = items ? std::optional(SplitEntries(*items)) : std::nullopt;
}

void ShopComp::onShow() {
    // The rows stay in place while the panel is hidden. Building them again would append a second
    // set under the same parents.
    if (_isInit) return;
    buildRows();
    _isInit = true;
}

void ShopComp::buildRows() {
    const auto build = [](const std::string& templateName, engine::Transform* parent) {
        // The cast gives both returns of the lambda the same type, as its deduced return type
        // requires. Callers get null for a missing parent or template and skip the row.
        if (!parent || templateName.empty()) return static_cast<engine::GameObject*>(nullptr);
        engine::GameObject* row = engine::Templates::Instantiate(templateName, parent);
        if (row) row->transform()->set_localScale({1, 1, 1});
        return row;
    };
    std::string why;
    for (const std::vector<std::string>& entry :
         _pagCfg.value_or(decltype(_pagCfg)::value_type{})) {
        // Entries are checked before a row exists, so a broken one costs a log line and its own
        // row while the rest of the shop still opens. The parsed offer is discarded, as OnPay
        // makes its own.
        if (!ShopOffer::Package(entry, &why)) {
            CommFun::LogErr("shop: package \"" + engine::Join(entry, ",") + "\" refused: " + why);
            continue;
        }
        if (engine::GameObject* row = build(Go_PagItem, Go_PagContent.get()))
            if (auto* cmp = row->GetComponent<ShopPagItemCmp>()) cmp->Init(entry);
    }
    for (const std::vector<std::string>& entry : _cfg.value_or(decltype(_cfg)::value_type{})) {
        if (!ShopOffer::Item(entry, &why)) {
            CommFun::LogErr("shop: item \"" + engine::Join(entry, ",") + "\" refused: " + why);
            continue;
        }
        if (engine::GameObject* row = build(Go_Item, Go_Content.get()))
            if (auto* cmp = row->GetComponent<ShopItemCmp>()) cmp->Init(entry);
    }
    // Among siblings the later one is drawn on top, so the single items end up after the packages.
    if (engine::Transform* items = Go_Content.get()) items->SetAsLastSibling();
    // The layout counts the children of both lists, so it has to follow the last row built.
    layoutRows();
}

// ---------------------------------------------------------------- layout and template

namespace {

using engine::Vector2;

constexpr Vector2 kBodySize{660, 1100};
constexpr Vector2 kViewSize{620, 900};
constexpr Vector2 kPagRowSize{600, 160};
constexpr Vector2 kItemSize{190, 250};
constexpr Vector2 kProItemSize{96, 120};
constexpr Vector2 kPriceSize{170, 66};
constexpr float kRowGap = 14.f;
constexpr float kItemGap = 15.f;
// Three cards of 190 with two gaps of 15 take 600 of the view's 620. A fourth column would need
// smaller cards.
constexpr int kItemColumns = 3;
const engine::Color kCountInk{0.55f, 0.22f, 0.08f, 1};

// Anchored at the top centre of its parent, `top` below the parent's top edge.
void PlaceTop(engine::RectTransform* rt, Vector2 position, Vector2 size) {
    if (!rt) return;
    // With both anchors on one point, sizeDelta is the full size, and the pivot at the top makes
    // the position name the upper edge, so a growing height extends downwards.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->pivot = {0.5f, 1.f};
    // The y axis points up, so a distance of 174 below the edge is stored as -174.
    rt->anchoredPosition = {position.x, -position.y};
    rt->sizeDelta = size;
}

engine::RectTransform* RectOf(engine::Transform* t) {
    return t ? t->gameObject()->rectTransform() : nullptr;
}

engine::RawImage* Icon(engine::Transform* parent, Vector2 position, Vector2 size) {
    auto* go = engine::GameObject::Create("Icon", parent, true);
    engine::RectTransform* rt = go->rectTransform();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    auto* icon = go->AddComponent<engine::RawImage>();
    // The picture takes no touches, so it does not stand between the finger and what lies behind
    // it.
    icon->raycastTarget = false;
    return icon;
}

template <std::size_t N>
std::array<engine::SpritePtr, N> PropSprites() {
    // The order must match kPropTypes, because an index found there picks the sprite here. N may
    // be at most five: package rows take the first four, item rows all of them.
    static constexpr std::array<std::string_view, 5> names = {"shop_prop_hammer", "shop_prop_row",
                                                              "shop_prop_column", "shop_prop_bomb",
                                                              "shop_prop_noad"};
    std::array<engine::SpritePtr, N> sprites;
    for (std::size_t i = 0; i < N; ++i)
        sprites[i] = PanelTemplates::Sprite(PanelTheme::Normal, names[i]);
    return sprites;
}

// The price button: the price in yuan over the bundle's confirm button.
engine::Text* PriceButton(engine::Transform* parent, PanelTheme theme, Vector2 position,
                          std::function<void()> onClick) {
    engine::Button* button = PanelTemplates::Button(
        parent, "Btn_Buy", "", theme, PanelButtonStyle::Confirm, position, kPriceSize);
    button->onClick.AddListener(std::move(onClick));
    engine::Transform* label = button->transform()->Find("Text");
    auto* text = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
    // The button's own centred text is emptied, since the price gets a label of its own that
    // leaves room for the coin.
    if (text) text->set_text("");
    PanelTemplates::Picture(button->transform(), "Coin", PanelTemplates::Sprite(theme, "shop_coin"),
                            {-kPriceSize.x / 2 + 30, 2}, {38, 38});
    return PanelTemplates::Label(button->transform(), "Lb_Price", "", 32, {16, 2},
                                 {kPriceSize.x - 60, kPriceSize.y - 8}, {1, 1, 1, 1});
}

engine::GameObject* BuildProItem(engine::Transform* parent) {
    auto* go = engine::GameObject::Create(std::string(ShopComp::kProItemTemplate), parent, true);
    go->rectTransform()->sizeDelta = kProItemSize;
    Icon(go->transform(), {0, 14}, {84, 84});
    PanelTemplates::Label(go->transform(), "Count", "", 28, {0, -46}, {kProItemSize.x, 34},
                          kCountInk);
    return go;
}

engine::GameObject* BuildPagItem(engine::Transform* parent, PanelTheme theme) {
    engine::Image* back =
        PanelTemplates::Picture(parent, ShopComp::kPagItemTemplate,
                                PanelTemplates::Sprite(theme, "shop_pack"), {0, 0}, kPagRowSize);
    // Sliced drawing keeps the corners of the picture at their size when it is stretched to the
    // row.
    back->type = engine::Image::Type::Sliced;
    auto* row = back->gameObject()->AddComponent<ShopPagItemCmp>();
    const engine::Ref<ShopPagItemCmp> ref(row);
    row->propSp = PropSprites<4>();
    // This template is registered under one name for both themes, so it takes no suffix here,
    // unlike the row templates.
    row->Go_ProItem = std::string(ShopComp::kProItemTemplate);
    auto* content = engine::GameObject::Create("Go_Content", back->transform(), true);
    engine::RectTransform* rt = content->rectTransform();
    // The strip runs from -280 to 100 across the row. The price button is centred at 600 / 2 - 110
    // = 190 and 170 wide, so it starts at 105, just beside it.
    rt->anchoredPosition = {-90, -6};
    rt->sizeDelta = {380, kProItemSize.y};
    auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 6;
    // Without forced expansion the entries keep their width and stand 6 apart from the left: two
    // take 96 + 6 + 96 = 198.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = engine::TextAnchor::MiddleLeft;
    row->Go_Content = content->transform();
    // The click handler tests a Ref to the row, so a press does nothing once the row is gone.
    row->Lb_Price = PriceButton(back->transform(), theme, {kPagRowSize.x / 2 - 110, -4}, [ref] {
        if (ShopPagItemCmp* r = ref.get()) r->OnPay();
    });
    return back->gameObject();
}

engine::GameObject* BuildItem(engine::Transform* parent, PanelTheme theme) {
    engine::Image* back =
        PanelTemplates::Picture(parent, ShopComp::kItemTemplate,
                                PanelTemplates::Sprite(theme, "shop_card"), {0, 0}, kItemSize);
    back->type = engine::Image::Type::Sliced;
    auto* row = back->gameObject()->AddComponent<ShopItemCmp>();
    const engine::Ref<ShopItemCmp> ref(row);
    // Item rows need the fifth sprite as well, because they may sell the ad removal.
    row->propSp = PropSprites<5>();
    row->Img_Icon = Icon(back->transform(), {0, 52}, {104, 104});
    PanelTemplates::Label(back->transform(), "Lb_X", "x", 26, {-22, -26}, {40, 36}, kCountInk,
                          engine::TextAnchor::MiddleRight);
    row->Lb_Count = PanelTemplates::Label(back->transform(), "Lb_Count", "", 30, {22, -26},
                                          {48, 36}, kCountInk, engine::TextAnchor::MiddleLeft);
    row->Lb_Price = PriceButton(back->transform(), theme, {0, -84}, [ref] {
        if (ShopItemCmp* r = ref.get()) r->OnPay();
    });
    return back->gameObject();
}

engine::GameObject* Build(engine::Transform* parent, PanelTheme theme) {
    const PanelFrame frame =
        PanelTemplates::Frame(parent, ShopComp::kPanelName, theme, kBodySize, "道具商店");
    auto* panel = frame.root->AddComponent<ShopComp>();
    const engine::Ref<ShopComp> ref(panel);
    const PanelPalette palette = PanelTemplates::Palette(theme);
    engine::Transform* body = frame.body;
    // Positions in the body are measured from its centre, so its upper edge is at 1100 / 2 = 550.
    const float top = kBodySize.y / 2;

    engine::Button* close =
        PanelTemplates::CloseIcon(body, "Btn_Close", theme, {kBodySize.x / 2 - 30, top - 10});
    close->onClick.AddListener([ref] {
        if (ShopComp* p = ref.get()) p->hide(/*isFromClick=*/true);
    });

    engine::Image* strip =
        PanelTemplates::Picture(body, "BalanceBar", PanelTemplates::Sprite(theme, "shop_balance"),
                                {0, top - 118}, {460, 70});
    strip->type = engine::Image::Type::Sliced;
    PanelTemplates::Picture(strip->transform(), "Coin", PanelTemplates::Sprite(theme, "shop_coin"),
                            {-190, 0}, {48, 48});
    // The review bundle speaks of points.
    const std::string caption = theme == PanelTheme::Score
                                    ? CommFun::ConverMinganStrScoreModle("我的%h：")
                                    : CommFun::ConverMinganStr("我的%h余额：");
    PanelTemplates::Label(strip->transform(), "Lb_BalanceTitle", caption, 28, {-50, 0}, {220, 50},
                          palette.ink, engine::TextAnchor::MiddleRight);
    panel->Lb_Balance =
        PanelTemplates::Label(strip->transform(), "Lb_Balance", "0", 34, {130, 0}, {160, 50},
                              palette.accent, engine::TextAnchor::MiddleLeft);

    // The rows scroll inside a clipped view.
    auto* view = engine::GameObject::Create("Scroll", body, true);
    // The centre lies at -550 + 30 + 450 = -70, so the view spans -520 to 380. That leaves 30
    // below it and ends under the balance bar, whose lower edge is at 397.
    view->rectTransform()->anchoredPosition = {0, -top + 30 + kViewSize.y / 2};
    view->rectTransform()->sizeDelta = kViewSize;
    view->AddComponent<engine::RectMask2D>();
    auto* viewImage = view->AddComponent<engine::Image>();
    // The image is fully transparent but gives the view a surface for touches, so a drag that
    // starts between two rows still scrolls.
    viewImage->set_color({1, 1, 1, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    auto* content = engine::GameObject::Create("Content", view->transform(), true);
    PlaceTop(content->rectTransform(), {0, 0}, {kViewSize.x, kViewSize.y});
    scroll->content = content->rectTransform();

    auto* pag = engine::GameObject::Create("Go_PagContent", content->transform(), true);
    auto* items = engine::GameObject::Create("Go_Content", content->transform(), true);
    // Both lists start with no height; layoutRows sets it once the rows are known.
    PlaceTop(pag->rectTransform(), {0, 0}, {kViewSize.x, 0});
    PlaceTop(items->rectTransform(), {0, 0}, {kViewSize.x, 0});
    panel->Go_PagContent = pag->transform();
    panel->Go_Content = items->transform();
    // The rows are made later by name, so the suffix has to be fixed here, where the theme is
    // known, to keep them in the panel's style.
    const std::string suffix(theme == PanelTheme::Score ? PanelTemplates::kScoreSuffix : "");
    panel->Go_PagItem = std::string(ShopComp::kPagItemTemplate) + suffix;
    panel->Go_Item = std::string(ShopComp::kItemTemplate) + suffix;
    return frame.root;
}

}  // namespace

void ShopComp::layoutRows() {
    float height = 0;
    if (engine::Transform* pag = Go_PagContent.get()) {
        for (int i = 0; i < pag->childCount(); ++i)
            PlaceTop(RectOf(pag->GetChild(i)), {0, i * (kPagRowSize.y + kRowGap)}, kPagRowSize);
        // Each row brings its gap with it, the last one too, so the items start one gap below: two
        // packages take 2 * (160 + 14) = 348.
        height = pag->childCount() * (kPagRowSize.y + kRowGap);
        PlaceTop(RectOf(pag), {0, 0}, {kViewSize.x, height});
    }
    if (engine::Transform* items = Go_Content.get()) {
        const int count = items->childCount();
        for (int i = 0; i < count; ++i) {
            const int column = i % kItemColumns;
            const int line = i / kItemColumns;
            PlaceTop(RectOf(items->GetChild(i)),
                     {(column - 1) * (kItemSize.x + kItemGap), line * (kItemSize.y + kItemGap)},
                     kItemSize);
        }
        // Rounds up, so a part-filled line counts in full: 4 items give (4 + 2) / 3 = 2 lines, and
        // no items give 0.
        const int lines = (count + kItemColumns - 1) / kItemColumns;
        const float itemsHeight = lines * (kItemSize.y + kItemGap);
        PlaceTop(RectOf(items), {0, height}, {kViewSize.x, itemsHeight});
        height += itemsHeight;
    }
    // The content is at least as high as the view. Two packages and four items need 348 + 530 =
    // 878 and get 900; a third package makes 1052, and the list scrolls.
    if (engine::Transform* pag = Go_PagContent.get())
        if (engine::Transform* content = pag->parent())
            PlaceTop(RectOf(content), {0, 0}, {kViewSize.x, std::max(height, kViewSize.y)});
}

void ShopComp::RegisterTemplate() {
    PanelTemplates::Register(kPanelName, Build);
    PanelTemplates::Register(kPagItemTemplate, [](engine::Transform* parent, PanelTheme theme) {
        return BuildPagItem(parent, theme);
    });
    PanelTemplates::Register(kItemTemplate, [](engine::Transform* parent, PanelTheme theme) {
        return BuildItem(parent, theme);
    });
    const std::string proItem(kProItemTemplate);
    // This entry goes straight into the engine's registry, and the test keeps a repeated call from
    // registering it again.
    if (!engine::Templates::Has(proItem))
        engine::Templates::Register(proItem,
                                    [](engine::Transform* parent) { return BuildProItem(parent); });
}

}  // namespace vantrel
