/*
 * Compile-time string constants, with no state or functions, that let callers and the panel
 * manager agree on one spelling. PanelMgr::open takes such a value through several lookups: as the
 * bundle entry (the value plus ".json"), as the name given to the instantiated object under the
 * SDK root, and as the key of the cache and the open set. Changing a value therefore also needs
 * the matching bundle entry.
 */
#pragma once
// Template names of the SDK's panels (the name in the UI bundle and the key of the panel
// cache), and the HUD button names that CommFun::IsCanShow is asked about.
#include <string_view>

namespace vantrel {

struct PanelDefined {
    static constexpr std::string_view RoulettePanel = "RoulettePanel";
    static constexpr std::string_view AgeTipPanel = "AgeTipPanel";
    static constexpr std::string_view ApprenticePanel = "ApprenticePanel";
    static constexpr std::string_view SignInPanel = "SignInPanel";
    // The value, not the identifier, is what gets looked up: this one resolves through the entry
    // "GuogKillPanel.json".
    static constexpr std::string_view GuogKill = "GuogKillPanel";
    static constexpr std::string_view GuogKillEnter = "GuogKillEnterPanel";
    static constexpr std::string_view GuogKillTxPanel = "GuogKillTxPanel";
    static constexpr std::string_view RedBagBalancePanel = "RedBagBalancePanel";
    static constexpr std::string_view RedBagBalanceNewPanel = "RedBagBalanceNewPanel";
    static constexpr std::string_view CloseRedBagPanel = "CloseRedBagPanel";
    static constexpr std::string_view RewardRedBagPanel = "RewardRedBagPanel";
    static constexpr std::string_view HourlyKillPanel = "HourlyKillPanel";
    static constexpr std::string_view HourlyKillEnterPanel = "HourlyKillEnterPanel";
    static constexpr std::string_view SurpriseBox = "SurpriseBoxPanel";
    static constexpr std::string_view TxOK = "TxOKPanel";
    static constexpr std::string_view PromptPanel = "PromptPanel";
    static constexpr std::string_view StepHelpPanel = "StepHelpPanel";
    static constexpr std::string_view ScanCodePanel = "ScanCodePanel";
    static constexpr std::string_view ApprenticeTxPanel = "ApprenticeTxPanel";
    // This name, MulRedBagAni and ReceivePropAni are also passed by PanelMgr::dressRoot straight
    // to engine::Templates, without the bundle, to create fixed children of the root.
    static constexpr std::string_view ToastTip = "ToastTip";
    static constexpr std::string_view MulRedBagAni = "MulRedBagAni";
    static constexpr std::string_view ReceivePropAni = "ReceivePropAni";
    static constexpr std::string_view StepCountPanel = "StepCountPanel";
    static constexpr std::string_view WxTipPanel = "WxTipPanel";
    static constexpr std::string_view VerifiedPanel = "VerifiedPanel";
    static constexpr std::string_view GMPanel = "GMPanel";
    static constexpr std::string_view ShopPanel = "ShopPanel";
    static constexpr std::string_view PushInternal = "PushInternal";
    static constexpr std::string_view NotifyPanel = "NotifyPanel";
    static constexpr std::string_view CQGPanel = "CQGPanel";
    static constexpr std::string_view YSPanel = "YSPanel";
};

// A separate set of names: PanelMgr.cpp opens and caches nothing under them.
struct BtnDefined {
    static constexpr std::string_view JitterBtn = "JitterBtn";
    static constexpr std::string_view SurpriseBtn = "SurpriseBtn";
    static constexpr std::string_view HelpBtn = "HelpBtn";
    static constexpr std::string_view RedBagBtn = "RedBagBtn";
    static constexpr std::string_view CQGBtn = "CQGBtn";
};

}  // namespace vantrel
