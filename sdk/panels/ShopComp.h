#pragma once
// The shop ("ShopPanel"): game boosters sold for red-envelope balance, one row per catalogue
// entry of the remote keys "shopcfg" (items: type, count, price in fen) and "shopPag"
// (packages: type and count pairs, then the price). The price leaves the balance through the
// SDK root's balance hooks and the boosters go to the game as DZP_REWARDS_TO_GAME.
//
// An entry is sold only when it is well formed: a whole positive price, whole positive counts,
// known prop types and, in a package, every type with its count. Any other entry gets no row
// and a log line, so a purchase always takes money and never adds any.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "sdk/panels/Panel.h"

namespace engine {
class RawImage;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

// What one catalogue entry sells.
struct ShopOffer {
    struct Grant {
        int type = 0;
        int count = 0;
    };
    std::vector<Grant> grants;
    int price = 0;  // fen, above 0
    bool removeAd = false;

    // The entry's fields as sold, or none (with the reason in `why`).
    static std::optional<ShopOffer> Item(const std::vector<std::string>& fields, std::string* why);
    static std::optional<ShopOffer> Package(const std::vector<std::string>& fields,
                                            std::string* why);
};

// One booster kind (or the ad removal) for a price.
class ShopItemCmp : public engine::Component {
  public:
    static constexpr std::string_view kRemoveAdType = "100";

    engine::Ref<engine::RawImage> Img_Icon;
    engine::Ref<engine::Text> Lb_Price;
    engine::Ref<engine::Text> Lb_Count;
    // Types "10", "11", "12", "13", "100".
    std::array<engine::SpritePtr, 5> propSp;

    // Fills the row; none does nothing.
    void Init(const std::optional<std::vector<std::string>>& cfg);
    // The buy button: the purchase question, then the purchase.
    void OnPay();
    engine::SpritePtr _getSpByPropType(std::optional<std::string_view> type) const;
    // Ad removal takes the price and changes nothing else.
    void RemoveAd() {}

    const std::vector<std::string>& config() const { return _config; }

  private:
    std::vector<std::string> _config;
};

// A package of several booster kinds for one price.
class ShopPagItemCmp : public engine::Component {
  public:
    // Template of one booster entry: children "Icon" (raw image) and "Count" (label).
    std::string Go_ProItem;
    engine::Ref<engine::Transform> Go_Content;
    engine::Ref<engine::Text> Lb_Price;
    // Types "10" to "13".
    std::array<engine::SpritePtr, 4> propSp;

    void Init(const std::optional<std::vector<std::string>>& cfg);
    void OnPay();
    engine::SpritePtr _getSpByPropType(std::optional<std::string_view> type) const;

    const std::vector<std::string>& config() const { return _config; }

  private:
    std::vector<std::string> _config;
};

class ShopComp : public Panel {
  public:
    static constexpr std::string_view kPanelName = "ShopPanel";
    static constexpr float kToastSeconds = 1.f;
    // Engine templates of the rows and of a package's booster entry.
    static constexpr std::string_view kItemTemplate = "ShopItem";
    static constexpr std::string_view kPagItemTemplate = "ShopPagItem";
    static constexpr std::string_view kProItemTemplate = "ShopProItem";

    engine::Ref<engine::Text> Lb_Balance;
    // Row templates (engine template names) and the parents of the rows.
    std::string Go_PagItem;
    std::string Go_Item;
    engine::Ref<engine::Transform> Go_PagContent;
    engine::Ref<engine::Transform> Go_Content;

    void onInit() override;
    void onShow() override;
    void onHide() override {}
    bool ShowAnimation(Callback) override { return false; }

    void updateBalance(const EventParam* p);
    [[nodiscard]] bool IsInit() const { return _isInit; }

    void Start() override;
    void OnDestroy() override;

    // The template in both bundles, with the row templates.
    static void RegisterTemplate();

  private:
    void buildRows();
    // Sizes the scrolled content to the rows.
    void layoutRows();

    std::optional<std::vector<std::vector<std::string>>> _pagCfg;
    std::optional<std::vector<std::vector<std::string>>> _cfg;
    bool _isInit = false;
    bool _started = false;
};

}  // namespace vantrel
