#pragma once
// Immediate 2D drawing onto the design surface (720 x 1280 design units, origin bottom-left,
// x right, y up). The world pass (sprite renderers through the cameras) and the UI passes
// both draw through here. Draws are taken from the frame's render phase until its present
// phase (passes, then OnGUI on top); outside that, or without a display, they are ignored.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Matrix2D Identity() { return {}; }
    static constexpr Matrix2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Matrix2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise degrees (y-up), as a z rotation in the phone engines.
    static Matrix2D Rotate(float degrees);
    // Translate(position) * Rotate(degrees) * Scale(scale).
    static Matrix2D TRS(Vector2 position, float degrees, Vector2 scale = {1, 1});

    constexpr Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vector2 Apply(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 ApplyVector(Vector2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    Matrix2D Inverse() const;  // identity when singular
    constexpr float Determinant() const { return a * d - b * c; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins, as the phone engines number them per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// One sprite drawn into a rectangle. `rect` is in local units and `transform` maps local units
// to design units, so a UI element passes its rect and its local-to-design matrix, and a quad
// helper builds both from position, size, rotation and pivot.
struct SpriteDraw {
    const Sprite* sprite = nullptr;  // nullptr draws a solid rectangle of `color`
    Rect rect{0, 0, 100, 100};
    Matrix2D transform;
    Color color = Color::white();
    bool flipX = false, flipY = false;
    const Material* material = nullptr;  // nullptr = Material::Default()
    ImageType type = ImageType::Simple;
    // Sliced: the sprite's border in local units is border pixels * borderScale, shrunk
    // evenly when the rect is too small for it; fillCenter false leaves the middle empty.
    float borderScale = 1.f;
    bool fillCenter = true;
    // Filled: the part of the image shown, from `fillOrigin` (one of the Origin* enums for
    // `fillMethod`), clockwise or not for the radial ones.
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    // Simple and filled: keep the sprite's aspect, centred in the rect.
    bool preserveAspect = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// How a text is laid out in its rect. Markup (when `richText`): <color=#RRGGBB> or
// <color=#RRGGBBAA> ... </color>, <b>..</b>, <i>..</i>, <size=N>..</size>; unknown tags are
// shown as written.
struct TextStyle {
    int fontSize = 28;  // design units
    Color color = Color::white();
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;  // multiple of the font's line height
    bool wrap = true;         // wrap at the rect's width (CJK between any characters)
    bool richText = true;
    // Text that does not fit below the rect still draws unless this is set.
    bool clipVertically = false;
    std::string font;  // a font file; empty = the default CJK font
};

// The laid-out size of a text.
struct TextMetrics {
    float width = 0, height = 0;
    int lines = 0;
    float lineHeight = 0;
};

class Graphics {
  public:
    // --- passes ---------------------------------------------------------------------------
    // Passes run every frame in ascending order (equal orders in the order they were added).
    // The world pass (sprite renderers through the cameras) is order kWorldPassOrder; the UI
    // registers its canvases after it.
    static constexpr int kWorldPassOrder = 0;
    static std::uint64_t AddPass(int order, std::string name, std::function<void()> draw);
    static void RemovePass(std::uint64_t id);
    static bool InPass();

    // --- drawing --------------------------------------------------------------------------
    static void DrawSprite(const SpriteDraw& draw);
    // `position` is where the sprite's pivot lands (design units), `size` the drawn size,
    // `degrees` counter-clockwise; pivot nullptr uses the sprite's own.
    static void DrawQuad(const Sprite* sprite, Vector2 position, Vector2 size, float degrees = 0,
                         Color color = Color::white(), const Vector2* pivot = nullptr);
    static void DrawRect(Rect rect, Color color, const Matrix2D& transform = {},
                         const Material* material = nullptr);
    // A whole texture (or the `uv` part, normalised y-up) into `rect`.
    static void DrawTexture(const Texture* texture, Rect rect, Color color = Color::white(),
                            const Matrix2D& transform = {}, Rect uv = {0, 0, 1, 1},
                            const Material* material = nullptr);
    // Textured triangles: positions (local units through `transform`) with uvs (y-up) and
    // per-vertex colours; three indices per triangle. Texture nullptr draws flat colour.
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color = Color::white();
    };
    static void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                              const std::vector<int>& indices, const Matrix2D& transform = {},
                              const Material* material = nullptr);

    // --- clipping -------------------------------------------------------------------------
    // Nested clip rectangles in design units (axis-aligned); each push intersects with the
    // current one. Pops past the bottom are ignored (logged). Reset at the start of each pass.
    static void PushClipRect(Rect designRect);
    static void PopClipRect();
    static Rect currentClipRect();  // the whole surface when nothing is pushed
    static int clipDepth();

    // --- text -----------------------------------------------------------------------------
    // UTF-8 text laid out in `rect` (local units through `transform`).
    static void DrawText(std::string_view utf8, Rect rect, const TextStyle& style,
                         const Matrix2D& transform = {});
    // Layout size; `maxWidth` <= 0 means unbounded (no wrapping).
    static TextMetrics MeasureText(std::string_view utf8, const TextStyle& style,
                                   float maxWidth = 0);
    // The text without its markup tags.
    static std::string StripMarkup(std::string_view utf8);
    // The default font file (the CJK font).
    static std::string DefaultFontPath();

    // --- statistics for tests and the developer overlay -----------------------------------
    struct FrameStats {
        int drawCalls = 0;
        int textCacheEntries = 0;
        int textLayouts = 0;  // texts measured during the frame (unchanged texts reuse theirs)
        // False when the frame drew exactly what the last one did (same calls, no texture
        // changed): the surface already showed it and nothing was sent to the renderer.
        bool redrawn = true;
    };
    static FrameStats lastFrameStats();
};

}  // namespace engine
