/*
 * Fills a label and a raw image from lookups by feature kind, leaving the template's content in
 * place when a lookup yields nothing. The picture is tried at Start and again on INIT_OVER,
 * because the configuration may not be there at the first try.
 */
#include "sdk/panels/TitleCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

void TitleCtrl::setText() {
    const std::optional<std::string> text = SDKManager::GetTextByType(TextType);
    if (!text || text->empty()) return;
    CommFun::SetLabel(engine::Ref<engine::Text>(GetComponent<engine::Text>()), *text);
}

IconCtrl::IconCtrl() = default;
IconCtrl::~IconCtrl() = default;

void IconCtrl::Awake() {
    loader_ = std::make_unique<AsyncDownload>(engine::Ref<engine::Component>(this));
    EventMgr::ins().register_(EVENT_KEY::INIT_OVER, EventHandler::Bind(this, &IconCtrl::onInit),
                              this);
}

void IconCtrl::OnDestroy() {
    // Names the same event, handler and owner as Awake did, so that the registration made there is
    // the one removed.
    EventMgr::ins().unRegister(EVENT_KEY::INIT_OVER, EventHandler::Bind(this, &IconCtrl::onInit),
                               this);
}

void IconCtrl::onInit(const EventParam* /*p*/) {
    setIcon();
}

void IconCtrl::setIcon() {
    const ConfigData* config = VantrelSDK::Config();
    if (!config || !config->IsOpenRedBag()) return;
    const std::optional<std::string> url = SDKManager::GetUrlByType(IconType);
    if (!url || url->empty()) return;
    auto* image = GetComponent<engine::RawImage>();
    // The texture test lets Start and INIT_OVER both call this without replacing a picture already
    // set.
    if (!image || image->texture || !loader_) return;
    loader_->SetAsyncImage(*url, engine::Ref<engine::RawImage>(image));
}

}  // namespace vantrel
