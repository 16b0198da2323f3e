#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/GraphicsInternal.h"
#include "engine/render/RowWorkers.h"

namespace engine {

namespace {

constexpr int kMaxSide = 8192;
constexpr std::string_view kTinySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"/>)";
// From this many pixels (256 KB of RGBA) an SVG's pixels are let go once uploaded: drawing it
// again when they are needed costs less than holding a second copy of a background.
constexpr size_t kRedrawablePixels = 256 * 256;
// A stretched copy not drawn for this many frames goes.
constexpr std::uint64_t kCopyIdleFrames = 3;

// Textures holding stretched copies, for the per-frame release of idle ones.
struct CopyHolders {
    std::vector<Texture*> textures;
    std::uint64_t frame = 1;
};
CopyHolders& Holders() {
    static CopyHolders* holders = new CopyHolders();  // textures may outlive static teardown
    return *holders;
}

bool EndsWithSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

bool LooksLikeSvg(const std::vector<std::uint8_t>& bytes) {
    size_t n = std::min<size_t>(bytes.size(), 1024);
    std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
    return head.find("<svg") != std::string_view::npos ||
           (head.find("<?xml") != std::string_view::npos && n >= 5);
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// SDL surfaces of any format to RGBA bytes, rows top to bottom.
std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string_view origin) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error("Texture: cannot convert " + std::string(origin) + ": " + SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            px.data() + static_cast<size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto tex = Texture::FromPixels(rgba->w, rgba->h, px);
    SDL_FreeSurface(rgba);
    return tex;
}

// Writes into a growing byte buffer, for PNG encoding to memory.
struct VectorSink {
    std::vector<std::uint8_t>* out;
};
size_t SinkWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    auto* sink = static_cast<VectorSink*>(ctx->hidden.unknown.data1);
    const auto* p = static_cast<const std::uint8_t*>(ptr);
    sink->out->insert(sink->out->end(), p, p + size * num);
    return num;
}
Sint64 SinkSize(SDL_RWops* ctx) {
    return static_cast<Sint64>(static_cast<VectorSink*>(ctx->hidden.unknown.data1)->out->size());
}
Sint64 SinkSeek(SDL_RWops* ctx, Sint64, int) {
    return SinkSize(ctx);
}
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
int SinkClose(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
}

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    t->Reinitialize(width, height);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height,
                                             const std::vector<std::uint8_t>& rgba) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("Texture: " + std::to_string(rgba.size()) + " bytes do not make a " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA image");
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = rgba;
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Texture: cannot read '" + path + "'");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    std::shared_ptr<Texture> t;
    if (EndsWithSvg(path))
        t = FromSvg(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    width, height, path);
    else
        t = Decode(bytes, width, height, path);
    if (t) t->set_name(path);
    return t;
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes, int width,
                                         int height, std::string_view origin) {
    if (bytes.empty()) {
        Log::Error("Texture: " + std::string(origin) + " is empty");
        return nullptr;
    }
    const bool png = bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P';
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    if (!png && !jpeg && LooksLikeSvg(bytes))
        return FromSvg(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       width, height, origin);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        Log::Error("Texture: cannot decode " + std::string(origin) + ": " + IMG_GetError());
        return nullptr;
    }
    auto t = FromSurface(surface, origin);
    SDL_FreeSurface(surface);
    return t;
}

namespace {

// A number in user units or px ("56", "56.5px"); false for other units and percentages.
bool PlainLength(std::string_view v, double& out) {
    if (v.ends_with("px")) v.remove_suffix(2);
    if (v.empty() || v.size() > 16) return false;
    char buf[17] = {};
    v.copy(buf, v.size());
    char* end = nullptr;
    out = std::strtod(buf, &end);
    return end == buf + v.size() && std::isfinite(out) && out > 0;
}

// The root element's width and height when both are plain lengths, read without parsing the
// document; anything else is left to the full parse.
bool HeaderSize(std::string_view text, double& w, double& h) {
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(open + 4, close - open - 4);
    auto attribute = [&](std::string_view name, double& out) {
        for (size_t at = tag.find(name); at != std::string_view::npos;
             at = tag.find(name, at + 1)) {
            // A whole attribute name, not the end of another one ("stroke-width").
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t q = at + name.size();
            if (q + 1 >= tag.size() || tag[q] != '=' || (tag[q + 1] != '"' && tag[q + 1] != '\''))
                return false;
            size_t end = tag.find(tag[q + 1], q + 2);
            return end != std::string_view::npos &&
                   PlainLength(tag.substr(q + 2, end - q - 2), out);
        }
        return false;
    };
    return attribute("width", w) && attribute("height", h);
}

// The raster size from the file's own size (0 = the file's own, one side keeps the aspect).
bool SettleSize(double iw, double ih, int& width, int& height) {
    if (width <= 0 && height <= 0) {
        width = static_cast<int>(std::lround(iw));
        height = static_cast<int>(std::lround(ih));
    } else if (width <= 0 && ih > 0) {
        width = static_cast<int>(std::lround(iw * height / ih));
    } else if (height <= 0 && iw > 0) {
        height = static_cast<int>(std::lround(ih * width / iw));
    }
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

// A failed SVG's log line around its origin: before + origin + after.
struct SvgFailure {
    std::string before, after;
};

// Parses an SVG and settles its raster size (0 = the file's own, one side keeps the aspect).
// nullptr, with the reason in `why`, when it does not parse or has no usable size. Logs nothing:
// it also runs on worker threads.
RsvgHandle* OpenSvg(std::string_view svgText, int& width, int& height, SvgFailure& why) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()),
                                                   svgText.size(), &error);
    if (!handle) {
        why = {"cannot parse SVG ", std::string(": ") + (error ? error->message : "unknown error")};
        if (error) g_error_free(error);
        return nullptr;
    }
    double iw = 0, ih = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) || iw <= 0 || ih <= 0) {
        // Percent sizes: fall back to the view box.
        gboolean hasW, hasH, hasBox;
        RsvgLength lw, lh;
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasBox, &box);
        iw = hasBox ? box.width : 0;
        ih = hasBox ? box.height : 0;
    }
    if (!SettleSize(iw, ih, width, height)) {
        why = {"SVG ", " has no usable size"};
        g_object_unref(handle);
        return nullptr;
    }
    return handle;
}

void LogSvgFailure(const SvgFailure& why, std::string_view origin) {
    Log::Error("Texture: " + why.before + std::string(origin) + why.after);
}

// OpenSvg, logged.
RsvgHandle* ParseSvg(std::string_view svgText, int& width, int& height, std::string_view origin) {
    SvgFailure why;
    RsvgHandle* handle = OpenSvg(svgText, width, height, why);
    if (!handle) LogSvgFailure(why, origin);
    return handle;
}

// Draws a parsed SVG at width x height into straight-alpha RGBA rows, top to bottom. Cairo
// draws straight into `px` (its ARGB32 rows are exactly width * 4 bytes), which is then
// converted in place: no second full-size image.
// Logs nothing (it also runs on worker threads): false with the reason in `why`.
bool RenderSvg(RsvgHandle* handle, int width, int height, std::vector<std::uint8_t>& px,
               SvgFailure& why) {
    GError* error = nullptr;
    px.assign(static_cast<size_t>(width) * height * 4, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32,
                                                                   width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    // Cairo takes a surface it did not make for one with content; a clear paint tells it the
    // surface is clear, as its own new surfaces are, so it composites the art the same way.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
              rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!ok) {
        why = {"cannot draw SVG ", std::string(": ") + (error ? error->message : "unknown error")};
        if (error) g_error_free(error);
        px.clear();
        return false;
    }
    std::uint8_t* o = px.data();
    for (const std::uint8_t* end = o + px.size(); o < end; o += 4) {
        // Cairo keeps premultiplied native-endian ARGB.
        std::uint32_t v;
        std::memcpy(&v, o, 4);
        std::uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
        // Opaque and clear pixels need no division, and most pixels are one or the other.
        if (a > 0 && a < 255) {
            r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
        }
        o[0] = static_cast<std::uint8_t>(r);
        o[1] = static_cast<std::uint8_t>(g);
        o[2] = static_cast<std::uint8_t>(b);
        o[3] = static_cast<std::uint8_t>(a);
    }
    return true;
}

// RenderSvg, logged.
bool DrawSvg(RsvgHandle* handle, int width, int height, std::vector<std::uint8_t>& px,
             std::string_view origin) {
    SvgFailure why;
    if (RenderSvg(handle, width, height, px, why)) return true;
    LogSvgFailure(why, origin);
    return false;
}

// `from` of `source` stretched to width x height with the renderer's linear scaling, as a
// texture. A software renderer's streaming texture is its own pixel buffer, so the stretch is
// written into it; other renderers get a stretched image uploaded into a static one (their
// streaming textures keep a second copy).
SDL_Texture* StretchedTexture(SDL_Renderer* renderer, SDL_Surface* source, const SDL_Rect& from,
                              int width, int height) {
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software) {
        SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, width, height);
        void* pixels = nullptr;
        int pitch = 0;
        if (made && SDL_LockTexture(made, nullptr, &pixels, &pitch) == 0) {
            SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                                  SDL_PIXELFORMAT_ARGB8888);
            const bool ok = out && SDL_SoftStretchLinear(source, &from, out, nullptr) == 0;
            SDL_FreeSurface(out);
            SDL_UnlockTexture(made);
            if (ok) return made;
        }
        if (made) SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* made = nullptr;
    if (out && SDL_SoftStretchLinear(source, &from, out, nullptr) == 0) {
        made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 width, height);
        if (made && SDL_UpdateTexture(made, nullptr, out->pixels, out->pitch) != 0) {
            SDL_DestroyTexture(made);
            made = nullptr;
        }
    }
    SDL_FreeSurface(out);
    return made;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromSvg(std::string_view svgText, int width, int height,
                                          std::string_view origin) {
    RsvgHandle* handle = ParseSvg(svgText, width, height, origin);
    if (!handle) return nullptr;
    std::vector<std::uint8_t> px;
    const bool ok = DrawSvg(handle, width, height, px, origin);
    g_object_unref(handle);
    if (!ok) return nullptr;
    auto t = FromPixels(width, height, px);
    if (t) t->set_name(std::string(origin));
    return t;
}

std::shared_ptr<Texture> Texture::LoadDeferred(const std::string& path, int width, int height) {
    if (!EndsWithSvg(path)) return Load(path, width, height);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Texture: cannot read '" + path + "'");
        return nullptr;
    }
    auto text = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
    double iw = 0, ih = 0;
    if (!HeaderSize(*text, iw, ih) || !SettleSize(iw, ih, width, height)) {
        // Sized by the parser; its document is not kept, only the text to draw from.
        RsvgHandle* handle = ParseSvg(*text, width, height, path);
        if (!handle) return nullptr;
        g_object_unref(handle);
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->name_ = path;
    t->deferredSvg_ = std::move(text);
    return t;
}

void Texture::DrawSvgNow() const {
    auto text = std::static_pointer_cast<std::string>(std::move(deferredSvg_));
    deferredSvg_.reset();
    int w = width_, h = height_;
    RsvgHandle* handle = ParseSvg(*text, w, h, name_);
    const bool ok = handle && DrawSvg(handle, width_, height_, pixels_, name_);
    if (handle) g_object_unref(handle);
    if (!ok) pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    SvgDrawn(ok ? std::move(text) : nullptr);
}

void Texture::SvgDrawn(std::shared_ptr<void> text) const {
    svgDrawnBefore_ = true;
    // A large one keeps its text to draw again once its pixels are let go.
    const bool large = static_cast<size_t>(width_) * height_ >= kRedrawablePixels;
    svgSource_ = large ? std::move(text) : nullptr;
}

void Texture::ReleaseRedrawablePixels() {
    if (!svgSource_ || deferredSvg_) return;
    std::vector<std::uint8_t>().swap(pixels_);
    deferredSvg_ = std::move(svgSource_);
    svgSource_.reset();
}

void Texture::DrawDeferredTogether(const std::vector<const Texture*>& textures) {
    // Art with text or linked images stays on the main thread: text goes through cairo's
    // FreeType fonts, which are not safe to draw from several threads at once.
    std::vector<const Texture*> jobs;
    for (const Texture* t : textures) {
        // Art let go after its upload is drawn again only where its pixels are needed.
        if (!t || !t->deferredSvg_ || t->svgDrawnBefore_ ||
            std::find(jobs.begin(), jobs.end(), t) != jobs.end())
            continue;
        const auto& text = *static_cast<const std::string*>(t->deferredSvg_.get());
        if (text.find("<text") == std::string::npos && text.find("<image") == std::string::npos)
            jobs.push_back(t);
    }
    // Largest first, so one big image does not finish alone at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Texture* a, const Texture* b) {
        return static_cast<long>(a->width_) * a->height_ >
               static_cast<long>(b->width_) * b->height_;
    });
    // Without a second thread they are drawn one by one when first needed, as before.
    if (jobs.size() < 2 || detail::RowWorkerCount() == 0) return;
    // The parser's and librsvg's one-time set-up happens here, before any worker.
    static const bool ready = [] {
        int w = 1, h = 1;
        SvgFailure why;
        if (RsvgHandle* h0 = OpenSvg(kTinySvg, w, h, why)) g_object_unref(h0);
        return true;
    }();
    (void)ready;

    struct Result {
        std::vector<std::uint8_t> px;
        bool ok = false;
    };
    std::vector<Result> results(jobs.size());
    // The draw's row workers take the images in parts, as they take a large draw's rows.
    detail::ForRowParts(static_cast<int>(jobs.size()), [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Texture& t = *jobs[i];
            const auto& text = *static_cast<const std::string*>(t.deferredSvg_.get());
            int w = t.width_, h = t.height_;
            SvgFailure why;
            RsvgHandle* handle = OpenSvg(text, w, h, why);
            if (!handle) continue;
            results[i].ok = RenderSvg(handle, t.width_, t.height_, results[i].px, why);
            g_object_unref(handle);
        }
    });
    // A failure stays deferred: its first use draws it again here and logs why.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].ok) continue;
        const Texture& t = *jobs[i];
        t.pixels_ = std::move(results[i].px);
        t.SvgDrawn(std::move(t.deferredSvg_));
        t.deferredSvg_.reset();
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    DrawDeferred();
    const std::uint8_t* p =
        pixels_.data() + (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    DrawDeferred();
    svgSource_.reset();
    std::uint8_t* p = pixels_.data() + (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Reinitialize(int width, int height) {
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
    deferredSvg_.reset();
    svgSource_.reset();
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    ReleaseUploads();
    Apply();
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
    DrawDeferred();
    std::vector<std::uint8_t> out;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_,
                                           height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Texture: cannot encode PNG: ") + SDL_GetError());
        return out;
    }
    VectorSink sink{&out};
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        Log::Error(std::string("Texture: cannot encode PNG: ") + IMG_GetError());
        out.clear();
    }
    SDL_FreeSurface(surface);
    return out;
}

bool Texture::SavePNG(const std::string& path) const {
    std::vector<std::uint8_t> png = EncodeToPNG();
    if (png.empty()) return false;
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    if (!outFile.write(reinterpret_cast<const char*>(png.data()),
                       static_cast<std::streamsize>(png.size()))) {
        Log::Error("Texture: cannot write '" + path + "'");
        return false;
    }
    outFile.close();
    if (!outFile) {
        Log::Error("Texture: cannot write '" + path + "'");
        return false;
    }
    return true;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, bool grey) {
    if (!renderer) return nullptr;
    Upload_& u = uploads_[grey ? 1 : 0];
    const std::uint64_t gen = Display::generation();
    if (u.texture && u.displayGeneration != gen) u.texture = nullptr;  // freed with its renderer
    if (u.texture && u.version == version_) {
        SDL_SetTextureScaleMode(u.texture,
                                pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        return u.texture;
    }
    DrawDeferred();
    detail::BeforeTextureChange();
    if (!u.texture) {
        u.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      width_, height_);
        if (!u.texture) {
            Log::Error(std::string("Texture: upload failed: ") + SDL_GetError());
            return nullptr;
        }
        u.displayGeneration = gen;
    }
    SDL_SetTextureScaleMode(u.texture, pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (grey) {
        std::vector<std::uint8_t> g(pixels_);
        for (size_t i = 0; i + 3 < g.size(); i += 4) {
            auto l = static_cast<std::uint8_t>(
                (g[i] * 299 + g[i + 1] * 587 + g[i + 2] * 114 + 500) / 1000);
            g[i] = g[i + 1] = g[i + 2] = l;
        }
        SDL_UpdateTexture(u.texture, nullptr, g.data(), width_ * 4);
    } else {
        SDL_UpdateTexture(u.texture, nullptr, pixels_.data(), width_ * 4);
    }
    u.version = version_;
    ReleaseRedrawablePixels();
    return u.texture;
}

SDL_Texture* Texture::UploadScaled(SDL_Renderer* renderer, bool grey, const int (&src)[4],
                                   int width, int height) {
    if (!renderer || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    if (src[0] < 0 || src[1] < 0 || src[2] < 1 || src[3] < 1 || src[0] + src[2] > width_ ||
        src[1] + src[3] > height_)
        return nullptr;
    const int key[7] = {grey ? 1 : 0, src[0], src[1], src[2], src[3], width, height};
    const std::uint64_t gen = Display::generation();
    ++scaledUses_;
    for (Scaled_& c : scaled_) {
        if (c.texture && c.displayGeneration != gen) c = {};  // freed with its renderer
        if (c.texture && c.version == version_ && std::equal(key, key + 7, c.key)) {
            c.lastUsed = scaledUses_;
            c.lastFrame = Holders().frame;
            return c.texture;
        }
    }
    bool wanted = false;
    for (auto& w : wantedKeys_) wanted = wanted || std::equal(key, key + 7, w);
    if (!wanted) {
        std::copy(key, key + 7, wantedKeys_[nextWanted_]);
        nextWanted_ = (nextWanted_ + 1) % kScaledCopies;
        return nullptr;
    }
    // Asked for before: make it, in place of a stale or the least recently used one.
    SDL_Texture* base = Upload(renderer, grey);
    if (!base) return nullptr;
    Scaled_* slot = &scaled_[0];
    for (Scaled_& c : scaled_) {
        if (!c.texture || c.version != version_) {
            slot = &c;
            break;
        }
        if (c.lastUsed < slot->lastUsed) slot = &c;
    }
    DrawDeferred();
    std::vector<std::uint8_t> greyPixels;
    if (grey) {
        greyPixels = pixels_;
        for (size_t i = 0; i + 3 < greyPixels.size(); i += 4) {
            auto l = static_cast<std::uint8_t>(
                (greyPixels[i] * 299 + greyPixels[i + 1] * 587 + greyPixels[i + 2] * 114 + 500) /
                1000);
            greyPixels[i] = greyPixels[i + 1] = greyPixels[i + 2] = l;
        }
    }
    void* px = grey ? greyPixels.data() : pixels_.data();
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(px, width_, height_, 32, width_ * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* source =
        whole ? SDL_ConvertSurfaceFormat(whole, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(whole);
    std::vector<std::uint8_t>().swap(greyPixels);
    ReleaseRedrawablePixels();
    const SDL_Rect from{src[0], src[1], src[2], src[3]};
    SDL_Texture* made = source ? StretchedTexture(renderer, source, from, width, height) : nullptr;
    SDL_FreeSurface(source);
    if (!made) return nullptr;  // drawn scaled, as without the copy
    detail::BeforeTextureChange();
    if (slot->texture && slot->displayGeneration == gen) SDL_DestroyTexture(slot->texture);
    slot->texture = made;
    slot->version = version_;
    slot->displayGeneration = gen;
    slot->lastUsed = scaledUses_;
    slot->lastFrame = Holders().frame;
    std::copy(key, key + 7, slot->key);
    if (!holdsCopies_) {
        Holders().textures.push_back(this);
        holdsCopies_ = true;
    }
    return made;
}

bool Texture::UniformPart(const int (&src)[4], bool grey, std::uint32_t& argb) const {
    // Sliced art's centres and veils are small; a large part is not worth a scan every draw.
    constexpr int kMaxPixels = 64 * 64;
    if (deferredSvg_ || src[0] < 0 || src[1] < 0 || src[2] < 1 || src[3] < 1 ||
        src[0] + src[2] > width_ || src[1] + src[3] > height_ || src[2] * src[3] > kMaxPixels)
        return false;
    const size_t stride = static_cast<size_t>(width_) * 4;
    const std::uint8_t* first =
        pixels_.data() + static_cast<size_t>(src[1]) * stride + static_cast<size_t>(src[0]) * 4;
    for (int y = 0; y < src[3]; ++y) {
        const std::uint8_t* row = first + static_cast<size_t>(y) * stride;
        for (int x = 0; x < src[2]; ++x)
            if (std::memcmp(row + static_cast<size_t>(x) * 4, first, 4) != 0) return false;
    }
    unsigned r = first[0], g = first[1], b = first[2];
    if (grey) r = g = b = (r * 299 + g * 587 + b * 114 + 500) / 1000;  // as the grey upload
    argb = (static_cast<std::uint32_t>(first[3]) << 24) | (r << 16) | (g << 8) | b;
    return true;
}

void Texture::ReleaseUploads() {
    const std::uint64_t gen = Display::generation();
    for (auto& u : uploads_) {
        if (u.texture && u.displayGeneration == gen && Display::sdlRenderer()) {
            detail::BeforeTextureChange();
            SDL_DestroyTexture(u.texture);
        }
        u = {};
    }
    for (auto& c : scaled_) {
        if (c.texture && c.displayGeneration == gen && Display::sdlRenderer()) {
            detail::BeforeTextureChange();
            SDL_DestroyTexture(c.texture);
        }
        c = {};
    }
}

int Texture::scaledCopyCount() const {
    const std::uint64_t gen = Display::generation();
    return static_cast<int>(
        std::count_if(std::begin(scaled_), std::end(scaled_),
                      [&](const Scaled_& c) { return c.texture && c.displayGeneration == gen; }));
}

void Texture::ReleaseIdleScaledCopies() {
    CopyHolders& h = Holders();
    const std::uint64_t gen = Display::generation();
    for (size_t i = 0; i < h.textures.size();) {
        Texture* t = h.textures[i];
        bool any = false;
        for (Scaled_& c : t->scaled_) {
            if (!c.texture) continue;
            if (c.displayGeneration != gen) {
                c = {};  // freed with its renderer
                continue;
            }
            if (h.frame - c.lastFrame >= kCopyIdleFrames) {
                detail::BeforeTextureChange();
                SDL_DestroyTexture(c.texture);
                c = {};
                continue;
            }
            any = true;
        }
        if (any) {
            ++i;
        } else {
            t->holdsCopies_ = false;
            h.textures[i] = h.textures.back();
            h.textures.pop_back();
        }
    }
    ++h.frame;
}

Texture::~Texture() {
    ReleaseUploads();
    if (holdsCopies_) {
        auto& list = Holders().textures;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

}  // namespace engine
