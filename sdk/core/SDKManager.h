#pragma once
// The game's way into the services SDK: SDKManager, static operations (start, rewarded video,
// level hooks, reward envelopes, feature panels, toasts, logins, sharing, balance), and
// SDKData, the one component that answers the switches and small state the screens need.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Singleton.h"
#include "framework/TimeState.h"

namespace vantrel {

// Feature icon kinds asked for by the game's icon and title components.
enum class EIConType {
    None = 0,
    Miaosha = 1,
    Manghe = 2,
    Doudong = 3,
    Piaofu = 4,
    Jieti = 5,
    Qiandao = 6,
    Shoutu = 7,
    Guoguan = 8,
    XingfuZP = 9,
    ZhengdianSha = 10,
};

class SDKManager {
  public:
    using Callback = std::function<void()>;
    using BoolCallback = std::function<void(bool)>;

    SDKManager() = delete;

    // Base address of the image server of the feature icons.
    static constexpr std::string_view kImageHost = "https://img.morbinax.com/";

    // Starts the SDK with the app's version; `cb` runs once when the start completes.
    static void init(Callback cb);
    // With cash off or in review mode `cb(true)` before returning, no ad.
    static void ShowRewardVideo(int id, int from, BoolCallback cb);
    static void LevelUp(int lv);
    static void LevelReward(Callback onShow, Callback onHide, int from);
    static void OpenRewardRedBag(Callback onShow, Callback onHide);
    static void OpenSignView();
    static void OpenRouletteView();
    static void OpenHourlyKillView();
    static void OpenApprenticeView();
    static void OpenGuogKillView();
    static void JumpToUpdateView();
    static void OpenAgeTipView();
    static void Toast(std::string_view str);
    // `cb` gets true once logged in, false on failure, cancel or without the login client.
    // Each call keeps its own answer, also while another login is pending.
    static void AppleLogin(BoolCallback cb);
    static void WxLogin(BoolCallback cb);
    // Copies the invitation address, toasts, and opens the messaging app 1 s later; `cb` is
    // never called.
    static void WxShareFrind(BoolCallback cb);
    static void SubmitEvent(std::string_view eventId, int value);
    static std::optional<std::string> GetTextByType(EIConType type);
    static std::optional<std::string> GetUrlByType(EIConType type);
    // Balance in fen.
    static int GetBalance();
    // `value` whole points of 100 fen; false (nothing changed) when the balance would go
    // below 0.
    static bool UpdateBalance(int value);
};

class SDKData : public Singleton<SDKData> {
  public:
    void Awake() override;

    bool IsOpenRedBag() const;
    bool IsOpenFission() const;
    bool isScoreModel() const;
    bool IsHideVideoIcon() const;
    std::string Chanel() const;
    // Cash on and the cool-down over: restarts the cool-down and answers true.
    bool IsShowFlyRedBag();
    float FlyRedBagCD() const;
    float FlyRedBagMoveWaitTime() const;
    bool IsNeedLogin() const;
    std::optional<std::vector<std::string>> LoginOpt() const;
    float FreeStepLevel() const;
    bool IsShowSign() const;
    bool IsShowZhuanPan() const;
    bool IsShowMiaoSha() const;
    bool IsShowShouTu() const;
    bool IsShowQiangTi() const;
    bool IsShowMiaoShaTips() const;

    TimeState m_coolTime;
};

}  // namespace vantrel
