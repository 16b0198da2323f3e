/*
 * Keeps the one promoted download as a flag plus the game's JSON in RuntimeData, and shows the
 * start or the loading button by that flag. StartGame refuses a tap while the flag is set,
 * MarkDownloading and ClearDownloading change flag and game together, and Downloading reads the
 * game back. Nothing here watches the flag except the spinner at the end of a turn, so a view has
 * to call updateBtns after each change.
 */
#include "sdk/panels/PushGameButtons.h"

#include <any>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/Numbers.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PushGameMgr.h"

namespace vantrel {

std::optional<PushGameItem> PushGameButtons::Downloading() {
    if (!RuntimeData::IsDownloadingApp || !RuntimeData::DownLoadData) return std::nullopt;
    return PushGameItem::FromJson(*RuntimeData::DownLoadData);
}

// Missing fields compare as equal, so two games without an AppId can still match by package and
// name.
bool PushGameButtons::SameGame(const PushGameItem& a, const PushGameItem& b) {
    return a.AppId == b.AppId && a.AndroidPackage == b.AndroidPackage && a.Name == b.Name;
}

// The message must hold a std::string in p1: "45.5" gives 45.5, and the failure value "-1" passes
// through as a number. A game without a package matches only when the current download package is
// empty too.
std::optional<double> PushGameButtons::ProgressFor(const EventParam* p,
                                                   const std::optional<PushGameItem>& game) {
    if (!game || !p) return std::nullopt;
    const std::string* text = std::any_cast<std::string>(&p->p1);
    double value = 0;
    if (!text || !engine::TryParseDouble(*text, value)) return std::nullopt;
    if (JniBridge::getCurrentDownloadPac() != game->AndroidPackage.value_or(""))
        return std::nullopt;
    return value;
}

void PushGameButtons::MarkDownloading(const PushGameItem& game) {
    RuntimeData::IsDownloadingApp = true;
    RuntimeData::DownLoadData = game.ToJson();
}

void PushGameButtons::ClearDownloading() {
    RuntimeData::IsDownloadingApp = false;
    RuntimeData::DownLoadData.reset();
}

void PushGameButtons::StartGame(const std::optional<PushGameItem>& game, int showType) {
    if (!game || RuntimeData::IsDownloadingApp) return;
    CommFun::PlaySound(Sound::BUTTON_CLICK);
    // Looked up before the jump, so the report tells an opening from a download: an app that is
    // not installed is sent as isDownload true.
    const bool installed = JniBridge::checkInstalled(game->AndroidPackage.value_or(""));
    if (auto* r = VantrelSDK::Report())
        r->SubmitPushGame(1, showType, game->AppId.value_or(""), /*isDownload=*/!installed);
    PushGameMgr::ins().JumpToShowApp(*game);
}

void PushGameButtons::setProgressText(double progress) {
    if (downLoadText) downLoadText->set_text(engine::FormatDouble(progress) + "%");
}

void PushGameButtons::updateBtns(engine::Component* owner) {
    const bool downloading = RuntimeData::IsDownloadingApp;
    if (BtnStart) BtnStart->SetActive(!downloading);
    if (BtnLoading) BtnLoading->SetActive(downloading);
    // The views call this repeatedly during a download; _isRotaing keeps a later call from
    // starting a second tween on the same spinner.
    if (!downloading || _isRotaing || !BtnLoadingZhuanzi) return;
    _isRotaing = true;
    engine::Transform* spinner = BtnLoadingZhuanzi.get();
    spinner->set_localEulerAngles({0, 0, 0});
    // One turn at a time: after the download the turn under way ends and the spinner rests.
    _rotaTween = engine::Tweens::DOLocalRotate(spinner, {0, 0, -360}, kSpinSeconds,
                                               engine::RotateMode::FastBeyond360)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1)
                     .SetLink(owner)
                     .OnStepComplete([this, spinner = engine::Ref<engine::Transform>(spinner)] {
                         // Tested at the end of each turn, so a download that starts before the
                         // turn is over simply keeps the spinner going.
                         if (RuntimeData::IsDownloadingApp) return;
                         _isRotaing = false;
                         _rotaTween.Kill();
                         _rotaTween = {};
                         if (spinner) spinner->set_localEulerAngles({0, 0, 0});
                     });
}

}  // namespace vantrel
