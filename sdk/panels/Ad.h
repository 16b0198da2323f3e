#pragma once
// The SDK's ad facade: picks the network that serves the app, starts it once, and is the one
// way every feature plays a rewarded video (ShowRewardVideo). Install() connects it to the
// SDK root's seams at start-up.
#include <functional>
#include <memory>
#include <string>

#include "sdk/panels/Banner.h"
#include "sdk/panels/NativeAd.h"
#include "sdk/panels/RewardVideo.h"
#include "sdk/panels/Splash.h"

namespace vantrel {

class Ad {
  public:
    using BoolCallback = std::function<void(bool)>;

    static Ad& ins();
    // Fills the SDK root's ad seams (start, preload, attribution, rewarded video) and the
    // gates' position id.
    static void Install();
    // A fresh facade and pool (tests).
    static void _reset();

    // The network serving the app (an ADType value), read anew at every call.
    static int Type();

    void Init();
    void InitDANGY();
    // Starts the mediation network's attribution once; key node 1 goes up kKeyNode1Delay
    // seconds later.
    void InitGMGY();
    static constexpr float kKeyNode1Delay = 1.f;
    void preLoadAds();
    [[nodiscard]] bool IsRewardVideoReady();
    // `cb` is answered as RewardVideo::show promises; the show itself runs at a later pump
    // of the direct network client's queue, never inside this call.
    void ShowRewardVideo(const std::string& id, int from, BoolCallback cb);

    RewardVideo& rewardVideo() { return *RewardVideo_; }
    vantrel::Splash& splash() { return *Splash_; }
    vantrel::NativeAd& nativeAd() { return *NativeAd_; }
    vantrel::Banner& banner() { return *Banner_; }
    bool IsInit() const { return _isInit; }
    const std::string& CurrentAdId() const { return CurrentADID; }
    // The attribution service's app id and its secret (never logged).
    const std::string& CurrentAdGy() const { return CurrentADGY; }
    const std::string& CurrentAdGys() const { return CurrentADGYS; }

  private:
    std::shared_ptr<RewardVideo> RewardVideo_ = std::make_shared<RewardVideo>();
    std::shared_ptr<vantrel::Splash> Splash_ = std::make_shared<vantrel::Splash>();
    std::shared_ptr<vantrel::NativeAd> NativeAd_ = std::make_shared<vantrel::NativeAd>();
    std::shared_ptr<vantrel::Banner> Banner_ = std::make_shared<vantrel::Banner>();
    bool _isInit = false;
    bool _isInitDANGY = false;
    bool _isInitGMGY = false;
    std::string CurrentADID;
    std::string CurrentADGY;
    std::string CurrentADGYS;
    // Ties delayed steps to this facade: a reset drops them.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
};

}  // namespace vantrel
