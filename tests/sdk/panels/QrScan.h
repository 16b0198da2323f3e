#pragma once
// Reads a QR texture back with ZBar, as a phone camera would from the screen.
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace panels_test {

// The texts of the QR codes in the texture, read on a white border of `pad` pixels with every
// pixel scaled up `scale` times.
inline std::vector<std::string> ScanQr(const engine::Texture& t, int pad = 32, int scale = 2) {
    const int w = (t.width() + 2 * pad) * scale, h = (t.height() + 2 * pad) * scale;
    std::vector<std::uint8_t> grey(static_cast<size_t>(w * h), 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = x / scale - pad, sy = y / scale - pad;
            if (sx < 0 || sy < 0 || sx >= t.width() || sy >= t.height()) continue;
            // Texture rows count from the bottom.
            const engine::Color c = t.GetPixel(sx, t.height() - 1 - sy);
            const float luma = std::clamp(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 0.f, 1.f);
            grey[static_cast<size_t>(y * w + x)] =
                static_cast<std::uint8_t>(std::lround(luma * 255));
        }
    }
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar::zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<std::string> texts;
    if (zbar::zbar_scan_image(scanner, image) > 0) {
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s != nullptr;
             s = zbar::zbar_symbol_next(s)) {
            if (zbar::zbar_symbol_get_type(s) != zbar::ZBAR_QRCODE) continue;
            texts.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
        }
    }
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}

}  // namespace panels_test
