/*
 * Reads the promoted games out of the configuration and puts their pictures into images. Games
 * parses the list anew on each call and After searches that fresh list, so callers hold copies
 * that a later configuration does not change. Draw takes its game from the weighted draw in
 * RuntimeData instead.
 */
#include "sdk/panels/PushGameList.h"

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PushGameButtons.h"

namespace vantrel {

namespace {

// The configuration whose pictures were already requested; it is only compared by address, never
// read through.
const ConfigData* precachedFor = nullptr;

// Texture and uvRect are set together because a sprite can be just a part of its texture. An
// unknown name leaves the image as it was.
void ShowSprite(engine::RawImage& image, std::string_view name) {
    engine::SpritePtr sprite = engine::Sprites::Find("vantrel/common/" + std::string(name));
    if (!sprite) return;
    image.texture = sprite->texture;
    image.uvRect = sprite->uvRect();
}

}  // namespace

std::vector<PushGameItem> PushGameList::Games() {
    const ConfigData* config = VantrelSDK::Config();
    const auto elements = config ? config->PushGames() : std::nullopt;
    std::vector<PushGameItem> games;
    if (!elements) return games;
    for (const auto& e : *elements) games.push_back(PushGameItem::FromJson(e));
    // A configuration without a list has returned above and is not marked, so its pictures are
    // still requested once a list is there.
    if (precachedFor != config) {
        precachedFor = config;
        for (const PushGameItem& g : games) {
            if (g.BannerPic && !g.BannerPic->empty()) ShowWebImage(*g.BannerPic, nullptr);
            if (g.InternalIcon && !g.InternalIcon->empty()) ShowWebImage(*g.InternalIcon, nullptr);
        }
    }
    return games;
}

std::optional<PushGameItem> PushGameList::Draw() {
    const auto drawn = RuntimeData::GetPushDataFromWeight();
    if (!drawn) return std::nullopt;
    return PushGameItem::FromJson(*drawn);
}

std::optional<PushGameItem> PushGameList::After(const PushGameItem& game) {
    const std::vector<PushGameItem> games = Games();
    if (games.empty()) return std::nullopt;
    for (size_t i = 0; i < games.size(); ++i) {
        // The remainder wraps the end around: in a list of three, index 2 leads to (2 + 1) % 3 =
        // 0. A list of one game returns that same game.
        if (PushGameButtons::SameGame(games[i], game)) return games[(i + 1) % games.size()];
    }
    return games.front();
}

void PushGameList::ShowDefaultBanner(engine::RawImage& image) {
    ShowSprite(image, "push_banner_default");
}

void PushGameList::ShowDefaultIcon(engine::RawImage& image) {
    ShowSprite(image, "push_icon_default");
}

void PushGameList::ShowWebImage(std::string_view url, engine::RawImage* image) {
    AsyncDownload* loader = VantrelSDK::RemoteLoader();
    if (!loader) return;
    loader->SetAsyncImage(url, engine::Ref<engine::RawImage>(image));
}

}  // namespace vantrel
