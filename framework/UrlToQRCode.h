#pragma once
// QR-code textures of a text, drawn locally in a chosen colour on white (the invitation
// panel's code of the invitation link). Encoded as UTF-8 with error correction M and a quiet
// zone of one module, rendered into a module matrix at the requested pixel size.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/qr/QrCode.h"
#include "engine/render/Texture.h"

class UrlToQRCode : public engine::Component {
  public:
    // Where GenerateQRImageWithColorAndIcon writes its picture, in the data folder.
    static constexpr std::string_view kIconCodeFile = "qr.png";

    // The encoder's hints: character set "UTF-8", margin 1, error correction M.
    static engine::QrHints Hints();

    // The code as a texture of the matrix's size: a pixel is `color` where its module is
    // dark, white elsewhere. Texture pixel (x, y), rows from the bottom, shows module
    // (first index y, second index x): the matrix mirrored across its diagonal, which QR
    // readers accept. nullptr (logged) when the text cannot be encoded; `bitMatrix` is then
    // empty.
    static engine::TexturePtr GenerateQRImageWithColor(std::string_view content, int width,
                                                       int height, engine::Color color);
    static engine::TexturePtr GenerateQRImageWithColor(std::string_view content, int width,
                                                       int height, engine::Color color,
                                                       engine::BitMatrix& bitMatrix);
    // Black on white, drawn upright, copied into a width x height texture (a larger matrix is
    // cut at the top right, a smaller one leaves white).
    static engine::TexturePtr GenerateQRImage1(std::string_view content, int width, int height);
    // The coloured code with `centerIcon` copied over its middle (icon pixels past its edge
    // repeat the edge), also written as PNG to "qr.png" in the data folder (a failed write
    // is logged). Without an icon the plain coloured code.
    engine::TexturePtr GenerateQRImageWithColorAndIcon(std::string_view content, int width,
                                                       int height, engine::Color color,
                                                       const engine::TexturePtr& centerIcon);

    void Start() override {}
};
