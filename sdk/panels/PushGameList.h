#pragma once
// The promoted games as the promotion views read them: the configuration's filtered list,
// the weighted draw, the game after another one, and the pictures (the web image over our
// own placeholder art).
#include <optional>
#include <string_view>
#include <vector>

#include "sdk/panels/PushGameItem.h"

namespace engine {
class RawImage;
}  // namespace engine

namespace vantrel {

class PushGameList {
  public:
    PushGameList() = delete;

    // The configuration's list; the first read of a configuration asks the image cache for
    // every banner and interstitial picture, so both are cached before they are shown.
    static std::vector<PushGameItem> Games();
    static std::optional<PushGameItem> Draw();
    // The game after `game` in the list, the first after the last or when `game` is not in it.
    static std::optional<PushGameItem> After(const PushGameItem& game);

    static void ShowDefaultBanner(engine::RawImage& image);
    static void ShowDefaultIcon(engine::RawImage& image);
    // The address's picture through the SDK's image cache.
    static void ShowWebImage(std::string_view url, engine::RawImage* image);
};

}  // namespace vantrel
