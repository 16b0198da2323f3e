/*
 * Turns an address into an avatar texture in stages, each of which can refuse before the costlier
 * next one runs. Fetch checks the address, awaits the download and passes the bytes to Decode,
 * which checks their number and the size stated in the picture's header before the image library
 * sees them. The header readers work on raw bytes and do no decoding. Whatever the outcome, Fetch
 * reports through one callback.
 */
#include "sdk/panels/RemoteAvatar.h"

#include <exception>

#include "engine/net/HttpOperation.h"
#include "engine/text/Strings.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Reads up to four bytes, most significant first: 00 00 01 00 gives 256. There is no bounds check
// here, so callers must first make sure that at + bytes lies within the buffer.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::optional<std::pair<int, int>> PngSize(const std::vector<std::uint8_t>& b) {
    // Signature, then the first chunk, which must be IHDR: width and height at 16 and 20.
    if (b.size() < 24) return std::nullopt;
    // The 24 bytes required above cover the 8 signature bytes, 4 of chunk length, 4 of chunk type
    // and 4 each for width and height.
    for (int i = 0; i < 8; ++i)
        if (b[static_cast<std::size_t>(i)] != kPngSignature[i]) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    const std::uint32_t w = BigEndian(b, 16, 4), h = BigEndian(b, 20, 4);
    // The upper bound keeps both casts to int from turning a large value negative.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

// Markers c0 to cf announce a frame header, except c4, c8 and cc, which carry no picture size.
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments after the start marker until a frame header gives the size. Each pass moves
// forward by at least one byte or returns, so the loop ends on any input.
std::optional<std::pair<int, int>> JpegSize(const std::vector<std::uint8_t>& b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // image data before a frame
        const std::size_t length = BigEndian(b, at + 2, 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // A frame header needs 9 bytes here: marker 2, length 2, precision 1, height 2, width
            // 2. Height comes before width, hence the swap on return.
            if (at + 9 > b.size()) return std::nullopt;
            const int h = static_cast<int>(BigEndian(b, at + 5, 2));
            const int w = static_cast<int>(BigEndian(b, at + 7, 2));
            if (w == 0 || h == 0) return std::nullopt;
            return std::pair<int, int>(w, h);
        }
        // Skips the two marker bytes plus the length: a segment at 2 with length 16 puts the next
        // marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

bool RemoteAvatar::IsWebAddress(std::string_view url) {
    const std::string lower = engine::ToLowerAscii(url);
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (lower.rfind(scheme, 0) == 0) {
            const std::string_view rest = std::string_view(lower).substr(scheme.size());
            return !rest.empty() && rest.front() != '/' && rest.front() != '?' &&
                   rest.front() != '#';
        }
    }
    return false;
}

std::optional<std::pair<int, int>> RemoteAvatar::ProbeSize(const std::vector<std::uint8_t>& b) {
    if (auto png = PngSize(b)) return png;
    return JpegSize(b);
}

engine::TexturePtr RemoteAvatar::Decode(const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (bytes.size() > kMaxBytes) {
        why = "the picture is larger than " + std::to_string(kMaxBytes) + " bytes";
        return nullptr;
    }
    const std::optional<std::pair<int, int>> size = ProbeSize(bytes);
    if (!size) {
        why = "the reply is not a PNG or JPEG picture";
        return nullptr;
    }
    // Checked before decoding, since a small file can state huge dimensions and the decoder would
    // need memory for all of them. A side of 1024 passes, 1025 does not.
    if (size->first > kMaxSide || size->second > kMaxSide) {
        why = "the picture is " + std::to_string(size->first) + " x " +
              std::to_string(size->second) + " pixels, more than " + std::to_string(kMaxSide) +
              " a side";
        return nullptr;
    }
    engine::TexturePtr texture = engine::Texture::Decode(bytes, 0, 0, "avatar");
    if (!texture) why = "the picture does not decode";
    return texture;
}

engine::Routine RemoteAvatar::Fetch(std::string url, TextureCallback callback) {
    // The callback is moved out and cleared before it runs, so a second delivery finds nothing to
    // call. A standard exception from it is logged and goes no further than this lambda.
    auto deliver = [&callback](engine::TexturePtr texture) {
        if (!callback) return;
        TextureCallback f = std::move(callback);
        callback = nullptr;
        try {
            f(std::move(texture));
        } catch (const std::exception& e) {
            CommFun::LogErr(std::string("avatar: the callback failed: ") + e.what());
        }
    };
    if (!IsWebAddress(url)) {
        // An empty address counts as having no avatar: it delivers nullptr without a log line.
        if (!url.empty()) CommFun::LogErr("avatar: refused, not a web address");
        deliver(nullptr);
        co_return;
    }
    engine::HttpRequest request;
    request.url = url;
    request.kind = engine::HttpRequest::Kind::Bytes;
    request.maxBytes = kMaxBytes;
    request.timeoutSeconds = kTimeoutSeconds;
    const engine::HttpResult result = co_await engine::HttpOperation(std::move(request));
    if (!result.ok) {
        CommFun::Log("avatar: " + result.error);
        deliver(nullptr);
        co_return;
    }
    const std::vector<std::uint8_t> bytes(result.body.begin(), result.body.end());
    std::string why;
    engine::TexturePtr texture = Decode(bytes, why);
    if (!texture) CommFun::LogErr("avatar: " + why);
    deliver(std::move(texture));
}

}  // namespace vantrel
