/*
 * Turns text into a QR module grid, scales that grid to pixels and copies it into a texture.
 * Encode chains EncodeModules and Render; a failure in the first is logged and returned as
 * nullopt, so Render only sees a finished grid. The character set is settled before the segment
 * mode, because the mode is chosen from the converted bytes. The libqrencode handles are owned by
 * unique_ptr, so each early return frees them.
 */
#include "engine/qr/QrCode.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {

// ECI assignment number of UTF-8.
constexpr unsigned int kUtf8Eci = 26;

bool IsAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           std::string_view(" $%*+-./:").find(c) != std::string_view::npos;
}

// Picks the narrowest mode that holds all bytes: "2024" gives numeric, "AB-12" alphanumeric and
// "ab" bytes, since lower case is outside the alphanumeric set. A non-digit does not end the scan,
// because a later character may still force bytes.
QRencodeMode ChooseMode(std::string_view bytes) {
    bool digitsOnly = true;
    for (char c : bytes) {
        if (c >= '0' && c <= '9') continue;
        digitsOnly = false;
        if (!IsAlphanumeric(c)) return QR_MODE_8;
    }
    return digitsOnly ? QR_MODE_NUM : QR_MODE_AN;
}

QRecLevel ToLevel(QrErrorCorrection level) {
    switch (level) {
        case QrErrorCorrection::L:
            return QR_ECLEVEL_L;
        case QrErrorCorrection::M:
            return QR_ECLEVEL_M;
        case QrErrorCorrection::Q:
            return QR_ECLEVEL_Q;
        case QrErrorCorrection::H:
            return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

// Works on UTF-16 units so that each unit up to 0xFF becomes exactly one byte: "é" becomes 0xE9,
// while "€" (0x20AC) becomes '?'.
std::string ToLatin1(std::string_view utf8) {
    const std::u16string units = ToUtf16(utf8);
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u <= 0xFF) {
            out += static_cast<char>(u);
        } else {
            out += '?';
            // A character above U+FFFF is one unknown character, not two.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                ++i;
            }
        }
    }
    return out;
}

struct InputDeleter {
    void operator()(QRinput* input) const { QRinput_free(input); }
};
struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

// Reads errno as it stands, so it has to be called before anything else can overwrite the failing
// call's value.
std::string ErrnoText() {
    return errno == ERANGE ? "the text is too long for a QR code" : std::strerror(errno);
}

}  // namespace

// The cell count is computed from the clamped members, so width_ and height_ must stay declared
// before cells_. Each factor is widened to size_t first, which keeps the product from overflowing
// int.
BitMatrix::BitMatrix(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

// Cells are stored row by row, at y * width + x. The range check comes before the casts because a
// negative index would turn into a huge unsigned one.
bool BitMatrix::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] !=
           0;
}

// Stores exactly 0 or 1, so the defaulted operator== compares colours and not stray byte values.
void BitMatrix::set(int x, int y, bool dark) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
        dark ? 1 : 0;
}

void BitMatrix::setRegion(int left, int top, int width, int height) {
    // Clips to a half-open range: on a grid 5 wide, left = -1 and width = 3 cover x = 0 and 1. A
    // rectangle wholly outside leaves the range empty.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min(width_, left + width), y1 = std::min(height_, top + height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) set(x, y);
    }
}

std::optional<BitMatrix> QrCode::EncodeModules(std::string_view content, const QrHints& hints) {
    if (content.empty()) {
        Log::Error("QrCode: nothing to encode");
        return std::nullopt;
    }
    std::string bytes;
    bool utf8 = false;
    if (hints.characterSet == "UTF-8") {
        bytes = std::string(content);
        utf8 = true;
    } else if (hints.characterSet == "ISO-8859-1") {
        bytes = ToLatin1(content);
    } else {
        Log::Error("QrCode: unsupported character set \"" + hints.characterSet + "\"");
        return std::nullopt;
    }

    // Version 0 lets libqrencode choose the symbol size from the amount of data.
    std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(0, ToLevel(hints.errorCorrection)));
    if (!input) {
        Log::Error("QrCode: cannot start an encoding: " + ErrnoText());
        return std::nullopt;
    }
    // Digits and the alphanumeric set have the same codes in both character sets, so only byte
    // mode needs the ECI header. It must be appended before the text, as it applies to the data
    // that follows it.
    const QRencodeMode mode = ChooseMode(bytes);
    // Readers take bytes as ISO-8859-1 unless told otherwise.
    if (mode == QR_MODE_8 && utf8 && QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) {
        Log::Error("QrCode: cannot mark the text as UTF-8: " + ErrnoText());
        return std::nullopt;
    }
    if (QRinput_append(input.get(), mode, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.data())) != 0) {
        Log::Error("QrCode: cannot take the text: " + ErrnoText());
        return std::nullopt;
    }
    // Clears any older error, so a stale ERANGE is not reported as a text that is too long.
    errno = 0;
    std::unique_ptr<QRcode, CodeDeleter> code(QRcode_encodeInput(input.get()));
    if (!code) {
        Log::Error("QrCode: cannot encode " + std::to_string(bytes.size()) +
                   " bytes: " + ErrnoText());
        return std::nullopt;
    }
    BitMatrix modules(code->width, code->width);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each cell is the module's colour.
            if (code->data[y * code->width + x] & 1) modules.set(x, y);
        }
    }
    return modules;
}

// Only the modules are drawn; the quiet zone is the light border left around them. For 21 modules,
// margin 4 and a width of 100, the code needs 29 cells, the factor is 100 / 29 = 3 and left is
// (100 - 63) / 2 = 18, more than the 12 pixels the margin asks for.
BitMatrix QrCode::Render(const BitMatrix& modules, int width, int height, int margin) {
    margin = std::max(0, margin);
    const int codeWidth = modules.width() + margin * 2;
    const int codeHeight = modules.height() + margin * 2;
    const int outWidth = std::max(std::max(0, width), codeWidth);
    const int outHeight = std::max(std::max(0, height), codeHeight);
    // The smaller of the two factors keeps modules square. The inner max avoids dividing by zero
    // for an empty grid without a margin.
    const int multiple = std::max(
        1, std::min(outWidth / std::max(1, codeWidth), outHeight / std::max(1, codeHeight)));
    const int left = (outWidth - modules.width() * multiple) / 2;
    const int top = (outHeight - modules.height() * multiple) / 2;

    BitMatrix out(outWidth, outHeight);
    for (int y = 0; y < modules.height(); ++y) {
        for (int x = 0; x < modules.width(); ++x) {
            if (modules.get(x, y)) {
                out.setRegion(left + x * multiple, top + y * multiple, multiple, multiple);
            }
        }
    }
    return out;
}

std::optional<BitMatrix> QrCode::Encode(std::string_view content, int width, int height,
                                        const QrHints& hints) {
    std::optional<BitMatrix> modules = EncodeModules(content, hints);
    if (!modules) return std::nullopt;
    return Render(*modules, width, height, hints.margin);
}

TexturePtr QrCode::ToTexture(const BitMatrix& matrix, Color dark, Color light) {
    TexturePtr texture = Texture::Create(matrix.width(), matrix.height());
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            // SetPixel gets the row mirrored: in a matrix 29 high, row 0 is written at y = 28.
            texture->SetPixel(x, matrix.height() - 1 - y, matrix.get(x, y) ? dark : light);
        }
    }
    // Point filtering keeps module edges sharp when the texture is drawn at another size.
    texture->pointFilter = true;
    texture->Apply();
    return texture;
}

}  // namespace engine
