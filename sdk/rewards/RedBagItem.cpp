/*
 * Fills one tier row from its configuration columns and switches it between two looks, the open
 * one with icon and amount and the withdrawn one. init() does the full set-up and can run again on
 * the same row, while updateView() only hides the surprise row or turns a row to the withdrawn
 * look. Returning to the open look therefore takes another init().
 */
#include "sdk/rewards/RedBagItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/RingStorage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

std::string Field(const std::vector<std::string>& cfg, std::size_t i) {
    return i < cfg.size() ? cfg[i] : std::string();
}

// Until the server's step data has arrived, each tier counts as unpaid.
bool Paid(const std::string& dataIndex) {
    const auto& steps = VantrelSDK::StepData;
    return steps && steps->stepMap.contains(dataIndex);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

template <class T>
void Show(const engine::Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void RedBagItem::init(const std::vector<std::string>& cfg) {
    _cfg = cfg;
    _index = CommFun::Str2Int(Field(cfg, 0));
    _dataIndex = Field(cfg, 11);
    _amount = CommFun::Str2Int(Field(cfg, 1));
    _amountDisplay = Field(cfg, 7);
    Show(GO_Sp, _index == 0);

    // Index 0, the surprise row, is made visible again and skips the paid check; updateView()
    // settles its state afterwards.
    if (_index == 0) {
        gameObject()->SetActive(true);
    } else if (Paid(_dataIndex)) {
        _showYTView();
        return;
    }

    IsYT = false;
    if (!_amountDisplay.empty()) {
        CommFun::SetLabel(Lb_Amount, _amountDisplay);
    } else {
        CommFun::SetLabel(Lb_Amount, Language::G_TX_BALANCE_ITEM_TIPS(),
                          std::optional<std::string_view>(CommFun::YuanF2Text(_amount)));
    }
    // 9999 still takes the small art at index 0, 10000 the large art at index 1.
    const int art = _amount > kLargeAmount ? 1 : 0;
    if (Img_Icon) {
        Img_Icon->sprite = Tex_Icons[art];
        Img_Icon->SetNativeSize();
    }
    if (Img_Select) {
        Img_Select->sprite = Tex_Selects[art];
        Img_Select->SetNativeSize();
        // The large envelope's glow sits behind it, the small one's frame in front.
        if (Img_Icon) {
            const int iconAt = Img_Icon->transform()->GetSiblingIndex();
            Img_Select->transform()->SetSiblingIndex(art == 1 ? iconAt : iconAt + 1);
        }
    }
    // Needed on a reused row, which may still show the withdrawn labels.
    for (const auto& go : Lb_YT) Show(go, false);
    Show(Img_Select, false);
    Show(Img_Icon, true);
    Show(Lb_Amount, true);
}

void RedBagItem::_showYTView() {
    IsYT = true;
    Show(Img_Select, false);
    Show(Img_Icon, false);
    Show(Lb_Amount, false);
    CommFun::SetLabel(Lb_YTAmount, Language::G_TX_BALANCE_YT_TIPS(),
                      std::optional<std::string_view>(CommFun::YuanF2Text(_amount)));
    for (const auto& go : Lb_YT) Show(go, true);
}

void RedBagItem::updateView() {
    if (_index == 0 && RuntimeData::IsSurpriseRedBagTimeOut()) {
        gameObject()->SetActive(false);
        return;
    }
    if (Paid(_dataIndex) ||
        StorageMgr::RingStorage::day().getBool(LOCALKEY::RED_TX_DAYLY_SP, false))
        _showYTView();
}

void RedBagItem::Destroy() {
    // Qualified because this method hides the engine's function of that name. The whole row object
    // goes, not just this component.
    engine::Object::Destroy(gameObject());
}

}  // namespace vantrel
