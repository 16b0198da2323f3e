/*
 * Both drawing paths encode the text with the same Hints and then turn the module matrix into a
 * texture. The coloured path paints the modules itself and can hand the matrix back, which the
 * icon variant uses to walk the picture. GenerateQRImage1 lets the QR library draw and then fits
 * the result to the requested size. A text that cannot be encoded ends each path with nullptr, so
 * callers must check the result.
 */
#include "framework/UrlToQRCode.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

engine::QrHints UrlToQRCode::Hints() {
    engine::QrHints hints;
    hints.characterSet = "UTF-8";
    hints.margin = 1;
    hints.errorCorrection = engine::QrErrorCorrection::M;
    return hints;
}

engine::TexturePtr UrlToQRCode::GenerateQRImageWithColor(std::string_view content, int width,
                                                         int height, engine::Color color) {
    // For callers that need only the picture; the matrix is dropped on return.
    engine::BitMatrix unused;
    return GenerateQRImageWithColor(content, width, height, color, unused);
}

engine::TexturePtr UrlToQRCode::GenerateQRImageWithColor(std::string_view content, int width,
                                                         int height, engine::Color color,
                                                         engine::BitMatrix& bitMatrix) {
    std::optional<engine::BitMatrix> matrix =
        engine::QrCode::Encode(content, width, height, Hints());
    if (!matrix) {
        // Clears what the caller passed in, so an old matrix cannot be mistaken for this text's.
        bitMatrix = engine::BitMatrix();
        engine::Log::Error("UrlToQRCode: no QR code for a text of " +
                           std::to_string(content.size()) + " bytes");
        return nullptr;
    }
    bitMatrix = *matrix;
    // The sizes come from the matrix and not from the request, so the loops stay within it even if
    // the encoder chose another size.
    const int w = bitMatrix.width();
    const int h = bitMatrix.height();
    engine::TexturePtr texture = engine::Texture::Create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Module (first index y, second index x); off the matrix when it is not square.
            texture->SetPixel(x, y, bitMatrix.get(y, x) ? color : engine::Color::white());
        }
    }
    // Point filtering keeps module edges sharp when the texture is scaled.
    texture->pointFilter = true;
    texture->Apply();
    return texture;
}

engine::TexturePtr UrlToQRCode::GenerateQRImage1(std::string_view content, int width, int height) {
    std::optional<engine::BitMatrix> matrix =
        engine::QrCode::Encode(content, width, height, Hints());
    if (!matrix) {
        engine::Log::Error("UrlToQRCode: no QR code for a text of " +
                           std::to_string(content.size()) + " bytes");
        return nullptr;
    }
    engine::TexturePtr drawn = engine::QrCode::ToTexture(*matrix);
    // This texture has the requested size, whatever size the drawn code has.
    engine::TexturePtr texture = engine::Texture::Create(width, height);
    for (int y = 0; y < texture->height(); ++y) {
        for (int x = 0; x < texture->width(); ++x) {
            // Tested before GetPixel so that no pixel beyond the drawn code is read.
            const bool inside = x < drawn->width() && y < drawn->height();
            texture->SetPixel(x, y, inside ? drawn->GetPixel(x, y) : engine::Color::white());
        }
    }
    texture->pointFilter = true;
    texture->Apply();
    return texture;
}

engine::TexturePtr UrlToQRCode::GenerateQRImageWithColorAndIcon(
    std::string_view content, int width, int height, engine::Color color,
    const engine::TexturePtr& centerIcon) {
    engine::BitMatrix matrix;
    engine::TexturePtr texture = GenerateQRImageWithColor(content, width, height, color, matrix);
    // Leaves before the file is written, so a failed encode keeps the picture saved earlier.
    if (!texture) return nullptr;
    if (centerIcon) {
        const int W = texture->width(), H = texture->height();
        const int w = centerIcon->width(), h = centerIcon->height();
        for (int i = 0; i < matrix.height(); ++i) {
            for (int j = 0; j < matrix.width(); ++j) {
                // Keeps only pixels within half an icon of the middle. For a 256-pixel code and a
                // 64-pixel icon, i runs from 96 to 160, which is 65 positions.
                if (std::abs(i - W / 2) > w / 2 || std::abs(j - H / 2) > h / 2) continue;
                // Shifts the position to the icon's own origin: 96 gives 0 and 160 gives 64, which
                // the clamp brings back to 63, the last column.
                const int u = std::clamp(i - W / 2 + w / 2, 0, w - 1);
                const int v = std::clamp(j - H / 2 + h / 2, 0, h - 1);
                texture->SetPixel(i, j, centerIcon->GetPixel(u, v));
            }
        }
        // The first Apply ran before the icon was copied, so the changed pixels need another.
        texture->Apply();
    } else {
        engine::Log::Warning("UrlToQRCode: no centre icon; the plain code is used");
    }
    // The name is fixed, so each successful call replaces the previous picture, with or without an
    // icon.
    const std::string file = engine::Paths::DataDir() + "/" + std::string(kIconCodeFile);
    if (!texture->SavePNG(file)) engine::Log::Error("UrlToQRCode: cannot write " + file);
    return texture;
}
