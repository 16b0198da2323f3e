// SDKManager and SDKData: the game-side facade over the SDK root and its modules.
#include "sdk/core/SDKManager.h"

#include <cstdint>
#include <limits>

#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Device.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/Vivo.h"
#include "sdk/core/vp_Timer.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// Looked up again on each call and may be null, so every caller in this file tests the pointer
// before using it.
const ConfigData* Config() {
    return VantrelSDK::Config();
}

// False without a configuration as well, so a missing configuration counts as cash off.
bool CashOn() {
    return Config() && Config()->IsOpenRedBag();
}

// A missing configuration counts as not in review mode; callers that need a loaded configuration
// have to test for that separately.
bool ReviewOn() {
    return Config() && Config()->isScoreModel();
}

// Shared by both logins, which differ only in `isApple`. An empty `cb` is accepted on both paths.
void Login(SDKManager::BoolCallback cb, bool isApple) {
    // Without the login client the caller would never hear back.
    if (!engine::FindObjectOfType<engine::ShareLoginClient>()) {
        CommFun::LogErr("login: no messaging-platform client");
        if (cb) cb(false);
        return;
    }
    // `cb` moves into the completion handler, so each request owns its own callback. The move
    // comes after the early return above, which still needs `cb`.
    Vivo::GetUserInfo(
        [cb = std::move(cb)](int state, const Vivo::Table&) {
            // Any state other than kSuccess is reported as false; the caller cannot tell a cancel
            // from an error.
            if (cb) cb(state == engine::ShareLoginClient::kSuccess);
        },
        isApple);
}

}  // namespace

void SDKManager::init(Callback cb) {
    VantrelSDK::init(engine::Device::AppVersion(), std::move(cb));
}

void SDKManager::ShowRewardVideo(int id, int from, BoolCallback cb) {
    // CashOn() is also false without a configuration, so a call made before one exists gets
    // `cb(true)` at once, just as with cash switched off.
    if (!CashOn() || ReviewOn()) {
        if (cb) cb(true);
        return;
    }
    if (VantrelSDK::services().showRewardVideo) {
        // From here the service owns `cb` and has to answer it. The false branch below runs only
        // when no service is set, so `cb` is never used after the move.
        VantrelSDK::services().showRewardVideo(id, from, std::move(cb));
    } else if (cb) {
        cb(false);
    }
}

void SDKManager::LevelUp(int lv) {
    VantrelSDK::LevelUp(lv);
}

void SDKManager::LevelReward(Callback onShow, Callback onHide, int from) {
    VantrelSDK::LevelReward(std::move(onShow), std::move(onHide), from);
}

void SDKManager::OpenRewardRedBag(Callback onShow, Callback onHide) {
    VantrelSDK::OpenRewardRedBag(std::move(onShow), std::move(onHide));
}

void SDKManager::OpenSignView() {
    VantrelSDK::OpenSignView(false);
}
void SDKManager::OpenRouletteView() {
    VantrelSDK::OpenRouletteView(1, nullptr, nullptr);
}
void SDKManager::OpenHourlyKillView() {
    VantrelSDK::OpenHourlyKillView();
}
void SDKManager::OpenApprenticeView() {
    VantrelSDK::OpenApprenticeView();
}
void SDKManager::OpenGuogKillView() {
    VantrelSDK::OpenGuogKillView();
}
void SDKManager::JumpToUpdateView() {
    VantrelSDK::JumpToUpdateView();
}
void SDKManager::OpenAgeTipView() {
    VantrelSDK::OpenAgeTipView();
}

void SDKManager::Toast(std::string_view str) {
    UIMgr::ShowToastTip(str, std::nullopt, 1);
}

void SDKManager::AppleLogin(BoolCallback cb) {
    Login(std::move(cb), true);
}

void SDKManager::WxLogin(BoolCallback cb) {
    Login(std::move(cb), false);
}

void SDKManager::WxShareFrind(BoolCallback /*cb*/) {
    // The clipboard is filled before the timer starts, so the address is ready to paste when the
    // other app opens.
    engine::Clipboard::Set(CommFun::InvitationUrl());
    UIMgr::ShowToastTip(Language::G_COPY_URL_SUCCESS() + ",去分享吧!", std::nullopt, 1);
    vp_Timer::In(1.f, vp_Timer::Callback([] { CommFun::JumpToOtherApp(); }));
}

void SDKManager::SubmitEvent(std::string_view eventId, int value) {
    // Without a Report object the event is dropped silently. `value` travels under the fixed
    // parameter name "LV".
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(eventId, "LV", value);
}

// Titles exist for five kinds. Shoutu is the one kind that has both a title here and an image in
// GetUrlByType; the others have one or the other, and None has neither.
std::optional<std::string> SDKManager::GetTextByType(EIConType type) {
    switch (type) {
        case EIConType::Qiandao:
            return Language::G_TITLE_3();
        case EIConType::Shoutu:
            return Language::G_TITLE_0();
        case EIConType::Guoguan:
            return Language::G_TITLE_2();
        case EIConType::XingfuZP:
            return Language::G_XINGFUZP();
        case EIConType::ZhengdianSha:
            return Language::G_ZHENGDIANSHA();
        default:
            return std::nullopt;
    }
}

// A kind without an image gives nullopt instead of the bare host, so callers can test for it. A
// new kind needs its own case here.
std::optional<std::string> SDKManager::GetUrlByType(EIConType type) {
    std::string_view file;
    switch (type) {
        case EIConType::Miaosha:
            file = "UI_zhengdianmiaosha.png";
            break;
        case EIConType::Manghe:
            file = "manghe.png";
            break;
        case EIConType::Doudong:
            file = "fenzhonghongbao.png";
            break;
        case EIConType::Piaofu:
            file = "piaofuhongbao.png";
            break;
        case EIConType::Jieti:
            file = "img/748c04e1-b6b2-4045-b363-76e4177c7e5c.png";
            break;
        case EIConType::Shoutu:
            file = "red_bag11111.png";
            break;
        default:
            return std::nullopt;
    }
    // kImageHost already ends in a slash, so the file names must not begin with one; Manghe gives
    // the host followed directly by "manghe.png".
    return std::string(kImageHost) + std::string(file);
}

// A connected balance service takes precedence over the stored number, which is read only when no
// service is set and counts as 0 when absent.
int SDKManager::GetBalance() {
    if (VantrelSDK::services().redBagBalance) return VantrelSDK::services().redBagBalance();
    return Storage::getInt(LOCALKEY::RED_BALANCE, 0);
}

// Negative values are debits. With 250 fen, -2 becomes -200 and passes, leaving 50, while -3
// becomes -300 and is refused because the result would be -50.
bool SDKManager::UpdateBalance(int value) {
    // 64-bit: a large yuan value must not wrap into a small credit.
    const std::int64_t amount = static_cast<std::int64_t>(value) * 100;
    // The service takes an int, so the product must fit one: 21474836 gives 2147483600 and passes,
    // 21474837 gives 2147483700 and is refused. In 32 bits, 42949673 would wrap to a credit of 4
    // fen.
    if (amount < std::numeric_limits<int>::min() || amount > std::numeric_limits<int>::max())
        return false;
    // This check must stay ahead of the service call, so that a refused debit leaves the balance
    // untouched.
    if (GetBalance() + amount < 0) return false;
    if (VantrelSDK::services().redBagAddBalance)
        VantrelSDK::services().redBagAddBalance(static_cast<int>(amount));
    return true;
}

// ---------------------------------------------------------------- SDKData

void SDKData::Awake() {
    Singleton<SDKData>::Awake();
    // Keeps the object across scene loads, and with it the cool-down held in m_coolTime.
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

bool SDKData::IsOpenRedBag() const {
    return CashOn();
}
bool SDKData::IsOpenFission() const {
    return Config() && Config()->IsOpenFission();
}
bool SDKData::isScoreModel() const {
    return ReviewOn();
}
bool SDKData::IsHideVideoIcon() const {
    return Config() && Config()->IsHideVideoIcon();
}
std::string SDKData::Chanel() const {
    return VaAppConfig::Ins().Channel;
}

// A true answer uses up the turn, so ask once per envelope: a second call right after it meets the
// restarted cool-down. The cash test comes first, so a refusal there leaves the timer alone.
bool SDKData::IsShowFlyRedBag() {
    if (!IsOpenRedBag()) return false;
    if (!m_coolTime.IsCan()) return false;
    m_coolTime.SetTime(FlyRedBagCD());
    return true;
}

// Gives 0 without a configuration. IsShowFlyRedBag never gets that far in this case, because its
// cash test has already failed.
float SDKData::FlyRedBagCD() const {
    return Config() ? static_cast<float>(Config()->CreateFlyRedbagTime()) : 0.f;
}
float SDKData::FlyRedBagMoveWaitTime() const {
    return Config() ? static_cast<float>(Config()->FlyRedBagMoveTime()) : 0.f;
}
// Judged by the stored user id alone: an empty vivoID means not logged in.
bool SDKData::IsNeedLogin() const {
    return UserInfo::ins().vivoID.empty();
}
// Without a configuration the answer is nullopt, which callers must keep apart from an empty list.
std::optional<std::vector<std::string>> SDKData::LoginOpt() const {
    return Config() ? Config()->LoginBtnOpt() : std::nullopt;
}
float SDKData::FreeStepLevel() const {
    return Config() ? static_cast<float>(Config()->FreeStepMinLv()) : 0.f;
}
bool SDKData::IsShowSign() const {
    return Config() && Config()->IsOpenQD();
}
bool SDKData::IsShowZhuanPan() const {
    return Config() && Config()->IsOpenDZP();
}
bool SDKData::IsShowMiaoSha() const {
    return Config() && Config()->IsOpenMS();
}
bool SDKData::IsShowShouTu() const {
    return Config() && Config()->IsOpenST();
}
bool SDKData::IsShowQiangTi() const {
    return Config() && Config()->IsOpenGG();
}
bool SDKData::IsShowMiaoShaTips() const {
    // An unset flag reads as false, so the tips show until IS_HOURLY_TX is set in the day storage.
    // Asking does not set it.
    return !StorageMgr::RingStorage::day().getValue<bool>(LOCALKEY::IS_HOURLY_TX, false);
}

}  // namespace vantrel
