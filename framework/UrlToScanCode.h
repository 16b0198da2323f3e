#pragma once
// An older QR component that nothing uses: draws the code of a link in the colour of the
// player's ad-revenue level into the scene's "RawImage", or asks a web QR service for an image
// of the link and shows that. What it needs of the services SDK (above this library) comes
// through Services, which the SDK installs at start-up.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

class UrlToScanCode : public engine::Component {
  public:
    struct Services {
        // The player's ad-revenue level as a number (1 the best, -1 none). Fallback: -1.
        std::function<float()> adRevenueLevel;
        // The SDK's debug and error logs. Fallback: the game's log.
        std::function<void(std::string_view)> log;
        std::function<void(std::string_view)> logErr;
        // Shows the image at the address in the widget, calling `done` once it shows.
        // Fallback: an error line, nothing shown.
        std::function<void(const std::string& url, const engine::Ref<engine::RawImage>& image,
                           std::function<void()> done)>
            showImage;
    };
    static void SetServices(Services services);

    // Colours by index, HTML texts.
    static constexpr std::array<std::string_view, 5> kColors = {"#000000", "#01876e", "#0d56f8",
                                                                "#eb01b7", "#ffa201"};
    static constexpr std::string_view kRawImageName = "RawImage";
    static constexpr std::string_view kServicePath = "/api/qrcode/code?text=";
    static constexpr std::string_view kTokenField = "&mhid = ";
    static constexpr std::string_view kImageTag = "<img src=";
    // The image address starts this many characters after the start of kImageTag.
    static constexpr int kImageOffset = 12;

    // The web QR service: base address (https) and account token, deployment settings. With
    // no base address LoadWWW asks nothing.
    static inline std::string ServiceBaseUrl;
    static inline std::string ServiceToken;

    const std::string ScanCodeKey = "ScanCodeKey";
    std::string url;
    engine::Ref<engine::RawImage> image;
    std::string result;
    std::int32_t i = 0;

    // Draws the code of `url` at 256 x 256 into the raw image of the scene object "RawImage",
    // when there is one.
    void convert(std::string_view url);
    // kColors[5 - floor(level / 4)], index 5 and above meaning 0; a level of 24 or more (or
    // not a number) logs "_getColorByeCpmLv:" and gives black.
    engine::Color getColorByeCpmLv();
    // The colour index of an ad-revenue level: 5 - floor(level / 4), 5 and above meaning 0.
    // Below 0 (a level of 24 or more) is outside kColors.
    static int ColorIndexOfLevel(float lv);
    // Asks the web QR service for an image of `url`, shows it in `image` and stores its
    // address under ScanCodeKey. An answer without an image address ends quietly.
    engine::Routine LoadWWW();
    void changeImageColor() {}

    // "#rgb", "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
    static std::optional<engine::Color> ParseHtmlColor(std::string_view text);

  private:
    static Services& services();
};
