#pragma once
// Player avatars from addresses that the server hands out on behalf of other players. They are
// fetched only over http(s), at most kMaxBytes, and decoded by the image library only when the
// bytes carry a PNG or JPEG header of at most kMaxSide pixels a side; anything else is refused
// with a log line, so the caller keeps its default picture.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/render/Texture.h"

namespace vantrel {

class RemoteAvatar {
  public:
    using TextureCallback = std::function<void(engine::TexturePtr)>;

    static constexpr std::size_t kMaxBytes = std::size_t{512} << 10;
    static constexpr int kMaxSide = 1024;
    static constexpr double kTimeoutSeconds = 15;

    RemoteAvatar() = delete;

    // "http://" or "https://" (letters in any case) followed by a host.
    static bool IsWebAddress(std::string_view url);
    // Width and height read from a PNG or baseline/progressive JPEG header; nullopt for other
    // bytes or a header that is cut short.
    static std::optional<std::pair<int, int>> ProbeSize(const std::vector<std::uint8_t>& bytes);
    // The picture, or nullptr with the reason in `why`.
    static engine::TexturePtr Decode(const std::vector<std::uint8_t>& bytes, std::string& why);

    // Fetches and decodes the avatar, then hands it to `callback` exactly once: the texture, or
    // nullptr after a log line. An address that is not a web address is refused without a
    // request. Start it on the row that shows the avatar: when the row goes first, the routine
    // stops with it and the callback is not called.
    static engine::Routine Fetch(std::string url, TextureCallback callback);
};

}  // namespace vantrel
