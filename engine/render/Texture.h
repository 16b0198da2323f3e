#pragma once
// An RGBA image kept in memory and uploaded to the renderer when drawn. Textures outlive
// displays: the upload is redone after the display restarts. Pixel coordinates are y-up
// (row 0 is the bottom row), as in the phone engines.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Texture {
  public:
    // A w x h texture, all transparent. Sizes below 1 are raised to 1.
    static std::shared_ptr<Texture> Create(int width, int height);
    // `rgba` holds width*height*4 bytes, rows top to bottom (file order). Wrong sizes give
    // nullptr and a log line.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               const std::vector<std::uint8_t>& rgba);
    // PNG or JPEG (SDL_image) or SVG (librsvg) from a file. SVGs are drawn at width x height
    // (0 = the file's own size; one given side keeps the aspect). Failures log and give nullptr.
    static std::shared_ptr<Texture> Load(const std::string& path, int width = 0, int height = 0);
    // Encoded image bytes (PNG, JPEG, SVG) from memory, e.g. a download.
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, int width = 0,
                                           int height = 0, std::string_view origin = "image");
    static std::shared_ptr<Texture> FromSvg(std::string_view svgText, int width = 0, int height = 0,
                                            std::string_view origin = "svg");
    // Like Load, but an SVG is only sized now (from its root element's plain width and height,
    // else by parsing it) and parsed and drawn when its pixels are first needed, so art no
    // screen shows costs neither. A file that cannot be sized fails here; one that then fails to
    // parse or draw logs and stays transparent.
    static std::shared_ptr<Texture> LoadDeferred(const std::string& path, int width = 0,
                                                 int height = 0);

    // Draws the deferred SVGs among `textures` now, several at once on worker threads (art
    // with text is left to be drawn when first used). For a frame about to show new art.
    static void DrawDeferredTogether(const std::vector<const Texture*>& textures);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }

    // y counts from the bottom row. Out-of-range reads give clear; writes are ignored.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Width*height*4 bytes, rows top to bottom.
    const std::vector<std::uint8_t>& pixels() const {
        DrawDeferred();
        return pixels_;
    }
    std::vector<std::uint8_t>& mutablePixels() {
        DrawDeferred();
        svgSource_.reset();  // written to: no longer what the SVG draws
        return pixels_;
    }
    // False while the pixels of an SVG are not in memory: not drawn yet, or (a large one) let go
    // after its upload, to be drawn again from the SVG if they are needed.
    bool drawn() const { return !deferredSvg_; }
    // Makes pixel writes visible to drawing (the next draw uploads again).
    void Apply() { ++version_; }
    // Changes the size; the content becomes transparent.
    void Reinitialize(int width, int height);

    // PNG bytes (empty on failure, logged).
    std::vector<std::uint8_t> EncodeToPNG() const;
    bool SavePNG(const std::string& path) const;

    // Linear filtering when scaled (default) or nearest (pixel art, QR codes).
    bool pointFilter = false;

    // For the renderer: the uploaded texture (normal, or the grey copy for the grey
    // material), redone when the pixels or the display changed. nullptr without a display.
    SDL_Texture* Upload(SDL_Renderer* renderer, bool grey);
    // For the renderer: the `src` part (pixels, top row 0) stretched to width x height the way
    // the renderer's linear scaling stretches it, uploaded, so a sprite drawn at one size frame
    // after frame is scaled once. nullptr (draw it scaled) the first time a size is asked for,
    // so a size that changes every frame never makes one, and without a display.
    SDL_Texture* UploadScaled(SDL_Renderer* renderer, bool grey, const int (&src)[4], int width,
                              int height);
    // For the renderer: true when every pixel of the `src` part (pixels, top row 0) is one colour,
    // given as ARGB8888 (grey applied), so stretching it changes nothing and it needs no copy.
    // Only small parts whose pixels are in memory are looked at; others give false.
    bool UniformPart(const int (&src)[4], bool grey, std::uint32_t& argb) const;
    // For the renderer, once a frame after drawing: stretched copies no draw has asked for
    // in the last few frames go (the sizes an animation passed through, art no longer shown).
    static void ReleaseIdleScaledCopies();
    // Stretched copies held now (diagnostics and tests).
    int scaledCopyCount() const;

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

  private:
    Texture() = default;
    void ReleaseUploads();
    void DrawDeferred() const {
        if (deferredSvg_) DrawSvgNow();
    }
    void DrawSvgNow() const;
    // After an SVG is drawn (`text` null when it failed): keeps a large one's text to draw again.
    void SvgDrawn(std::shared_ptr<void> text) const;
    // A large SVG's pixels go once the renderer holds its own copy of them.
    void ReleaseRedrawablePixels();

    int width_ = 0, height_ = 0;
    std::string name_;
    // Drawing a deferred SVG fills the pixels of an otherwise constant texture.
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::shared_ptr<void> deferredSvg_;  // the SVG text until it is drawn
    mutable std::shared_ptr<void> svgSource_;    // a large SVG's text once drawn, to draw again
    mutable bool svgDrawnBefore_ = false;  // its SVG was drawn once (its pixels may be let go)
    std::uint64_t version_ = 1;
    struct Upload_ {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t displayGeneration = 0;
    } uploads_[2];
    // Stretched copies: a sprite's cells or slices differ by a pixel here and there, so a few
    // sizes each, the least recently used giving way.
    static constexpr int kScaledCopies = 8;
    struct Scaled_ {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::uint64_t displayGeneration = 0;
        std::uint64_t lastUsed = 0;
        std::uint64_t lastFrame = 0;  // frame of its last use
        int key[7] = {};              // grey, source rect, size
    } scaled_[kScaledCopies];
    bool holdsCopies_ = false;               // listed among the textures with stretched copies
    int wantedKeys_[kScaledCopies][7] = {};  // sizes asked for once, newest replacing the oldest
    int nextWanted_ = 0;
    std::uint64_t scaledUses_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
