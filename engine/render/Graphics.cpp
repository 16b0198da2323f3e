#include "engine/render/Graphics.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// Eight-pixel steps for direct copies, built for AVX2 and used where the processor has it.
#define KOVA_COPY_AVX2 1
#include <immintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsInternal.h"
#include "engine/render/RowWorkers.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

Matrix2D Matrix2D::Rotate(float degrees) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix2D Matrix2D::TRS(Vector2 position, float degrees, Vector2 scale) {
    return Translate(position) * Rotate(degrees) * Scale(scale);
}

Matrix2D Matrix2D::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {

struct Pass {
    std::uint64_t id;
    int order;
    std::string name;
    std::function<void()> draw;
};

// One renderer call of a frame, as data.
struct Op {
    enum class Kind : std::uint8_t {
        Clip,
        Clear,
        Fill,
        DirectFill,
        Copy,
        DirectCopy,
        DirectBlit,
        Geometry
    };
    Kind kind = Kind::Clip;
    SDL_Texture* texture = nullptr;
    int blend = SDL_BLENDMODE_NONE;
    int scaleMode = SDL_ScaleModeLinear;
    // The draw colour, the texture's colour and alpha modulation, or the direct fill's
    // premultiplied colour and alpha.
    std::array<std::uint8_t, 4> color{};
    // Clip (w < 0: none), the direct fill's pixels, or a copy's source; `whole`: a fill of
    // the whole surface.
    std::array<int, 4> rect{};
    bool whole = false;
    std::array<float, 4> dst{};
    double angle = 0;
    std::array<float, 2> center{};
    int flip = 0;
    std::uint32_t first = 0, count = 0, firstIndex = 0, indexCount = 0;
    // DirectCopy, DirectBlit: the pixels drawn from (uploaded as `texture`, which keeps it alive
    // until sent). A DirectBlit from a stretched copy reads that copy's pixels instead.
    const Texture* source = nullptr;
    bool grey = false;
    bool fromStretchedCopy = false;
    // DirectBlit from a part of one colour stretched: every source pixel is `constantPixel`
    // (ARGB8888), so no stretched copy is made or read.
    bool constant = false;
    std::uint32_t constantPixel = 0;
    // DirectCopy, DirectBlit: the clip in target pixels when drawn (later clips are not theirs).
    std::array<int, 4> clip{};
    bool operator==(const Op&) const = default;
};

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

struct State {
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    bool inFrame = false;
    std::vector<Rect> clips;
    bool clipEmpty = false;
    std::vector<Pass> passes;
    std::uint64_t nextPassId = 1;
    bool worldPassAdded = false;
    bool inPass = false;
    Graphics::FrameStats current, last;
    SDL_Surface* pixels = nullptr;  // the target image, when it can be written directly
    bool directFills = true;
    SDL_Rect clipPixels{0, 0, 0, 0};  // the clip in target pixels (the whole target unclipped)
    bool scaledCopies = true;
    bool directCopies = true;
    detail::CopySteps copySteps = detail::CopySteps::Eight;
    bool directRuns = true;
    // The frame's renderer calls, kept until the end of the frame: a frame whose calls are the
    // last frame's, with no texture changed, is on the surface already and is not drawn again.
    std::vector<Op> ops, lastOps;
    std::vector<SDL_Vertex> vertices, lastVertices;
    std::vector<int> indices, lastIndices;
    size_t replayed = 0;    // ops of this frame already sent (a texture was about to change)
    bool changed = false;   // a texture was uploaded or released during the frame
    bool haveLast = false;  // lastOps are what the surface shows
    SDL_Renderer* lastRenderer = nullptr;
    bool redrawn = false;
};

State& S() {
    static State s;
    return s;
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

Color GreyOf(Color c) {
    float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect FullSurface() {
    return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}

void ApplyClip() {
    State& s = S();
    if (!s.renderer) return;
    if (s.clips.empty()) {
        s.clipEmpty = false;
        s.clipPixels = {0, 0, s.width, s.height};
        Op op;
        op.rect = {0, 0, -1, -1};
        s.ops.push_back(op);
        return;
    }
    Rect c = s.clips.back();
    // Whole pixels inside the rect; a clip under one pixel draws nothing.
    int x0 = static_cast<int>(std::ceil(c.xMin() - 0.5f));
    int x1 = static_cast<int>(std::ceil(c.xMax() - 0.5f));
    int yTop = static_cast<int>(std::ceil(s.height - c.yMax() - 0.5f));
    int yBottom = static_cast<int>(std::ceil(s.height - c.yMin() - 0.5f));
    s.clipEmpty = x1 <= x0 || yBottom <= yTop;
    SDL_Rect r{x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
    s.clipPixels = r;
    Op op;
    op.rect = {r.x, r.y, r.w, r.h};
    s.ops.push_back(op);
}

bool CanDraw() {
    const State& s = S();
    return s.inFrame && s.renderer && !s.clipEmpty;
}

// Triangles onto the surface: vertices in local units mapped by `xf`.
void Emit(const Texture* texture, const Material* material, const Graphics::Vertex* v, size_t n,
          const int* idx, size_t m, const Matrix2D& xf) {
    if (!CanDraw() || n == 0 || m < 3) return;
    State& s = S();
    const bool grey = material && material->grey();
    const SDL_BlendMode blend = material && material->blend() == BlendMode::Additive
                                    ? SDL_BLENDMODE_ADD
                                    : SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = const_cast<Texture*>(texture)->Upload(s.renderer, grey);
        if (!tex) return;
    }
    for (size_t i = 0; i < m; ++i)
        if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= n) {
            Log::Error("Graphics: triangle index out of range");
            return;
        }
    Op op;
    op.kind = Op::Kind::Geometry;
    op.texture = tex;
    op.blend = blend;
    op.scaleMode = texture && texture->pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    op.first = static_cast<std::uint32_t>(s.vertices.size());
    op.count = static_cast<std::uint32_t>(n);
    op.firstIndex = static_cast<std::uint32_t>(s.indices.size());
    op.indexCount = static_cast<std::uint32_t>(m - m % 3);
    const float h = static_cast<float>(s.height);
    for (size_t i = 0; i < n; ++i) {
        Vector2 p = xf.Apply(v[i].position);
        Color c = grey ? GreyOf(v[i].color) : v[i].color;
        SDL_Vertex out;
        out.position = {p.x, h - p.y};
        out.tex_coord = {v[i].uv.x, 1.f - v[i].uv.y};
        out.color = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        s.vertices.push_back(out);
    }
    s.indices.insert(s.indices.end(), idx, idx + op.indexCount);
    s.ops.push_back(op);
    ++s.current.drawCalls;
}

// A blended solid fill written straight into a software target, with the arithmetic of the
// renderer's own blended fill (premultiplied colour plus the destination times 255 - alpha,
// each product divided by 255 rounding down) so the pixels are the same; the renderer's fill
// works a pixel at a time, this loop a vector of bytes at a time. False where it does not
// apply; the caller then asks the renderer.
bool BlendFillDirect(const SDL_FRect& rect, Color color) {
    State& s = S();
    SDL_Surface* target = s.pixels;
    if (!s.directFills || !target || target->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_MUSTLOCK(target))
        return false;
    // The renderer's float rects become whole pixels by truncation, at least one pixel wide.
    SDL_Rect r{static_cast<int>(rect.x), static_cast<int>(rect.y),
               std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    SDL_Rect visible;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&r, &s.clipPixels, &r) || !SDL_IntersectRect(&r, &bounds, &visible))
        return true;
    const unsigned a = ToByte(color.a);
    auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
    // Memory order of ARGB8888 on a little-endian machine: blue, green, red, alpha.
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "byte order of the direct fill");
    Op op;
    op.kind = Op::Kind::DirectFill;
    op.color = {static_cast<std::uint8_t>(mul(ToByte(color.b), a)),
                static_cast<std::uint8_t>(mul(ToByte(color.g), a)),
                static_cast<std::uint8_t>(mul(ToByte(color.r), a)), static_cast<std::uint8_t>(a)};
    op.rect = {visible.x, visible.y, visible.w, visible.h};
    s.ops.push_back(op);
    return true;
}

void RunDirectFill(const Op& op) {
    State& s = S();
    SDL_Surface* target = s.pixels;
    if (!target) return;
    // Draws sent before it land first: they are under this fill.
    SDL_RenderFlush(s.renderer);
    const std::uint16_t k = static_cast<std::uint16_t>(255 - op.color[3]);
    const std::uint8_t* add = op.color.data();
    for (int y = op.rect[1]; y < op.rect[1] + op.rect[3]; ++y) {
        std::uint8_t* row = static_cast<std::uint8_t*>(target->pixels) +
                            static_cast<size_t>(y) * target->pitch +
                            static_cast<size_t>(op.rect[0]) * 4;
        const int n = op.rect[2] * 4;
        for (int i = 0; i < n; ++i) {
            // x / 255 for x <= 255 * 255, without a division.
            const std::uint16_t x = static_cast<std::uint16_t>(row[i] * k);
            const std::uint16_t q = static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8);
            row[i] = static_cast<std::uint8_t>(q + add[i & 3]);
        }
    }
}

// A rotated (or flipped, or largely stretched) sprite written straight into a software target in
// one pass: each covered pixel samples the source bilinearly, as the renderer's smooth rotation
// does, where the renderer stretches into a scratch image, rotates that into another and blends it,
// a few times the work for a large sprite. Rows are walked only over the sprite's span and clear
// texels are skipped.
// The x range [from, to) of pixel centres where a * (x + 0.5) + b lies in [lo, hi).
void NarrowSpan(float a, float b, float lo, float hi, float& from, float& to) {
    if (std::fabs(a) < 1e-7f) {
        if (b < lo || b >= hi) to = from;  // never inside
        return;
    }
    float e0 = (lo - b) / a - 0.5f, e1 = (hi - b) / a - 0.5f;
    if (a < 0) std::swap(e0, e1);
    from = std::max(from, e0);
    to = std::min(to, e1);
}

// Covered pixels from which a direct copy shares its rows with the row workers.
constexpr int kParallelPixels = 128 * 128;

// What a direct copy's row needs to sample its source and blend into the target.
struct CopySource {
    const std::uint8_t* base;  // the source rect's first texel (RGBA bytes)
    size_t stride;
    int sw, sh;      // the source rect's size in texels
    int maxU, maxV;  // the last texel's coordinates, 16.16
    unsigned mr, mg, mb, ma;
    bool grey, add;
};

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, for x <= 255 * 255.
__m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

__m128i LoadTexel(const std::uint8_t* p) {
    int t;
    std::memcpy(&t, p, 4);
    return _mm_cvtsi32_si128(t);
}

// RunDirectCopy's pixel arithmetic on two pixels a step (16-bit lanes), bit for bit the same as
// its scalar loop. The bilinear mix runs along u first, which stays within 16 bits, then along v
// with pmaddwd on values moved down by 32768 (the v weights always add up to 256, so the offset
// comes back as a constant). Starts at `u`, `v` and steps them as it goes; returns the pixels
// done, the rest are left to the caller.
int CopyRowWide(const CopySource& c, std::uint32_t* row, int count, int& u, int& v, int du,
                int dv) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i offset = _mm_set1_epi16(static_cast<short>(0x8000));
    // 2^23 gives back the offset (32768 times the weights' 256), 32768 rounds the >> 16.
    const __m128i roundBack = _mm_set1_epi32((1 << 23) + 32768);
    // Lanes are in the target's order from the mix on: blue, green, red, alpha.
    const __m128i tint = _mm_setr_epi16(static_cast<short>(c.mb), static_cast<short>(c.mg),
                                        static_cast<short>(c.mr), 0, static_cast<short>(c.mb),
                                        static_cast<short>(c.mg), static_cast<short>(c.mr), 0);
    const __m128i alphaMod = _mm_set1_epi16(static_cast<short>(c.ma));
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i opaqueAlpha = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i greyWeights = _mm_setr_epi16(114, 587, 299, 0, 114, 587, 299, 0);
    const __m128i greyRound = _mm_set1_epi32(500);
    // n / 1000 for n <= 255500 as (n >> 3) * 33555 >> 22, exact over that range.
    const __m128i by125 = _mm_set1_epi16(static_cast<short>(33555));
    struct Taps {
        __m128i t00, t10, t01, t11;
        int fu, fv;
    };
    auto taps = [&](int pu, int pv) {
        const int cu = std::clamp(pu, 0, c.maxU), cv = std::clamp(pv, 0, c.maxV);
        const int iu = cu >> 16, iv = cv >> 16;
        const int iu1 = std::min(iu + 1, c.sw - 1), iv1 = std::min(iv + 1, c.sh - 1);
        const std::uint8_t* r0 = c.base + static_cast<size_t>(iv) * c.stride;
        const std::uint8_t* r1 = c.base + static_cast<size_t>(iv1) * c.stride;
        return Taps{LoadTexel(r0 + iu * 4),  LoadTexel(r0 + iu1 * 4), LoadTexel(r1 + iu * 4),
                    LoadTexel(r1 + iu1 * 4), (cu >> 8) & 255,         (cv >> 8) & 255};
    };
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        const Taps p = taps(u, v), q = taps(u + du, v + dv);
        u += 2 * du;
        v += 2 * dv;
        // Both pixels in one register: p's texel in the low half, q's in the high half.
        __m128i t00 = _mm_unpacklo_epi32(p.t00, q.t00), t10 = _mm_unpacklo_epi32(p.t10, q.t10);
        __m128i t01 = _mm_unpacklo_epi32(p.t01, q.t01), t11 = _mm_unpacklo_epi32(p.t11, q.t11);
        // No texel with any alpha: neither pixel changes.
        const __m128i any = _mm_or_si128(_mm_or_si128(t00, t10), _mm_or_si128(t01, t11));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) & 0x88) == 0x88) continue;
        t00 = _mm_unpacklo_epi8(t00, zero);
        t10 = _mm_unpacklo_epi8(t10, zero);
        t01 = _mm_unpacklo_epi8(t01, zero);
        t11 = _mm_unpacklo_epi8(t11, zero);
        __m128i fu = _mm_cvtsi32_si128(p.fu | (q.fu << 16));
        fu = _mm_unpacklo_epi16(fu, fu);
        fu = _mm_unpacklo_epi32(fu, fu);
        const __m128i gu = _mm_sub_epi16(k256, fu);
        // (256 - fu) * t0 + fu * t1 <= 256 * 255: exact in 16 bits.
        const __m128i a = _mm_xor_si128(
            _mm_add_epi16(_mm_mullo_epi16(t00, gu), _mm_mullo_epi16(t10, fu)), offset);
        const __m128i b = _mm_xor_si128(
            _mm_add_epi16(_mm_mullo_epi16(t01, gu), _mm_mullo_epi16(t11, fu)), offset);
        const __m128i wp = _mm_set1_epi32((256 - p.fv) | (p.fv << 16));
        const __m128i wq = _mm_set1_epi32((256 - q.fv) | (q.fv << 16));
        const __m128i mp = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), wp), roundBack), 16);
        const __m128i mq = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), wq), roundBack), 16);
        // The mixed colours, red and blue swapped into the target's order.
        __m128i m = _mm_packs_epi32(mp, mq);
        m = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 0, 1, 2)),
                                _MM_SHUFFLE(3, 0, 1, 2));
        const __m128i sa = Div255(
            _mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)),
                                                _MM_SHUFFLE(3, 3, 3, 3)),
                            alphaMod));
        if (c.grey) {
            __m128i n = _mm_madd_epi16(m, greyWeights);
            n = _mm_add_epi32(n, _mm_shuffle_epi32(n, _MM_SHUFFLE(2, 3, 0, 1)));
            n = _mm_srli_epi32(_mm_add_epi32(n, greyRound), 3);
            n = _mm_packs_epi32(n, n);  // p, p, q, q, p, p, q, q
            n = _mm_srli_epi16(_mm_mulhi_epu16(n, by125), 6);
            n = _mm_unpacklo_epi32(n, n);  // p four times, q four times
            m = _mm_or_si128(_mm_and_si128(alphaLanes, m), _mm_andnot_si128(alphaLanes, n));
        }
        // The tint's alpha lanes are 0: the alpha lanes hold nothing from here.
        const __m128i s = Div255(_mm_mullo_epi16(m, tint));
        const __m128i d =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
        __m128i out;
        if (c.add) {
            out = _mm_min_epi16(_mm_add_epi16(d, Div255(_mm_mullo_epi16(s, sa))), all255);
        } else {
            // 255 in the source's alpha lanes makes (255 * sa + da * inv) / 255, which is
            // sa + da * inv / 255.
            out = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, opaqueAlpha), sa),
                                       _mm_mullo_epi16(d, _mm_sub_epi16(all255, sa))));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(out, out));
    }
    return x;
}
#endif

#if defined(KOVA_COPY_AVX2)
#define KOVA_AVX2 __attribute__((target("avx2")))

KOVA_AVX2 inline __m256i Div255x8(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Colour after the mix, as CopyRowWide: `m` the mixed texels and `d` the target's pixels, two
// pixels to each 128-bit half, in 16-bit lanes.
KOVA_AVX2 inline __m256i FinishEight(const CopySource& c, __m256i m, __m256i d) {
    const __m256i all255 = _mm256_set1_epi16(255);
    // Red and blue swapped into the target's order; alpha spread over its pixel's lanes.
    const __m256i toTarget = _mm256_setr_epi8(4, 5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15,
                                              4, 5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15);
    const __m256i spreadAlpha =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    m = _mm256_shuffle_epi8(m, toTarget);
    const __m256i sa = Div255x8(_mm256_mullo_epi16(_mm256_shuffle_epi8(m, spreadAlpha),
                                                   _mm256_set1_epi16(static_cast<short>(c.ma))));
    const __m256i alphaLanes =
        _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    if (c.grey) {
        const __m256i weights = _mm256_setr_epi16(114, 587, 299, 0, 114, 587, 299, 0, 114, 587, 299,
                                                  0, 114, 587, 299, 0);
        __m256i n = _mm256_madd_epi16(m, weights);
        n = _mm256_add_epi32(n, _mm256_shuffle_epi32(n, _MM_SHUFFLE(2, 3, 0, 1)));
        n = _mm256_srli_epi32(_mm256_add_epi32(n, _mm256_set1_epi32(500)), 3);
        n = _mm256_packs_epi32(n, n);
        n = _mm256_srli_epi16(_mm256_mulhi_epu16(n, _mm256_set1_epi16(static_cast<short>(33555))),
                              6);
        n = _mm256_unpacklo_epi32(n, n);
        m = _mm256_or_si256(_mm256_and_si256(alphaLanes, m), _mm256_andnot_si256(alphaLanes, n));
    }
    const short r = static_cast<short>(c.mr), g = static_cast<short>(c.mg),
                b = static_cast<short>(c.mb);
    const __m256i tint = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
    const __m256i sc = Div255x8(_mm256_mullo_epi16(m, tint));
    if (c.add)
        return _mm256_min_epi16(_mm256_add_epi16(d, Div255x8(_mm256_mullo_epi16(sc, sa))), all255);
    const __m256i opaque = _mm256_and_si256(alphaLanes, all255);
    return Div255x8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_or_si256(sc, opaque), sa),
                                     _mm256_mullo_epi16(d, _mm256_sub_epi16(all255, sa))));
}

// CopyRowWide's arithmetic on eight pixels a step, the texels gathered from their coordinates
// worked out eight at a time.
KOVA_AVX2 int CopyRowEight(const CopySource& c, std::uint32_t* row, int count, int& u, int& v,
                           int du, int dv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Wrapping as the one-at-a-time loop's additions do.
    __m256i uu =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
    __m256i vv =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(static_cast<unsigned>(du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(static_cast<unsigned>(dv) * 8u));
    const __m256i maxU = _mm256_set1_epi32(c.maxU), maxV = _mm256_set1_epi32(c.maxV);
    const __m256i lastU = _mm256_set1_epi32(c.sw - 1), lastV = _mm256_set1_epi32(c.sh - 1);
    const __m256i one = _mm256_set1_epi32(1), low8 = _mm256_set1_epi32(255);
    const __m256i texelsPerRow = _mm256_set1_epi32(static_cast<int>(c.stride / 4));
    const __m256i k256 = _mm256_set1_epi16(256), k256x32 = _mm256_set1_epi32(256);
    const __m256i offset = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i roundBack = _mm256_set1_epi32((1 << 23) + 32768);
    const int* texels = reinterpret_cast<const int*>(c.base);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i cu = _mm256_min_epi32(_mm256_max_epi32(uu, zero), maxU);
        const __m256i cv = _mm256_min_epi32(_mm256_max_epi32(vv, zero), maxV);
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
        const __m256i iu = _mm256_srli_epi32(cu, 16), iv = _mm256_srli_epi32(cv, 16);
        const __m256i iu1 = _mm256_min_epi32(_mm256_add_epi32(iu, one), lastU);
        const __m256i iv1 = _mm256_min_epi32(_mm256_add_epi32(iv, one), lastV);
        const __m256i r0 = _mm256_mullo_epi32(iv, texelsPerRow);
        const __m256i r1 = _mm256_mullo_epi32(iv1, texelsPerRow);
        // 16-bit lanes hold pixels 0, 1 | 4, 5 ("low") and 2, 3 | 6, 7 ("high"): the unpacks
        // work within each 128-bit half, and the final pack puts them back in order.
        __m256i t00L, t00H, t10L, t10H, t01L, t01H, t11L, t11H, any;
        const __m256i i0 = _mm256_add_epi32(r0, iu), i1 = _mm256_add_epi32(r1, iu);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(lastU, iu)) == -1) {
            // Each pixel's two texels along u are neighbours: one 8-byte read gets both.
            const long long* pairs = reinterpret_cast<const long long*>(c.base);
            const __m128i a0 = _mm256_castsi256_si128(i0), b0 = _mm256_extracti128_si256(i0, 1);
            const __m128i a1 = _mm256_castsi256_si128(i1), b1 = _mm256_extracti128_si256(i1, 1);
            // Pixels 0, 1, 4, 5 and 2, 3, 6, 7; each pair of texels sorted into t0s then t1s.
            auto gather = [&](__m128i idx) KOVA_AVX2 {
                return _mm256_shuffle_epi32(_mm256_i32gather_epi64(pairs, idx, 4),
                                            _MM_SHUFFLE(3, 1, 2, 0));
            };
            const __m256i p0L = gather(_mm_unpacklo_epi64(a0, b0));
            const __m256i p0H = gather(_mm_unpackhi_epi64(a0, b0));
            const __m256i p1L = gather(_mm_unpacklo_epi64(a1, b1));
            const __m256i p1H = gather(_mm_unpackhi_epi64(a1, b1));
            any = _mm256_or_si256(_mm256_or_si256(p0L, p0H), _mm256_or_si256(p1L, p1H));
            t00L = _mm256_unpacklo_epi8(p0L, zero), t10L = _mm256_unpackhi_epi8(p0L, zero);
            t00H = _mm256_unpacklo_epi8(p0H, zero), t10H = _mm256_unpackhi_epi8(p0H, zero);
            t01L = _mm256_unpacklo_epi8(p1L, zero), t11L = _mm256_unpackhi_epi8(p1L, zero);
            t01H = _mm256_unpacklo_epi8(p1H, zero), t11H = _mm256_unpackhi_epi8(p1H, zero);
        } else {
            // At the source's last column the second texel is the first again; an 8-byte read
            // there would reach past the rect (past the pixels, on the last row).
            const __m256i g00 = _mm256_i32gather_epi32(texels, i0, 4);
            const __m256i g10 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r0, iu1), 4);
            const __m256i g01 = _mm256_i32gather_epi32(texels, i1, 4);
            const __m256i g11 = _mm256_i32gather_epi32(texels, _mm256_add_epi32(r1, iu1), 4);
            any = _mm256_or_si256(_mm256_or_si256(g00, g10), _mm256_or_si256(g01, g11));
            t00L = _mm256_unpacklo_epi8(g00, zero), t00H = _mm256_unpackhi_epi8(g00, zero);
            t10L = _mm256_unpacklo_epi8(g10, zero), t10H = _mm256_unpackhi_epi8(g10, zero);
            t01L = _mm256_unpacklo_epi8(g01, zero), t01H = _mm256_unpackhi_epi8(g01, zero);
            t11L = _mm256_unpacklo_epi8(g11, zero), t11H = _mm256_unpackhi_epi8(g11, zero);
        }
        if ((static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, zero))) &
             0x88888888u) == 0x88888888u)
            continue;
        const __m256i fu = _mm256_and_si256(_mm256_srli_epi32(cu, 8), low8);
        const __m256i fv = _mm256_and_si256(_mm256_srli_epi32(cv, 8), low8);
        const __m256i fu2 = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
        const __m256i fuL = _mm256_unpacklo_epi32(fu2, fu2), fuH = _mm256_unpackhi_epi32(fu2, fu2);
        const __m256i guL = _mm256_sub_epi16(k256, fuL), guH = _mm256_sub_epi16(k256, fuH);
        auto alongU = [&](__m256i t0, __m256i t1, __m256i gu, __m256i wu) KOVA_AVX2 {
            return _mm256_xor_si256(
                _mm256_add_epi16(_mm256_mullo_epi16(t0, gu), _mm256_mullo_epi16(t1, wu)), offset);
        };
        const __m256i aL = alongU(t00L, t10L, guL, fuL), aH = alongU(t00H, t10H, guH, fuH);
        const __m256i bL = alongU(t01L, t11L, guL, fuL), bH = alongU(t01H, t11H, guH, fuH);
        const __m256i wv =
            _mm256_or_si256(_mm256_sub_epi32(k256x32, fv), _mm256_slli_epi32(fv, 16));
        auto alongV = [&](__m256i ab, __m256i w) KOVA_AVX2 {
            return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(ab, w), roundBack), 16);
        };
        const __m256i m0 = alongV(_mm256_unpacklo_epi16(aL, bL), _mm256_shuffle_epi32(wv, 0x00));
        const __m256i m1 = alongV(_mm256_unpackhi_epi16(aL, bL), _mm256_shuffle_epi32(wv, 0x55));
        const __m256i m2 = alongV(_mm256_unpacklo_epi16(aH, bH), _mm256_shuffle_epi32(wv, 0xaa));
        const __m256i m3 = alongV(_mm256_unpackhi_epi16(aH, bH), _mm256_shuffle_epi32(wv, 0xff));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        const __m256i outL =
            FinishEight(c, _mm256_packs_epi32(m0, m1), _mm256_unpacklo_epi8(d, zero));
        const __m256i outH =
            FinishEight(c, _mm256_packs_epi32(m2, m3), _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_packus_epi16(outL, outH));
    }
    u = static_cast<int>(static_cast<unsigned>(u) +
                         static_cast<unsigned>(du) * static_cast<unsigned>(x));
    v = static_cast<int>(static_cast<unsigned>(v) +
                         static_cast<unsigned>(dv) * static_cast<unsigned>(x));
    return x;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// A direct draw made ready: the target rows it reaches and the work of any range of them, so that
// a run of direct draws can share its rows out as one.
struct DirectRows {
    int y0 = 0, y1 = 0;
    long long pixels = 0;                        // covered, to judge whether sharing out pays
    std::function<void(int from, int to)> rows;  // target rows [from, to), within [y0, y1)
};

// Rows are independent: a large run shares them out, a small one is not worth the hand-off. Each
// part takes every draw of the run in order, so each pixel sees them one after another, as drawn
// alone.
void RunRowsTogether(const std::vector<DirectRows>& run) {
    if (run.empty()) return;
    // Draws sent before it land first: they are under it.
    SDL_RenderFlush(S().renderer);
    int y0 = run.front().y0, y1 = run.front().y1;
    long long pixels = 0;
    for (const DirectRows& r : run) {
        y0 = std::min(y0, r.y0), y1 = std::max(y1, r.y1);
        pixels += r.pixels;
    }
    auto part = [&](int from, int to) {
        for (const DirectRows& r : run) {
            const int a = std::max(r.y0, y0 + from), b = std::min(r.y1, y0 + to);
            if (a < b) r.rows(a, b);
        }
    };
    if (pixels >= kParallelPixels)
        detail::ForRowParts(y1 - y0, part);
    else
        part(0, y1 - y0);
}

// False when it covers nothing.
bool PrepareDirectCopy(const Op& op, DirectRows& out) {
    const State& s = S();
    SDL_Surface* target = s.pixels;
    const Texture* tex = op.source;
    if (!target || !tex || op.rect[2] < 1 || op.rect[3] < 1) return false;
    const float dx = op.dst[0], dy = op.dst[1], dw = op.dst[2], dh = op.dst[3];
    if (dw <= 0 || dh <= 0) return false;
    const std::vector<std::uint8_t>& src = tex->pixels();
    const int tw = tex->width();
    const int sw = op.rect[2], sh = op.rect[3];
    const float cx = dx + op.center[0], cy = dy + op.center[1];
    // Screen y points down: the renderer's angle turns clockwise on the screen.
    const double rad = op.angle * (kPi / 180.0);
    const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    const float ku = static_cast<float>(sw) / dw, kv = static_cast<float>(sh) / dh;
    // Texel coordinates (sample points, half a texel in) along a row: u = au * x + bu(y).
    float au = cs * ku, av = -sn * kv;
    const float bu0 = (cx - dx) * ku - 0.5f - cx * cs * ku,
                bv0 = (cy - dy) * kv - 0.5f + cx * sn * kv;
    const float buy = sn * ku, bvy = cs * kv;  // per unit of (y - cy)
    const bool flipX = op.flip & SDL_FLIP_HORIZONTAL, flipY = op.flip & SDL_FLIP_VERTICAL;
    // The rotated rect's bounding box, inside the clip.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float qx : {dx, dx + dw})
        for (float qy : {dy, dy + dh}) {
            const float px = cx + (qx - cx) * cs - (qy - cy) * sn;
            const float py = cy + (qx - cx) * sn + (qy - cy) * cs;
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
    const SDL_Rect clip{op.clip[0], op.clip[1], op.clip[2], op.clip[3]};
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)));
    const unsigned mr = op.color[0], mg = op.color[1], mb = op.color[2], ma = op.color[3];
    const bool add = op.blend == SDL_BLENDMODE_ADD;
    const std::uint8_t* base =
        src.data() + (static_cast<size_t>(op.rect[1]) * tw + static_cast<size_t>(op.rect[0])) * 4;
    const size_t stride = static_cast<size_t>(tw) * 4;
    constexpr float kOne = 65536.f;
    const int maxU = (sw - 1) << 16, maxV = (sh - 1) << 16;
    if (x1 <= x0 || y1 <= y0) return false;
    const bool grey = op.grey;
#if defined(__SSE2__)
    const bool wide = s.copySteps != detail::CopySteps::One;
    const CopySource sampled{base, stride, sw, sh, maxU, maxV, mr, mg, mb, ma, op.grey, add};
#endif
#if defined(KOVA_COPY_AVX2)
    const bool eight = s.copySteps == detail::CopySteps::Eight && HasAvx2();
#endif
    out.y0 = y0;
    out.y1 = y1;
    out.pixels = static_cast<long long>(x1 - x0) * (y1 - y0);
    out.rows = [=](int from, int to) {
        for (int y = from; y < to; ++y) {
            const float yc = static_cast<float>(y) + 0.5f - cy;
            float bu = bu0 + yc * buy, bv = bv0 + yc * bvy;
            // Inside the unrotated rect: u in [-0.5, sw - 0.5), v likewise.
            float spanFrom = static_cast<float>(x0), spanTo = static_cast<float>(x1);
            NarrowSpan(au, bu, -0.5f, static_cast<float>(sw) - 0.5f, spanFrom, spanTo);
            NarrowSpan(av, bv, -0.5f, static_cast<float>(sh) - 0.5f, spanFrom, spanTo);
            const int xs = std::max(x0, static_cast<int>(std::ceil(spanFrom)));
            const int xe = std::min(x1, static_cast<int>(std::ceil(spanTo)));
            if (xs >= xe) continue;
            float u0 = au * (static_cast<float>(xs) + 0.5f) + bu,
                  v0 = av * (static_cast<float>(xs) + 0.5f) + bv;
            float du = au, dv = av;
            if (flipX) u0 = static_cast<float>(sw - 1) - u0, du = -du;
            if (flipY) v0 = static_cast<float>(sh - 1) - v0, dv = -dv;
            int u = static_cast<int>(u0 * kOne), v = static_cast<int>(v0 * kOne);
            const int iduf = static_cast<int>(du * kOne), idvf = static_cast<int>(dv * kOne);
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                 static_cast<size_t>(y) * target->pitch);
            int x = xs;
#if defined(KOVA_COPY_AVX2)
            if (eight) x += CopyRowEight(sampled, row + x, xe - x, u, v, iduf, idvf);
#endif
#if defined(__SSE2__)
            if (wide) x += CopyRowWide(sampled, row + x, xe - x, u, v, iduf, idvf);
#endif
            for (; x < xe; ++x, u += iduf, v += idvf) {
                const int cu = std::clamp(u, 0, maxU), cv = std::clamp(v, 0, maxV);
                const int iu = cu >> 16, iv = cv >> 16;
                const int iu1 = std::min(iu + 1, sw - 1), iv1 = std::min(iv + 1, sh - 1);
                const std::uint8_t* r0 = base + static_cast<size_t>(iv) * stride;
                const std::uint8_t* r1 = base + static_cast<size_t>(iv1) * stride;
                const std::uint8_t* t00 = r0 + iu * 4;
                const std::uint8_t* t10 = r0 + iu1 * 4;
                const std::uint8_t* t01 = r1 + iu * 4;
                const std::uint8_t* t11 = r1 + iu1 * 4;
                if ((t00[3] | t10[3] | t01[3] | t11[3]) == 0) continue;
                const unsigned fu = (static_cast<unsigned>(cu) >> 8) & 255,
                               fv = (static_cast<unsigned>(cv) >> 8) & 255;
                const unsigned w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv),
                               w01 = (256 - fu) * fv, w11 = fu * fv;
                auto mix = [&](int c) {
                    return (w00 * t00[c] + w10 * t10[c] + w01 * t01[c] + w11 * t11[c] + 32768) >>
                           16;
                };
                const unsigned sa = mix(3) * ma / 255;
                if (sa == 0) continue;
                unsigned r = mix(0), g = mix(1), b = mix(2);
                if (grey) r = g = b = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                const unsigned sr = r * mr / 255, sg = g * mg / 255, sb = b * mb / 255;
                const std::uint32_t d = row[x];
                unsigned dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
                if (add) {
                    dr = std::min(255u, dr + sr * sa / 255);
                    dg = std::min(255u, dg + sg * sa / 255);
                    db = std::min(255u, db + sb * sa / 255);
                } else {
                    const unsigned inv = 255 - sa;
                    dr = (sr * sa + dr * inv) / 255;
                    dg = (sg * sa + dg * inv) / 255;
                    db = (sb * sa + db * inv) / 255;
                    da = sa + da * inv / 255;
                }
                row[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
            }
        }
    };
    return true;
}

void RunDirectCopy(const Op& op) {
    std::vector<DirectRows> run(1);
    if (PrepareDirectCopy(op, run[0])) RunRowsTogether(run);
}

#if defined(__SSE2__)
// RunDirectBlit's arithmetic on two pixels at a time (16-bit lanes), four pixels a step; returns
// the pixels done, the rest are left to the caller. `argb`: source pixels are ARGB8888, else RGBA.
int BlitRowWide(const std::uint8_t* in, std::uint8_t* out, int count, bool argb, bool add,
                const std::array<std::uint8_t, 4>& mod) {
    const __m128i zero = _mm_setzero_si128();
    // The tint in the source's lane order; results are moved to the target's (blue, green, red,
    // alpha).
    const __m128i tint =
        argb ? _mm_setr_epi16(mod[2], mod[1], mod[0], mod[3], mod[2], mod[1], mod[0], mod[3])
             : _mm_setr_epi16(mod[0], mod[1], mod[2], mod[3], mod[0], mod[1], mod[2], mod[3]);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i all255 = _mm_set1_epi16(255);
    auto two = [&](__m128i s, __m128i d) {
        s = Div255(_mm_mullo_epi16(s, tint));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
        __m128i c = Div255(_mm_mullo_epi16(s, a));
        c = _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, s));
        if (!argb)
            c = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 0, 1, 2)),
                                    _MM_SHUFFLE(3, 0, 1, 2));
        if (add) {
            // Colours saturate, the target's alpha stays.
            c = _mm_andnot_si128(alphaLanes, c);
            return _mm_min_epi16(_mm_add_epi16(d, c), all255);
        }
        return _mm_add_epi16(c, Div255(_mm_mullo_epi16(_mm_sub_epi16(all255, a), d)));
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x * 4));
        const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_packus_epi16(lo, hi));
    }
    return x;
}
#endif

// Stretched copies held locked for reading while a run of direct draws is drawn, each once.
class LockedCopies {
  public:
    LockedCopies() = default;
    LockedCopies(const LockedCopies&) = delete;
    LockedCopies& operator=(const LockedCopies&) = delete;
    ~LockedCopies() {
        for (const Entry& e : locked_) SDL_UnlockTexture(e.texture);
    }
    [[nodiscard]] bool Lock(SDL_Texture* texture, const std::uint8_t*& pixels, int& pitch) {
        for (const Entry& e : locked_)
            if (e.texture == texture) {
                pixels = e.pixels, pitch = e.pitch;
                return true;
            }
        void* p = nullptr;
        if (SDL_LockTexture(texture, nullptr, &p, &pitch) != 0) return false;
        pixels = static_cast<const std::uint8_t*>(p);
        locked_.push_back({texture, pixels, pitch});
        return true;
    }

  private:
    struct Entry {
        SDL_Texture* texture;
        const std::uint8_t* pixels;
        int pitch;
    };
    std::vector<Entry> locked_;
};

enum class Prepared { Nothing, Ready, Failed };

// A tinted or faded copy at its own size (or from its stretched copy), or an additive one, written
// straight into a software target. The renderer's blitter for these works a channel at a time with
// every product divided by 255 rounding down; this loop does the same arithmetic, so the pixels
// are the same, and shares the rows of a large copy with the row workers. Untinted blended copies
// stay with the renderer, whose blitter for them is fast and rounds its own way.
// Failed when the stretched copy's pixels cannot be read: the caller asks the renderer instead.
Prepared PrepareDirectBlit(const Op& op, DirectRows& out, LockedCopies& locks) {
    const State& s = S();
    SDL_Surface* target = s.pixels;
    if (!target || !op.source) return Prepared::Failed;
    const std::uint8_t* src = nullptr;
    int pitch = 0;
    // Byte offsets of red, green, blue and alpha in a source pixel.
    int ri = 0, gi = 1, bi = 2, ai = 3;
    std::vector<std::uint32_t> constantRow;
    if (op.constant) {
        if ((op.constantPixel >> 24) * op.color[3] / 255 == 0)
            return Prepared::Nothing;  // adds nothing
        // One row of the stretched part, read again for every row.
        constantRow.assign(static_cast<size_t>(op.rect[2]), op.constantPixel);
        pitch = 0;
        ri = 2, bi = 0;
    } else if (op.fromStretchedCopy) {
        if (!locks.Lock(op.texture, src, pitch)) return Prepared::Failed;
        // ARGB8888 in memory: blue, green, red, alpha.
        ri = 2, bi = 0;
    } else {
        src = op.source->pixels().data();
        pitch = op.source->width() * 4;
    }
    SDL_Rect d{static_cast<int>(op.dst[0]), static_cast<int>(op.dst[1]), op.rect[2], op.rect[3]};
    SDL_Rect visible;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    const SDL_Rect clip{op.clip[0], op.clip[1], op.clip[2], op.clip[3]};
    if (!SDL_IntersectRect(&d, &clip, &visible) || !SDL_IntersectRect(&visible, &bounds, &visible))
        return Prepared::Nothing;
    const int sx = op.rect[0] + visible.x - d.x, sy = op.rect[1] + visible.y - d.y;
    const unsigned mr = op.color[0], mg = op.color[1], mb = op.color[2], ma = op.color[3];
    const bool add = op.blend == SDL_BLENDMODE_ADD,
               grey = op.grey && !op.fromStretchedCopy && !op.constant;
    const bool argb = op.fromStretchedCopy || op.constant;
    const std::array<std::uint8_t, 4> color = op.color;
    const bool constant = op.constant;
    out.y0 = visible.y;
    out.y1 = visible.y + visible.h;
    out.pixels = static_cast<long long>(visible.w) * visible.h;
    // The constant row goes with the rows' work, which may run after this returns.
    out.rows = [=, constantRow = std::move(constantRow)](int from, int to) {
        const std::uint8_t* pixels =
            constant ? reinterpret_cast<const std::uint8_t*>(constantRow.data()) : src;
        for (int y = from - visible.y; y < to - visible.y; ++y) {
            const std::uint8_t* in =
                pixels + static_cast<size_t>(sy + y) * pitch + static_cast<size_t>(sx) * 4;
            auto* row = reinterpret_cast<std::uint32_t*>(
                static_cast<std::uint8_t*>(target->pixels) +
                static_cast<size_t>(visible.y + y) * target->pitch +
                static_cast<size_t>(visible.x) * 4);
            int x = 0;
#if defined(__SSE2__)
            if (!grey) {
                x = BlitRowWide(in, reinterpret_cast<std::uint8_t*>(row), visible.w, argb, add,
                                color);
                in += static_cast<size_t>(x) * 4;
            }
#endif
            for (; x < visible.w; ++x, in += 4) {
                unsigned sa = in[ai] * ma / 255;
                if (sa == 0) continue;
                unsigned r = in[ri], g = in[gi], b = in[bi];
                if (grey) r = g = b = (r * 299 + g * 587 + b * 114 + 500) / 1000;
                r = r * mr / 255 * sa / 255;
                g = g * mg / 255 * sa / 255;
                b = b * mb / 255 * sa / 255;
                const std::uint32_t px = row[x];
                unsigned dr = (px >> 16) & 255, dg = (px >> 8) & 255, db = px & 255, da = px >> 24;
                if (add) {
                    dr = std::min(255u, dr + r);
                    dg = std::min(255u, dg + g);
                    db = std::min(255u, db + b);
                } else {
                    const unsigned inv = 255 - sa;
                    dr = r + inv * dr / 255;
                    dg = g + inv * dg / 255;
                    db = b + inv * db / 255;
                    da = sa + inv * da / 255;
                }
                row[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
            }
        }
    };
    return Prepared::Ready;
}

// False when the stretched copy's pixels cannot be read: the caller asks the renderer instead.
bool RunDirectBlit(const Op& op) {
    LockedCopies locks;
    std::vector<DirectRows> run(1);
    const Prepared p = PrepareDirectBlit(op, run[0], locks);
    if (p == Prepared::Ready) RunRowsTogether(run);
    return p != Prepared::Failed;
}

bool sendFailedLogged = false;

void Send(const Op& op) {
    State& s = S();
    SDL_Renderer* r = s.renderer;
    int rc = 0;
    switch (op.kind) {
        case Op::Kind::Clip: {
            const SDL_Rect c{op.rect[0], op.rect[1], op.rect[2], op.rect[3]};
            rc = SDL_RenderSetClipRect(r, op.rect[2] < 0 ? nullptr : &c);
            break;
        }
        case Op::Kind::Clear:
            SDL_SetRenderDrawColor(r, op.color[0], op.color[1], op.color[2], op.color[3]);
            rc = SDL_RenderClear(r);
            break;
        case Op::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(op.blend));
            SDL_SetRenderDrawColor(r, op.color[0], op.color[1], op.color[2], op.color[3]);
            const SDL_FRect d{op.dst[0], op.dst[1], op.dst[2], op.dst[3]};
            rc = op.whole ? SDL_RenderFillRect(r, nullptr) : SDL_RenderFillRectF(r, &d);
            break;
        }
        case Op::Kind::DirectFill:
            RunDirectFill(op);
            break;
        case Op::Kind::DirectCopy:
            RunDirectCopy(op);
            break;
        case Op::Kind::DirectBlit:
            if (!RunDirectBlit(op)) {
                Op copy = op;
                copy.kind = Op::Kind::Copy;
                Send(copy);
            }
            break;
        case Op::Kind::Copy: {
            SDL_SetTextureBlendMode(op.texture, static_cast<SDL_BlendMode>(op.blend));
            SDL_SetTextureScaleMode(op.texture, static_cast<SDL_ScaleMode>(op.scaleMode));
            SDL_SetTextureColorMod(op.texture, op.color[0], op.color[1], op.color[2]);
            SDL_SetTextureAlphaMod(op.texture, op.color[3]);
            const SDL_Rect src{op.rect[0], op.rect[1], op.rect[2], op.rect[3]};
            const SDL_FRect d{op.dst[0], op.dst[1], op.dst[2], op.dst[3]};
            const SDL_FPoint c{op.center[0], op.center[1]};
            rc = SDL_RenderCopyExF(r, op.texture, &src, &d, op.angle, &c,
                                   static_cast<SDL_RendererFlip>(op.flip));
            break;
        }
        case Op::Kind::Geometry:
            if (op.texture) {
                SDL_SetTextureBlendMode(op.texture, static_cast<SDL_BlendMode>(op.blend));
                SDL_SetTextureScaleMode(op.texture, static_cast<SDL_ScaleMode>(op.scaleMode));
                // Copies tint through the texture's modulation; triangles carry it per vertex.
                SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.texture, 255);
            }
            SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(op.blend));
            rc = SDL_RenderGeometry(r, op.texture, s.vertices.data() + op.first,
                                    static_cast<int>(op.count), s.indices.data() + op.firstIndex,
                                    static_cast<int>(op.indexCount));
            break;
    }
    if (rc != 0 && !sendFailedLogged) {
        sendFailedLogged = true;
        Log::Error(std::string("Graphics: draw failed: ") + SDL_GetError());
    }
}

bool IsDirectDraw(const Op& op) {
    return op.kind == Op::Kind::DirectCopy || op.kind == Op::Kind::DirectBlit;
}

// Consecutive direct draws (a board of slightly turned pieces, a burst of faded sparks) are
// drawn as one run: together they are worth sharing out over the row workers where each alone
// is too small. A blit that must go to the renderer ends the run before it and is sent in turn.
void SendDirectRun(size_t begin, size_t end) {
    const State& s = S();
    LockedCopies locks;
    std::vector<DirectRows> run;
    for (size_t i = begin; i < end; ++i) {
        const Op& op = s.ops[i];
        DirectRows rows;
        const Prepared p = op.kind == Op::Kind::DirectCopy
                               ? (PrepareDirectCopy(op, rows) ? Prepared::Ready : Prepared::Nothing)
                               : PrepareDirectBlit(op, rows, locks);
        if (p == Prepared::Ready) {
            run.push_back(std::move(rows));
        } else if (p == Prepared::Failed) {
            RunRowsTogether(run);
            run.clear();
            Op copy = op;
            copy.kind = Op::Kind::Copy;
            Send(copy);
        }
    }
    RunRowsTogether(run);
}

// Sends the ops not sent yet.
void SendPending() {
    State& s = S();
    if (!s.renderer) return;
    while (s.replayed < s.ops.size()) {
        size_t end = s.replayed;
        while (s.directRuns && end < s.ops.size() && IsDirectDraw(s.ops[end])) ++end;
        if (end - s.replayed < 2) {
            Send(s.ops[s.replayed++]);
            continue;
        }
        SendDirectRun(s.replayed, end);
        s.replayed = end;
    }
}

bool SameAsLastFrame() {
    const State& s = S();
    if (!s.haveLast || s.changed || s.replayed > 0 || s.lastRenderer != s.renderer ||
        s.ops != s.lastOps || s.indices != s.lastIndices ||
        s.vertices.size() != s.lastVertices.size())
        return false;
    for (size_t i = 0; i < s.vertices.size(); ++i)
        if (!SameVertex(s.vertices[i], s.lastVertices[i])) return false;
    return true;
}

// Above this many pixels a stretch that has no stretched copy (its size changes from frame to
// frame, as in a swelling effect) is drawn directly: the renderer would stretch it into a
// scratch image first.
constexpr int kLargeStretch = 256 * 256;

// The renderer's whole pixels of a float destination (truncated), all inside `clip`.
bool Inside(const SDL_FRect& d, const SDL_Rect& clip) {
    const int x = static_cast<int>(d.x), y = static_cast<int>(d.y);
    return x >= clip.x && y >= clip.y && x + static_cast<int>(d.w) <= clip.x + clip.w &&
           y + static_cast<int>(d.h) <= clip.y + clip.h;
}

// Collects quads and triangle fans before one draw.
struct Mesh {
    struct QuadPart {
        Vector2 p0, p1, uv0, uv1;
        Color color;
    };
    std::vector<Graphics::Vertex> v;
    std::vector<int> idx;
    std::vector<QuadPart> quads;
    bool quadsOnly = true;
    void Quad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color c) {
        int b = static_cast<int>(v.size());
        v.push_back({{p0.x, p0.y}, {uv0.x, uv0.y}, c});
        v.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, c});
        v.push_back({{p1.x, p1.y}, {uv1.x, uv1.y}, c});
        v.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, c});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        quads.push_back({p0, p1, uv0, uv1, c});
    }
};

// Trims an unrotated copy to the whole texels that reach the surface, and one beyond. The software
// renderer scales the source to the full destination before it clips, so a sprite blown up far past
// the surface would cost its whole scaled size in memory for one draw. Whole texels keep the
// texel-to-pixel mapping exactly as it was. False when nothing of it is on the surface.
bool TrimToSurface(SDL_Rect& src, SDL_FRect& dst, int flip, float surfaceW, float surfaceH) {
    auto axis = [](int& from, int& count, float& at, float& size, float limit, bool flipped) {
        if (at >= 0 && at + size <= limit) return true;
        const float perTexel = size / static_cast<float>(count);
        const float seen0 = std::max(at, 0.f), seen1 = std::min(at + size, limit);
        if (seen1 <= seen0) return false;
        // One texel more each side, so a linear filter still blends the visible edge with it.
        const int t0 =
            std::clamp(static_cast<int>(std::floor((seen0 - at) / perTexel)) - 1, 0, count);
        const int t1 =
            std::clamp(static_cast<int>(std::ceil((seen1 - at) / perTexel)) + 1, 0, count);
        if (t1 <= t0) return false;
        // Texel t from the destination's start is the source's t, or its count-1-t when mirrored.
        from = flipped ? from + count - t1 : from + t0;
        at += static_cast<float>(t0) * perTexel;
        size = static_cast<float>(t1 - t0) * perTexel;
        count = t1 - t0;
        return true;
    };
    return axis(src.x, src.w, dst.x, dst.w, surfaceW, (flip & SDL_FLIP_HORIZONTAL) != 0) &&
           axis(src.y, src.h, dst.y, dst.h, surfaceH, (flip & SDL_FLIP_VERTICAL) != 0);
}

// Quads go through the renderer's copy call where the map has no shear: the software
// renderer's textured triangles sample texels unevenly (a 2-pixel texture comes out one
// colour), its copies do not. Sheared quads and other shapes use triangles.
void EmitQuads(const Texture* texture, const Material* material, const Mesh& mesh,
               const Matrix2D& xf) {
    if (!CanDraw() || mesh.quads.empty()) return;
    State& s = S();
    const bool grey = material && material->grey();
    const SDL_BlendMode blend = material && material->blend() == BlendMode::Additive
                                    ? SDL_BLENDMODE_ADD
                                    : SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = const_cast<Texture*>(texture)->Upload(s.renderer, grey);
        if (!tex) return;
    }
    const float h = static_cast<float>(s.height);
    for (const Mesh::QuadPart& q : mesh.quads) {
        Vector2 ex = xf.ApplyVector({q.p1.x - q.p0.x, 0});
        Vector2 ey = xf.ApplyVector({0, q.p1.y - q.p0.y});
        float lx = ex.magnitude(), ly = ey.magnitude();
        if (lx < 1e-4f || ly < 1e-4f) continue;
        if (std::fabs(Vector2::Dot(ex, ey)) > 1e-3f * lx * ly) {
            Graphics::Vertex v[4] = {{q.p0, q.uv0, q.color},
                                     {{q.p1.x, q.p0.y}, {q.uv1.x, q.uv0.y}, q.color},
                                     {q.p1, q.uv1, q.color},
                                     {{q.p0.x, q.p1.y}, {q.uv0.x, q.uv1.y}, q.color}};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            Emit(texture, material, v, 4, idx, 6, xf);
            continue;
        }
        // ex's direction gives the rotation; ey on its clockwise side means a mirror.
        float degrees = std::atan2(ex.y, ex.x) * kRad2Deg;
        bool mirrored = ex.x * ey.y - ex.y * ey.x < 0;
        Vector2 c = xf.Apply((q.p0 + q.p1) * 0.5f);
        SDL_FRect dst{c.x - lx / 2, (h - c.y) - ly / 2, lx, ly};
        Color col = grey ? GreyOf(q.color) : q.color;
        if (!tex) {
            if (std::fabs(std::remainder(degrees, 90.f)) > 1e-3f) {
                Graphics::Vertex v[4] = {{q.p0, {}, q.color},
                                         {{q.p1.x, q.p0.y}, {}, q.color},
                                         {q.p1, {}, q.color},
                                         {{q.p0.x, q.p1.y}, {}, q.color}};
                const int idx[6] = {0, 1, 2, 0, 2, 3};
                Emit(nullptr, material, v, 4, idx, 6, xf);
                continue;
            }
            // A quarter turn swaps the sides.
            if (std::fabs(std::remainder(degrees, 180.f)) > 1e-3f)
                dst = {c.x - ly / 2, (h - c.y) - lx / 2, ly, lx};
            if (blend == SDL_BLENDMODE_BLEND && BlendFillDirect(dst, col)) {
                ++s.current.drawCalls;
                continue;
            }
            Op op;
            op.kind = Op::Kind::Fill;
            op.blend = blend;
            op.color = {ToByte(col.r), ToByte(col.g), ToByte(col.b), ToByte(col.a)};
            op.dst = {dst.x, dst.y, dst.w, dst.h};
            s.ops.push_back(op);
            ++s.current.drawCalls;
            continue;
        }
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        int flip = SDL_FLIP_NONE;
        if (q.uv0.x > q.uv1.x) flip ^= SDL_FLIP_HORIZONTAL;
        if (q.uv0.y > q.uv1.y) flip ^= SDL_FLIP_VERTICAL;
        if (mirrored) flip ^= SDL_FLIP_VERTICAL;
        float u0 = std::min(q.uv0.x, q.uv1.x), u1 = std::max(q.uv0.x, q.uv1.x);
        float v0 = std::min(q.uv0.y, q.uv1.y), v1 = std::max(q.uv0.y, q.uv1.y);
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                     static_cast<int>(std::lround((1 - v1) * th)), 0, 0};
        src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
        src.h = static_cast<int>(std::lround((1 - v0) * th)) - src.y;
        if (src.w <= 0 || src.h <= 0) continue;
        if (std::fabs(std::remainder(degrees, 360.f)) <= 1e-3f &&
            !TrimToSurface(src, dst, flip, static_cast<float>(s.width), h))
            continue;
        Op op;
        op.kind = Op::Kind::Copy;
        op.texture = tex;
        op.blend = blend;
        op.scaleMode = texture->pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        op.color = {ToByte(col.r), ToByte(col.g), ToByte(col.b), ToByte(col.a)};
        op.rect = {src.x, src.y, src.w, src.h};
        op.dst = {dst.x, dst.y, dst.w, dst.h};
        // A sprite drawn scaled, upright and whole inside the clip: the renderer stretches it
        // again every frame, so it is drawn from a copy stretched once, the same way.
        const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
        const bool directTarget = s.directCopies && s.pixels &&
                                  s.pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
                                  !SDL_MUSTLOCK(s.pixels);
        if (s.scaledCopies && degrees == 0 && flip == SDL_FLIP_NONE && !texture->pointFilter &&
            (dw != src.w || dh != src.h) && Inside(dst, s.clipPixels)) {
            const int from[4] = {src.x, src.y, src.w, src.h};
            // A part of one colour (a veil, a panel's centre) stretches to that colour: it is
            // blended straight into the target as its copy would be, and no copy is held. An
            // untinted one only when opaque, where the renderer's blend is a plain copy too.
            std::uint32_t pixel = 0;
            if (directTarget && texture->UniformPart(from, grey, pixel) &&
                (blend == SDL_BLENDMODE_ADD || (pixel >> 24) == 255 ||
                 op.color != std::array<std::uint8_t, 4>{255, 255, 255, 255})) {
                op.kind = Op::Kind::DirectBlit;
                op.source = texture;
                op.grey = grey;
                op.constant = true;
                op.constantPixel = pixel;
                op.rect = {0, 0, dw, dh};
                op.dst = {dst.x, dst.y, static_cast<float>(dw), static_cast<float>(dh)};
                op.clip = {s.clipPixels.x, s.clipPixels.y, s.clipPixels.w, s.clipPixels.h};
                s.ops.push_back(op);
                ++s.current.drawCalls;
                continue;
            }
            if (SDL_Texture* scaled =
                    const_cast<Texture*>(texture)->UploadScaled(s.renderer, grey, from, dw, dh)) {
                op.texture = scaled;
                op.rect = {0, 0, dw, dh};
                op.dst = {dst.x, dst.y, static_cast<float>(dw), static_cast<float>(dh)};
            }
        }
        op.angle = -degrees;
        op.center = {dst.w / 2, dst.h / 2};
        op.flip = flip;
        if (directTarget && op.texture == tex && !texture->pointFilter &&
            (degrees != 0 || ((dw != src.w || dh != src.h) && dw * dh >= kLargeStretch)) &&
            (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD)) {
            op.kind = Op::Kind::DirectCopy;
            op.source = texture;
            op.grey = grey;
            op.clip = {s.clipPixels.x, s.clipPixels.y, s.clipPixels.w, s.clipPixels.h};
        } else if (directTarget && degrees == 0 && flip == SDL_FLIP_NONE &&
                   static_cast<int>(op.dst[2]) == op.rect[2] &&
                   static_cast<int>(op.dst[3]) == op.rect[3] &&
                   (blend == SDL_BLENDMODE_ADD ||
                    op.color != std::array<std::uint8_t, 4>{255, 255, 255, 255})) {
            op.kind = Op::Kind::DirectBlit;
            op.source = texture;
            op.grey = grey;
            op.fromStretchedCopy = op.texture != tex;
            op.clip = {s.clipPixels.x, s.clipPixels.y, s.clipPixels.w, s.clipPixels.h};
        }
        s.ops.push_back(op);
        ++s.current.drawCalls;
    }
}

// Sprite uv corners (u0,v0) bottom-left .. (u1,v1) top-right, flips applied.
void SpriteUv(const SpriteDraw& d, Vector2& uv0, Vector2& uv1) {
    Rect uv = d.sprite ? d.sprite->uvRect() : Rect{0, 0, 1, 1};
    uv0 = {uv.xMin(), uv.yMin()};
    uv1 = {uv.xMax(), uv.yMax()};
    if (d.flipX) std::swap(uv0.x, uv1.x);
    if (d.flipY) std::swap(uv0.y, uv1.y);
}

Rect FitAspect(const SpriteDraw& d) {
    if (!d.preserveAspect || !d.sprite || d.sprite->rect.height <= 0 || d.rect.height <= 0)
        return d.rect;
    float spriteAspect = d.sprite->rect.width / d.sprite->rect.height;
    float rectAspect = d.rect.width / d.rect.height;
    Rect r = d.rect;
    if (spriteAspect > rectAspect) {
        r.height = d.rect.width / spriteAspect;
        r.y += (d.rect.height - r.height) / 2;
    } else {
        r.width = d.rect.height * spriteAspect;
        r.x += (d.rect.width - r.width) / 2;
    }
    return r;
}

void DrawSliced(const SpriteDraw& d, Mesh& mesh) {
    const Sprite& sp = *d.sprite;
    const Rect& r = d.rect;
    float tw = static_cast<float>(sp.texture->width()),
          th = static_cast<float>(sp.texture->height());
    float bl = sp.border.left * d.borderScale, br = sp.border.right * d.borderScale;
    float bb = sp.border.bottom * d.borderScale, bt = sp.border.top * d.borderScale;
    // Too small for its border: shrink both sides evenly, as the phone engines do.
    if (bl + br > std::fabs(r.width) && bl + br > 0) {
        float k = std::fabs(r.width) / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > std::fabs(r.height) && bb + bt > 0) {
        float k = std::fabs(r.height) / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    Rect uv = sp.uvRect();
    float us[4] = {uv.xMin(), uv.xMin() + sp.border.left / tw, uv.xMax() - sp.border.right / tw,
                   uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + sp.border.bottom / th, uv.yMax() - sp.border.top / th,
                   uv.yMax()};
    if (d.flipX) {
        // Mirror: the right border's pixels go to the left.
        std::reverse(std::begin(us), std::end(us));
        xs[1] = r.xMin() + br;
        xs[2] = r.xMax() - bl;
    }
    if (d.flipY) {
        std::reverse(std::begin(vs), std::end(vs));
        ys[1] = r.yMin() + bt;
        ys[2] = r.yMax() - bb;
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !d.fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            mesh.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                      {us[i + 1], vs[j + 1]}, d.color);
        }
}

// Ray from c (unit-square coordinates) at `deg` to the square's edge.
Vector2 EdgePoint(Vector2 c, float deg) {
    float rad = deg * kDeg2Rad;
    float dx = std::cos(rad), dy = std::sin(rad);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    if (t > 1e8f) t = 0;
    return {std::clamp(c.x + dx * t, 0.f, 1.f), std::clamp(c.y + dy * t, 0.f, 1.f)};
}

void DrawRadial(const SpriteDraw& d, const Rect& r, Mesh& mesh) {
    float total = 360;
    Vector2 c{0.5f, 0.5f};
    float ccwStart = -90;
    int o = std::clamp(d.fillOrigin, 0, 3);
    if (d.fillMethod == FillMethod::Radial90) {
        total = 90;
        static constexpr Vector2 centers[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float starts[4] = {0, -90, 180, 90};
        c = centers[o];
        ccwStart = starts[o];
    } else if (d.fillMethod == FillMethod::Radial180) {
        total = 180;
        static constexpr Vector2 centers[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float starts[4] = {0, -90, 180, 90};
        c = centers[o];
        ccwStart = starts[o];
    } else {
        static constexpr float starts[4] = {-90, 0, 90, 180};
        ccwStart = starts[o];
    }
    const float dir = d.fillClockwise ? -1.f : 1.f;
    const float start = d.fillClockwise ? ccwStart + total : ccwStart;
    const float sweep = total * Mathf::Clamp01(d.fillAmount);
    if (sweep <= 0) return;

    std::vector<std::pair<float, Vector2>> ring;  // (angle from start along dir, point)
    ring.push_back({0.f, EdgePoint(c, start)});
    ring.push_back({sweep, EdgePoint(c, start + dir * sweep)});
    static constexpr Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 k : corners) {
        Vector2 v = k - c;
        if (v.magnitude() < 1e-6f) continue;
        float a = std::atan2(v.y, v.x) * kRad2Deg;
        float rel = std::fmod((a - start) * dir, 360.f);
        if (rel < 0) rel += 360.f;
        if (rel > 1e-4f && rel < sweep - 1e-4f) ring.push_back({rel, k});
    }
    std::sort(ring.begin() + 1, ring.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });

    Vector2 uv0, uv1;
    SpriteUv(d, uv0, uv1);
    auto vertex = [&](Vector2 n) -> Graphics::Vertex {
        return {{r.x + n.x * r.width, r.y + n.y * r.height},
                {uv0.x + (uv1.x - uv0.x) * n.x, uv0.y + (uv1.y - uv0.y) * n.y},
                d.color};
    };
    mesh.quadsOnly = false;
    int base = static_cast<int>(mesh.v.size());
    mesh.v.push_back(vertex(c));
    for (const auto& [a, p] : ring) mesh.v.push_back(vertex(p));
    for (size_t i = 1; i + 1 < ring.size() + 1; ++i)
        mesh.idx.insert(mesh.idx.end(),
                        {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
}

void DrawFilled(const SpriteDraw& d, Mesh& mesh) {
    Rect r = FitAspect(d);
    float amount = Mathf::Clamp01(d.fillAmount);
    if (amount <= 0) return;
    Vector2 uv0, uv1;
    SpriteUv(d, uv0, uv1);
    Vector2 p0{r.xMin(), r.yMin()}, p1{r.xMax(), r.yMax()};
    if (d.fillMethod == FillMethod::Horizontal) {
        if (d.fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
            p0.x = p1.x - r.width * amount;
            uv0.x = uv1.x - (uv1.x - uv0.x) * amount;
        } else {
            p1.x = p0.x + r.width * amount;
            uv1.x = uv0.x + (uv1.x - uv0.x) * amount;
        }
        mesh.Quad(p0, p1, uv0, uv1, d.color);
    } else if (d.fillMethod == FillMethod::Vertical) {
        if (d.fillOrigin == static_cast<int>(OriginVertical::Top)) {
            p0.y = p1.y - r.height * amount;
            uv0.y = uv1.y - (uv1.y - uv0.y) * amount;
        } else {
            p1.y = p0.y + r.height * amount;
            uv1.y = uv0.y + (uv1.y - uv0.y) * amount;
        }
        mesh.Quad(p0, p1, uv0, uv1, d.color);
    } else {
        DrawRadial(d, r, mesh);
    }
}

}  // namespace

std::uint64_t Graphics::AddPass(int order, std::string name, std::function<void()> draw) {
    State& s = S();
    std::uint64_t id = s.nextPassId++;
    s.passes.push_back({id, order, std::move(name), std::move(draw)});
    std::stable_sort(s.passes.begin(), s.passes.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return id;
}

void Graphics::RemovePass(std::uint64_t id) {
    auto& p = S().passes;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const Pass& x) { return x.id == id; }), p.end());
}

bool Graphics::InPass() {
    return S().inPass;
}

void Graphics::DrawSprite(const SpriteDraw& d) {
    if (!CanDraw()) return;
    const Texture* tex = d.sprite ? d.sprite->texture.get() : nullptr;
    if (d.sprite && !tex) return;
    Mesh mesh;
    if (d.type == ImageType::Sliced && d.sprite && !d.sprite->border.IsZero()) {
        DrawSliced(d, mesh);
    } else if (d.type == ImageType::Filled) {
        DrawFilled(d, mesh);
    } else {
        Rect r = FitAspect(d);
        Vector2 uv0, uv1;
        SpriteUv(d, uv0, uv1);
        mesh.Quad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, uv0, uv1, d.color);
    }
    if (mesh.quadsOnly)
        EmitQuads(tex, d.material, mesh, d.transform);
    else
        Emit(tex, d.material, mesh.v.data(), mesh.v.size(), mesh.idx.data(), mesh.idx.size(),
             d.transform);
}

void Graphics::DrawQuad(const Sprite* sprite, Vector2 position, Vector2 size, float degrees,
                        Color color, const Vector2* pivot) {
    Vector2 pv = pivot ? *pivot : (sprite ? sprite->pivot : Vector2{0.5f, 0.5f});
    SpriteDraw d;
    d.sprite = sprite;
    d.rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
    d.transform = Matrix2D::TRS(position, degrees);
    d.color = color;
    DrawSprite(d);
}

void Graphics::DrawRect(Rect rect, Color color, const Matrix2D& transform,
                        const Material* material) {
    SpriteDraw d;
    d.rect = rect;
    d.color = color;
    d.transform = transform;
    d.material = material;
    DrawSprite(d);
}

void Graphics::DrawTexture(const Texture* texture, Rect rect, Color color,
                           const Matrix2D& transform, Rect uv, const Material* material) {
    if (!texture || !CanDraw()) return;
    Mesh mesh;
    mesh.Quad({rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMax()}, {uv.xMin(), uv.yMin()},
              {uv.xMax(), uv.yMax()}, color);
    EmitQuads(texture, material, mesh, transform);
}

void Graphics::DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices, const Matrix2D& transform,
                             const Material* material) {
    Emit(texture, material, vertices.data(), vertices.size(), indices.data(), indices.size(),
         transform);
}

void Graphics::PushClipRect(Rect designRect) {
    State& s = S();
    Rect current = s.clips.empty() ? FullSurface() : s.clips.back();
    if (designRect.width < 0) {
        designRect.x += designRect.width;
        designRect.width = -designRect.width;
    }
    if (designRect.height < 0) {
        designRect.y += designRect.height;
        designRect.height = -designRect.height;
    }
    s.clips.push_back(Intersect(current, designRect));
    ApplyClip();
}

void Graphics::PopClipRect() {
    State& s = S();
    if (s.clips.empty()) {
        Log::Warning("Graphics: PopClipRect without a matching PushClipRect");
        return;
    }
    s.clips.pop_back();
    ApplyClip();
}

Rect Graphics::currentClipRect() {
    return S().clips.empty() ? FullSurface() : S().clips.back();
}
int Graphics::clipDepth() {
    return static_cast<int>(S().clips.size());
}

Graphics::FrameStats Graphics::lastFrameStats() {
    FrameStats f = S().last;
    f.textCacheEntries = detail::TextCacheSize();
    f.textLayouts = detail::TextLayoutsLastFrame();
    return f;
}

namespace detail {

void BeginFrame(SDL_Renderer* renderer, int surfaceWidth, int surfaceHeight, SDL_Surface* pixels) {
    State& s = S();
    s.renderer = renderer;
    s.pixels = pixels;
    s.width = surfaceWidth;
    s.height = surfaceHeight;
    s.inFrame = true;
    s.ops.clear();
    s.vertices.clear();
    s.indices.clear();
    s.replayed = 0;
    s.changed = false;
    s.clips.clear();
    ApplyClip();
    Op clear;
    clear.kind = Op::Kind::Clear;
    clear.color = {0, 0, 0, 255};
    s.ops.push_back(clear);
    s.current = {};
}

void RunPasses() {
    State& s = S();
    if (!s.worldPassAdded) {
        s.worldPassAdded = true;
        Graphics::AddPass(Graphics::kWorldPassOrder, "World", RenderWorld);
    }
    // Passes may add or remove passes; run the ones present now, skipping removed ones.
    std::vector<Pass> snapshot = s.passes;
    for (const Pass& p : snapshot) {
        if (std::none_of(s.passes.begin(), s.passes.end(),
                         [&](const Pass& x) { return x.id == p.id; }))
            continue;
        s.clips.clear();
        ApplyClip();
        s.inPass = true;
        Engine::SafeCall("render pass " + p.name, p.draw);
        s.inPass = false;
        if (!s.clips.empty())
            Log::Warning("Graphics: pass '" + p.name + "' left " + std::to_string(s.clips.size()) +
                         " clip rect(s) pushed");
    }
    s.clips.clear();
    ApplyClip();
}

void EndFrame() {
    State& s = S();
    s.clips.clear();
    ApplyClip();
    s.inFrame = false;
    s.redrawn = !SameAsLastFrame();
    if (s.redrawn) SendPending();
    std::swap(s.ops, s.lastOps);
    std::swap(s.vertices, s.lastVertices);
    std::swap(s.indices, s.lastIndices);
    s.haveLast = s.renderer != nullptr;
    s.lastRenderer = s.renderer;
    s.current.redrawn = s.redrawn;
    s.last = s.current;
    // Text images and idle stretched copies may go now: the frame's draws have been sent.
    TrimTextCache();
    Texture::ReleaseIdleScaledCopies();
}

void RedrawNextFrame() {
    S().haveLast = false;
}

void BeforeTextureChange() {
    State& s = S();
    s.changed = true;
    // Draws recorded with the texture's old pixels go out before they change.
    if (s.inFrame) SendPending();
}

bool DrawingEnabled() {
    return CanDraw();
}

void ClearSurface(float r, float g, float b) {
    if (!CanDraw()) return;
    Op op;
    op.kind = Op::Kind::Fill;
    op.whole = true;
    op.blend = SDL_BLENDMODE_NONE;
    op.color = {ToByte(r), ToByte(g), ToByte(b), 255};
    S().ops.push_back(op);
}

void SetDirectFills(bool on) {
    S().directFills = on;
}

void SetScaledCopies(bool on) {
    S().scaledCopies = on;
}

void SetDirectCopies(bool on) {
    S().directCopies = on;
}

void SetCopySteps(CopySteps widest) {
    // The same ops then draw by another path: the surface must not count as drawn already.
    if (S().copySteps != widest) S().haveLast = false;
    S().copySteps = widest;
}

void SetDirectRuns(bool on) {
    if (S().directRuns != on) S().haveLast = false;
    S().directRuns = on;
}

bool EightPixelCopySteps() {
#if defined(KOVA_COPY_AVX2)
    return HasAvx2();
#else
    return false;
#endif
}

void ReleaseRenderResources() {
    State& s = S();
    s.renderer = nullptr;
    s.pixels = nullptr;
    s.haveLast = false;
    s.ops.clear();
    s.lastOps.clear();
    s.replayed = 0;
    s.inFrame = false;
    s.clips.clear();
    s.clipEmpty = false;
}

}  // namespace detail

}  // namespace engine
