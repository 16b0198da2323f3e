#pragma once
// QR codes over libqrencode: the module grid of a text, its rendering into a pixel matrix of a
// requested size (quiet zone, whole-pixel scaling, centred, as QR writers do) and a texture of
// such a matrix.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A grid of dark (true) and light cells, indexed (x, y) with y counting rows from the top.
class BitMatrix {
  public:
    BitMatrix() = default;
    // Sizes below 0 are taken as 0.
    BitMatrix(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Out-of-range cells read as light.
    bool get(int x, int y) const;
    // Out-of-range writes are ignored.
    void set(int x, int y, bool dark = true);
    // Makes the cells of the rectangle dark (clipped to the grid).
    void setRegion(int left, int top, int width, int height);

    bool operator==(const BitMatrix&) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> cells_;
};

enum class QrErrorCorrection { L, M, Q, H };

struct QrHints {
    // "UTF-8" (text bytes as they are, marked by an ECI header when written as bytes) or
    // "ISO-8859-1" (characters above U+00FF become '?'; no ECI header).
    std::string characterSet = "UTF-8";
    // Quiet zone around the code, in modules; below 0 counts as 0.
    int margin = 4;
    QrErrorCorrection errorCorrection = QrErrorCorrection::L;
};

class QrCode {
  public:
    QrCode() = delete;

    // One cell per module, without the quiet zone; the smallest version that holds the text.
    // The text goes in one segment: numeric when it is all digits, alphanumeric when it uses
    // only that set (0-9, A-Z, space, $%*+-./:), bytes otherwise. nullopt (and a log line)
    // for an empty text, one too long for any version, or an unknown character set.
    static std::optional<BitMatrix> EncodeModules(std::string_view content, const QrHints& hints);

    // The code at width x height pixels: the modules plus the quiet zone are scaled by the
    // largest whole factor that fits and centred; the rest is light. A size smaller than the
    // code gives the code at one pixel per module, so the matrix can be larger than asked.
    static std::optional<BitMatrix> Encode(std::string_view content, int width, int height,
                                           const QrHints& hints);
    // Scales a module grid as Encode does.
    static BitMatrix Render(const BitMatrix& modules, int width, int height, int margin);

    // A texture of the matrix's size drawn upright: matrix row 0 is the top row of the image.
    static TexturePtr ToTexture(const BitMatrix& matrix, Color dark = Color::black(),
                                Color light = Color::white());
};

}  // namespace engine
