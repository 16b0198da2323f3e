/*
 * Shows a link as a QR code in two ways. convert stores the link, finds the target image and draws
 * the code locally in a colour chosen from the current level. LoadWWW sends the stored link to a
 * QR service, cuts the picture's address out of the reply and passes it to the image loader, so
 * convert has to run first to set both url and image. The level source, the loggers and the loader
 * come from the shared Services, and the code copes with each of them being unset.
 */
#include "framework/UrlToScanCode.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/net/HttpOperation.h"
#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"
#include "framework/MyDebug.h"
#include "framework/Storage.h"
#include "framework/UrlToQRCode.h"

namespace {

constexpr int kCodeSize = 256;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 lies outside the digit range, so callers can tell a bad character from 0.
    return -1;
}

}  // namespace

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialization.
UrlToScanCode::Services& UrlToScanCode::services() {
    static Services s;
    return s;
}

// Replaces the whole set: a member left empty in s goes back to its fallback.
void UrlToScanCode::SetServices(Services s) {
    services() = std::move(s);
}

std::optional<engine::Color> UrlToScanCode::ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    const bool shortForm = text.size() == 3;
    if (!shortForm && text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 1 unless the eight-digit form supplies it.
    float channels[4] = {1, 1, 1, 1};
    const size_t count = shortForm ? 3 : text.size() / 2;
    for (size_t c = 0; c < count; ++c) {
        int value = 0;
        if (shortForm) {
            const int d = HexDigit(text[c]);
            if (d < 0) return std::nullopt;
            // Repeats the digit, as the short form requires: 'a' is 10, and 10 * 17 = 170 = 0xaa.
            value = d * 17;
        } else {
            const int hi = HexDigit(text[c * 2]), lo = HexDigit(text[c * 2 + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            value = hi * 16 + lo;
        }
        channels[c] = static_cast<float>(value) / 255.f;
    }
    return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

void UrlToScanCode::convert(std::string_view link) {
    // Stored before the image is looked up, so LoadWWW can use the link even when there is no
    // image.
    url = std::string(link);
    engine::GameObject* holder = engine::GameObject::Find(std::string(kRawImageName));
    image = holder ? holder->GetComponent<engine::RawImage>() : nullptr;
    if (!image) return;
    engine::BitMatrix matrix;
    // When the link cannot be encoded this assigns nullptr, and the previous code does not stay on
    // show.
    image->texture = UrlToQRCode::GenerateQRImageWithColor(url, kCodeSize, kCodeSize,
                                                           getColorByeCpmLv(), matrix);
}

// Each step of 4 levels lowers the index by one: level 4 gives 4, level 10 gives 3 and level 20
// gives 0. Levels below 4, negative ones included, would give 5 or more and are folded to 0. From
// level 24 the result is negative, which the caller must reject.
int UrlToScanCode::ColorIndexOfLevel(float lv) {
    const int index = 5 - static_cast<int>(std::floor(lv * 0.25f));
    return index >= 5 ? 0 : index;
}

engine::Color UrlToScanCode::getColorByeCpmLv() {
    const Services& s = services();
    const auto log = [&s](std::string_view text) {
        if (s.log) {
            s.log(text);
        } else {
            MyDebug::Log(text);
        }
    };
    // Reports the reason and returns black, so a failure still yields a usable colour.
    const auto fail = [&s](std::string_view why) {
        const std::string text = "_getColorByeCpmLv:" + std::string(why);
        if (s.logErr) {
            s.logErr(text);
        } else {
            MyDebug::LogError(text);
        }
        return engine::Color::black();
    };

    // Without a level source, -1 leads to index 0.
    const float lv = s.adRevenueLevel ? s.adRevenueLevel() : -1.f;
    // The bound also protects the cast to int in ColorIndexOfLevel, which is undefined for NaN or
    // values out of range.
    if (!std::isfinite(lv) || std::fabs(lv) > 1e6f) return fail("the level is not a number");
    const int index = ColorIndexOfLevel(lv);
    log("lv" + engine::FormatFloat(lv) + ",index:" + engine::FormatInt(index));
    if (index < 0 || index >= static_cast<int>(kColors.size())) {
        return fail("Index was outside the bounds of the array.");
    }
    return ParseHtmlColor(kColors[static_cast<size_t>(index)]).value_or(engine::Color::black());
}

engine::Routine UrlToScanCode::LoadWWW() {
    if (ServiceBaseUrl.empty()) {
        MyDebug::LogWarning("UrlToScanCode: no QR service address; nothing asked");
        co_return;
    }
    std::string address = ServiceBaseUrl + std::string(kServicePath) + engine::UrlEncode(url) +
                          std::string(kTokenField) + ServiceToken;
    // The blanks of the token field go on the wire escaped, as a web request sends them.
    std::string wire;
    // Only blanks are replaced here; escaping the whole address again would turn the % signs of
    // the encoded link into %25.
    for (char c : address) wire += c == ' ' ? std::string("%20") : std::string(1, c);

    engine::HttpRequest request;
    request.url = std::move(wire);
    const engine::HttpResult answer = co_await engine::HttpOperation(std::move(request));
    if (!answer.ok) {
        MyDebug::LogError("UrlToScanCode: the QR service failed: " + answer.error);
        co_return;
    }
    MyDebug::Log(answer.body);

    const int tag = engine::Utf16IndexOf(answer.body, kImageTag);
    if (tag < 0) co_return;
    // The offset counts from the start of the tag, not from its end.
    const int start = tag + kImageOffset;
    // The search begins at the picture's address, so the first quote found is the one that closes
    // it. All positions here are UTF-16 units and must not be mixed with byte offsets.
    const int end = engine::Utf16IndexOf(answer.body, "\"", start);
    if (end < 0) co_return;
    result = engine::Utf16Substr(answer.body, start, end - start);
    MyDebug::Log("-->" + result + "----<");

    const Services& s = services();
    if (!s.showImage) {
        MyDebug::LogError("UrlToScanCode: no image loader for " + result);
        co_return;
    }
    // The callback holds its own key and address instead of this, so it does not depend on the
    // component when it runs. The address is stored only once the loader calls back.
    s.showImage(result, image, [key = ScanCodeKey, shown = result] {
        StorageMgr::Storage::setString(key, shown);
    });
}
