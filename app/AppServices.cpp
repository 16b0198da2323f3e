#include "app/AppServices.h"

#include "app/AppOptions.h"
#include "engine/core/GameObject.h"
#include "engine/vendors/ShareLoginClient.h"
#include "engine/vendors/StandInVideoOverlay.h"
#include "sdk/core/PlatformServices.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PushGameMgr.h"
#include "sdk/panels/VerifiedClient.h"
#include "sdk/rewards/EventPanels.h"
#include "sdk/rewards/LadderPanels.h"
#include "sdk/rewards/RedBag.h"
#include "sdk/rewards/ReferralPanels.h"
#include "sdk/rewards/RewardClients.h"
#include "sdk/rewards/RewardPopups.h"

void InstallAppServices() {
    vantrel::PanelMgr::Install();
    vantrel::RegisterEventPanels();
    vantrel::LadderPanels::Register();
    vantrel::VerifiedClient::Install();
    vantrel::RedBag::Install();
    vantrel::RewardClients::Install();
    vantrel::RewardPopups::Install();
    vantrel::Ad::Install();
    vantrel::PushGameMgr::ins().Init();
    vantrel::PlatformServices::Install();
    engine::StandInVideoOverlay::Install();
    {
        // The messaging platform's login and share run on its stand-in here.
        engine::GameObject* shareLogin = engine::GameObject::Create("ShareLoginClient");
        // The object is created before the first scene is loaded, so it has to be marked to
        // outlive the scene changes that follow.
        engine::GameObject::DontDestroyOnLoad(shareLogin);
        shareLogin->AddComponent<engine::ShareLoginClient>();
    }
    vantrel::RegisterReferralPanels();
    // main loads its scenes by name, so they must be registered before this function returns.
    RegisterAppScenes();
}
