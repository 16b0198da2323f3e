// Textures, sprites and the atlas index over the art folder.
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace render_tests {
namespace {

// Checks how art files become textures and sprites: lookup by bare name or by "atlas/name",
// settings read from JSON beside the art, SVGs drawn late or in a batch, and image encoding and
// decoding. Some tests read the packaged art, while others write a small art folder of their own
// and point Sprites at it. Many checks depend on order, since reading a deferred texture's pixels
// is what draws it and logs its errors; drawn() and the log must be examined before that first
// read.
class Sprites_ : public testing_support::EngineFixture {
  protected:
    // Sprites is moved off the temporary folder before the folder is deleted, and the base
    // teardown runs last. Tests that never called TempDir() leave the path empty, and the check
    // skips the removal for them.
    void TearDown() override {
        Sprites::SetArtDir("");
        if (!tempDir_.empty()) fs::remove_all(tempDir_);
        EngineFixture::TearDown();
    }
    // The folder is named after the running test, so tests do not share files, and leftovers of an
    // earlier run are removed first. A second call in the same test would wipe what the first one
    // had collected.
    fs::path TempDir() {
        tempDir_ = fs::path(KOVA_TEST_BIN_DIR) /
                   ("sprites-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(tempDir_);
        fs::create_directories(tempDir_);
        return tempDir_;
    }
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of the statement, so the file is complete when this returns.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Returns the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string TestFolderText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path tempDir_;
};

TEST_F(Sprites_, PackagedArtLoadsByNameAndByAtlas) {
    SpritePtr red = Sprites::Get("piece_1");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name, "piece_1");
    EXPECT_EQ(red->pixelSize(), Vector2(72, 72));
    EXPECT_EQ(red->pixelsPerUnit, 100.f);
    EXPECT_EQ(red->pivot, Vector2(0.5f, 0.5f));
    // The qualified name must give the very same sprite object as the bare name, not an equal
    // copy.
    EXPECT_EQ(Sprites::Get("pieces/piece_1"), red);
    ASSERT_NE(Sprites::GetAtlas("pieces"), nullptr);
    EXPECT_EQ(Sprites::GetAtlas("pieces")->spriteCount(), 6);
    EXPECT_EQ(Sprites::GetAtlas("pieces")->GetSprite("piece_1"), red);
    ASSERT_NE(Sprites::Get("white"), nullptr);
    EXPECT_EQ(Sprites::Get("white")->texture->GetPixel(16, 16), Color::white());
}

TEST_F(Sprites_, PieceArtHasItsColour) {
    struct Case {
        const char* name;
        Color colour;
    };
    const Case cases[] = {{"piece_1", {0.91f, 0.2f, 0.24f}},  {"piece_2", {1, 0.83f, 0.1f}},
                          {"piece_3", {0.18f, 0.49f, 1}},     {"piece_4", {0.24f, 0.81f, 0.35f}},
                          {"piece_5", {0.65f, 0.29f, 0.88f}}, {"piece_6", {1, 0.54f, 0.12f}}};
    for (const Case& c : cases) {
        SpritePtr s = Sprites::Get(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        // Below the highlight, in the body of the gem.
        Color got = s->texture->GetPixel(36, 30);
        // The tolerance of 0.06 is about 15 of 255 levels, which leaves room for rounded table
        // colours and shading but still tells the six pieces apart.
        EXPECT_NEAR(got.r, c.colour.r, 0.06f) << c.name;
        EXPECT_NEAR(got.g, c.colour.g, 0.06f) << c.name;
        EXPECT_NEAR(got.b, c.colour.b, 0.06f) << c.name;
        EXPECT_EQ(got.a, 1.f) << c.name;
        EXPECT_EQ(s->texture->GetPixel(0, 0).a, 0.f) << c.name << " corner should be transparent";
    }
}

TEST_F(Sprites_, AtlasSettingsGiveNineSliceBorders) {
    SpritePtr frame = Sprites::Get("ui/panel_frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->border, (SpriteBorder{32, 32, 32, 32}));
    SpritePtr button = Sprites::Get("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->border, (SpriteBorder{30, 28, 30, 28}));
    EXPECT_EQ(button->pixelSize(), Vector2(160, 64));
}

TEST_F(Sprites_, MissingNamesLogAndGiveNull) {
    EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
    EXPECT_TRUE(Logged("Sprites: no sprite named 'no_such_sprite'"));
    // Get logs a missing name, while Find and Exists stay silent. Without clearing here, the line
    // logged by Get would make the empty-log check below fail.
    ClearLog();
    EXPECT_EQ(Sprites::Find("no_such_sprite"), nullptr);
    EXPECT_FALSE(Sprites::Exists("no_such_sprite"));
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Sprites::Get("pieces/no_such"), nullptr);
    EXPECT_EQ(Sprites::Get("no_atlas/piece_1"), nullptr);
    EXPECT_EQ(Sprites::Get(""), nullptr);
    EXPECT_EQ(Sprites::GetAtlas("no_atlas"), nullptr);
    EXPECT_TRUE(Logged("no atlas named 'no_atlas'"));
    EXPECT_EQ(Sprites::GetAtlas("pieces")->GetSprite("nope"), nullptr);
    EXPECT_TRUE(Logged("SpriteAtlas 'pieces': no sprite named 'nope'"));
}

TEST_F(Sprites_, FoldersSheetsAndSettingsFromAnArtFolder) {
    fs::path dir = TempDir();
    // A 4 x 2 sheet: left half red, right half blue, cut into two named sprites.
    auto sheet = Texture::Create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) sheet->SetPixel(x, y, x < 2 ? Color::red() : Color::blue());
    fs::create_directories(dir / "fx");
    ASSERT_TRUE(sheet->SavePNG((dir / "fx" / "sparks.png").string()));
    // The sheet's "ppu" applies to its sprites, and "spark_b" overrides the pivot. "broken" leaves
    // out its rect, so it must be dropped with a log line while its two siblings still load.
    Write(dir / "fx" / "sparks.sheet.json",
          R"({"image": "sparks.png", "ppu": 50,
              "sprites": {"spark_a": {"rect": [0, 0, 2, 2]},
                          "spark_b": {"rect": [2, 0, 2, 2], "pivot": [0, 1]},
                          "broken": {"pivot": [0, 0]}}})");
    Write(
        dir / "icons" / "dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#00ff00"/></svg>)");
    Write(dir / "icons" / "bad.svg", "<svg this is not xml");
    // The settings override the file's own size: the 10 x 20 SVG becomes a 20 x 40 sprite with 10
    // pixels per unit.
    Write(dir / "icons" / "atlas.json",
          R"({"ppu": 10, "sprites": {"dot": {"size": [20, 40], "border": [1, 2, 3, 4]}}})");

    Sprites::SetArtDir(dir.string());
    SpritePtr a = Sprites::Get("spark_a");
    SpritePtr b = Sprites::Get("fx/spark_b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(b->rect, (Rect{2, 0, 2, 2}));
    EXPECT_EQ(b->pivot, Vector2(0, 1));
    EXPECT_EQ(a->pixelsPerUnit, 50.f);
    // Both sprites share one texture, so a sprite's pixels have to be read at its rect's offset: x
    // = 0 falls in the red half and x = 2 in the blue half.
    EXPECT_EQ(a->texture->GetPixel(static_cast<int>(a->rect.x), 0), Color::red());
    EXPECT_EQ(a->texture->GetPixel(static_cast<int>(b->rect.x), 0), Color::blue());
    EXPECT_EQ(Sprites::Find("sparks"), nullptr);  // a sheet's image is not a sprite itself
    EXPECT_EQ(Sprites::Find("broken"), nullptr);
    EXPECT_TRUE(Logged("'broken' has no rect"));

    SpritePtr dot = Sprites::Get("icons/dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->pixelSize(), Vector2(20, 40));
    EXPECT_EQ(dot->pixelsPerUnit, 10.f);
    EXPECT_EQ(dot->border, (SpriteBorder{1, 2, 3, 4}));
    EXPECT_EQ(Sprites::Find("bad"), nullptr);
    EXPECT_TRUE(Logged("cannot parse SVG"));
    EXPECT_EQ(Sprites::AtlasNames(), (std::vector<std::string>{"", "fx", "icons"}));
}

TEST_F(Sprites_, PackagedSvgIsDrawnOnlyWhenItsPixelsAreNeeded) {
    fs::path dir = TempDir();
    Write(
        dir / "art" / "wide.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#0000ff"/></svg>)");
    Write(dir / "art" / "atlas.json", R"({"scale": 2})");
    Sprites::SetArtDir(dir.string());

    SpritePtr wide = Sprites::Get("art/wide");
    ASSERT_NE(wide, nullptr);
    // Sized from the file (times the atlas scale) without drawing it.
    EXPECT_EQ(wide->pixelSize(), Vector2(16, 8));
    // This has to come before GetPixel, which draws the texture.
    EXPECT_FALSE(wide->texture->drawn());

    // (15, 7) is the last pixel of the 16 x 8 image, so the blue fill must reach the far corner
    // after scaling.
    EXPECT_EQ(wide->texture->GetPixel(15, 7), Color::blue());
    EXPECT_TRUE(wide->texture->drawn());
    // Texture::Load is given 16 x 8 explicitly because the scale of 2 comes from the atlas
    // settings and not from the SVG. Equal pixels show that drawing late changes nothing in the
    // result.
    auto eager = Texture::Load((dir / "art" / "wide.svg").string(), 16, 8);
    ASSERT_NE(eager, nullptr);
    EXPECT_EQ(wide->texture->pixels(), eager->pixels());
}

TEST_F(Sprites_, ADeferredSvgIsSizedLikeTheParsedFile) {
    fs::path dir = TempDir();
    struct Case {
        const char* name;
        const char* svg;
        int width, height;  // asked for; 0 = the file's own
        int expectW, expectH;
    };
    // When one side is asked for, the other follows the file's proportions: an 8 x 4 file asked
    // for height 12 becomes 12 * 8 / 4 = 24 wide. The single-quoted height and the leading
    // stroke-width exercise the reading of the root tag's attributes.
    const Case cases[] = {
        {"plain", R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="40"/>)", 0, 0, 56,
         40},
        {"px units", R"(<svg width="20px" height='10px' xmlns="http://www.w3.org/2000/svg"/>)", 0,
         0, 20, 10},
        {"one side asked", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)", 0,
         12, 24, 12},
        // Not plain lengths: sized by the parser (librsvg's 90 dpi; the view box for percents).
        {"inches", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in"/>)", 0, 0,
         90, 45},
        {"percent",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="100%" viewBox="0 0 30 15"/>)",
         0, 0, 30, 15},
        // The stroke's width is not the root's.
        {"stroke-width first",
         R"(<svg stroke-width="3" xmlns="http://www.w3.org/2000/svg" width="9" height="7"/>)", 0, 0,
         9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".svg");
        Write(file, c.svg);
        auto deferred = Texture::LoadDeferred(file.string(), c.width, c.height);
        ASSERT_NE(deferred, nullptr);
        EXPECT_EQ(deferred->width(), c.expectW);
        EXPECT_EQ(deferred->height(), c.expectH);
        // The ordinary load goes through the parser, so comparing the two catches a deferred size
        // that disagrees with it, even if the table itself were changed.
        auto parsed = Texture::Load(file.string(), c.width, c.height);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->width(), deferred->width());
        EXPECT_EQ(parsed->height(), deferred->height());
    }
}

TEST_F(Sprites_, EveryPackagedSvgIsSizedWithoutParsingAsTheParserSizesIt) {
    int checked = 0;
    std::error_code ec;
    // The error_code forms of the constructor and increment do not throw; an unreadable or absent
    // folder ends the loop instead. The count checked after the loop keeps such an empty walk from
    // passing unnoticed.
    for (auto it = fs::recursive_directory_iterator(Sprites::ArtDir(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".svg") continue;
        SCOPED_TRACE(it->path().string());
        auto deferred = Texture::LoadDeferred(it->path().string());
        ASSERT_NE(deferred, nullptr);
        // Still undrawn after loading; the size has to be known without the pixels having been
        // produced.
        EXPECT_FALSE(deferred->drawn());
        auto parsed = Texture::Load(it->path().string());
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(deferred->width(), parsed->width());
        EXPECT_EQ(deferred->height(), parsed->height());
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no packaged art found under " << Sprites::ArtDir();
}

TEST_F(Sprites_, ASizedSvgThatDoesNotParseLogsWhenDrawnAndStaysClear) {
    fs::path dir = TempDir();
    // The root tag is well formed and gives 6 x 6, but the rect tag is never closed. Sizing
    // therefore succeeds and the parse error appears only when the pixels are needed.
    Write(dir / "broken.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6"><rect width="6" </svg>)");
    auto tex = Texture::LoadDeferred((dir / "broken.svg").string());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 6);
    EXPECT_FALSE(Logged("cannot parse SVG"));
    EXPECT_EQ(tex->GetPixel(3, 3), Color::clear());
    EXPECT_TRUE(Logged("cannot parse SVG"));
    // A failed draw still leaves a full buffer of 6 * 6 * 4 = 144 bytes, so callers can index it
    // as usual.
    EXPECT_EQ(tex->pixels().size(), 6u * 6u * 4u);
}

// Straight-alpha RGBA of an SVG drawn the plain way: onto a surface cairo makes itself.
std::vector<std::uint8_t> CairoReference(const std::string& svg, int width, int height) {
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    // An empty result cannot equal the pixels of a texture that has a size, so a parse failure
    // here fails the comparison in the caller.
    if (!handle) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // librsvg fits the document into this viewport, so the reference is drawn at the texture's
    // size, whatever size the file states.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    g_object_unref(handle);
    // Cairo requires a flush before the surface memory is read directly, so that pending drawing
    // has landed in it.
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * height * 4);
    // Rows may be padded, so the source advances by cairo's stride while the packed output
    // advances by width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t v;
            // An ARGB32 pixel is one 32-bit value in native byte order with alpha in the top byte.
            // Copying it into an integer and shifting gives the right channels on either byte
            // order.
            std::memcpy(&v, data + static_cast<size_t>(y) * stride + x * 4, 4);
            std::uint32_t a = v >> 24, c[3] = {(v >> 16) & 255, (v >> 8) & 255, v & 255};
            std::uint8_t* o = px.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Cairo stores colour multiplied by alpha, and this divides it out with rounding: c =
            // 64 at a = 128 gives (64 * 255 + 64) / 128 = 128. The cap keeps the result within a
            // byte, and a = 0 skips the division.
            for (int k = 0; k < 3; ++k)
                o[k] = static_cast<std::uint8_t>(
                    a ? std::min<std::uint32_t>(255, (c[k] * 255 + a / 2) / a) : c[k]);
            o[3] = static_cast<std::uint8_t>(a);
        }
    // The surface owns the memory that data points to, so it is released only after the pixels
    // have been copied.
    cairo_surface_destroy(surface);
    return px;
}

TEST_F(Sprites_, PackagedArtIsExactlyWhatCairoDrawsOnItsOwnSurface) {
    int checked = 0;
    for (const char* folder : {"start", "screens"}) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(fs::path(Sprites::ArtDir()) / folder, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".svg") continue;
            SCOPED_TRACE(it->path().string());
            auto tex = Texture::LoadDeferred(it->path().string());
            ASSERT_NE(tex, nullptr);
            const auto reference =
                CairoReference(TestFolderText(it->path()), tex->width(), tex->height());
            // Reading pixels() draws the deferred texture here. Comparing inside EXPECT_TRUE keeps
            // a mismatch from printing both whole buffers, and no tolerance is allowed: the bytes
            // must be identical.
            EXPECT_TRUE(tex->pixels() == reference) << "pixels differ";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(Sprites_, SvgArtDrawnTogetherIsTheArtDrawnAlone) {
    // The start screen's art (a full-screen background among it) and the board's.
    std::vector<fs::path> files;
    for (const char* folder : {"start", "board", "vantrel/common"}) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(fs::path(Sprites::ArtDir()) / folder, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".svg") files.push_back(it->path());
    }
    // Directory iteration order is unspecified; sorting gives the batch the same order on every
    // run.
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 8u) << "no packaged art found under " << Sprites::ArtDir();
    std::vector<TexturePtr> together;
    // These are non-owning pointers, and the textures stay alive through the shared pointers in
    // together. Growth of that vector moves the shared pointers but not the textures they point
    // to.
    std::vector<const Texture*> batch;
    for (const auto& f : files) {
        together.push_back(Texture::LoadDeferred(f.string()));
        ASSERT_NE(together.back(), nullptr) << f;
        batch.push_back(together.back().get());
    }
    batch.push_back(batch.front());  // the same art twice is drawn once
    Texture::DrawDeferredTogether(batch);
    int withText = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        const bool hasText = TestFolderText(files[i]).find("<text") != std::string::npos;
        // This must be checked before the pixels are compared, because that comparison draws
        // whatever is still waiting.
        EXPECT_EQ(together[i]->drawn(), !hasText) << "art with text waits for its first use";
        withText += hasText;
        auto alone = Texture::LoadDeferred(files[i].string());
        ASSERT_NE(alone, nullptr);
        EXPECT_TRUE(alone->pixels() == together[i]->pixels()) << "pixels differ";
    }
    // Without at least one such file, the rule that text is held back from the batch would go
    // untested.
    EXPECT_GT(withText, 0) << "the art folders no longer hold an SVG with text";
    EXPECT_FALSE(Logged("SVG"));
}

TEST_F(Sprites_, ABrokenSvgDrawnTogetherFailsAtItsFirstUse) {
    fs::path dir = TempDir();
    const std::string good =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6"><rect width="6" height="6" fill="#00ff00"/></svg>)";
    Write(dir / "a.svg", good);
    Write(dir / "b.svg", good);
    Write(dir / "broken.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6"><rect width="6" </svg>)");
    auto a = Texture::LoadDeferred((dir / "a.svg").string());
    auto b = Texture::LoadDeferred((dir / "b.svg").string());
    auto broken = Texture::LoadDeferred((dir / "broken.svg").string());
    ASSERT_TRUE(a && b && broken);
    // The broken file sits between two good ones, so b shows that a failure does not stop the
    // textures after it.
    Texture::DrawDeferredTogether({a.get(), broken.get(), b.get()});
    EXPECT_TRUE(a->drawn());
    EXPECT_TRUE(b->drawn());
    EXPECT_EQ(b->GetPixel(3, 3), Color::green());
    EXPECT_FALSE(broken->drawn());
    // The batch must leave the failure unreported. The GetPixel below is the first use, and only
    // then does the log line with the file's path appear.
    EXPECT_FALSE(Logged("cannot parse SVG")) << "logged on the main thread at its first use";
    EXPECT_EQ(broken->GetPixel(3, 3), Color::clear());
    EXPECT_TRUE(Logged("cannot parse SVG " + (dir / "broken.svg").string()));
}

TEST_F(Sprites_, RegisteredAtlasesAreSearchedFirst) {
    auto atlas = SpriteAtlas::Create("generated");
    auto s = Sprite::Create(Texture::Create(4, 4));
    // The name deliberately matches a packaged sprite, so the bare name could resolve to either
    // one and shows which is searched first.
    s->name = "piece_1";
    atlas->Add(s);
    auto unnamed = Sprite::Create(Texture::Create(1, 1));
    atlas->Add(unnamed);
    EXPECT_TRUE(Logged("without a name"));
    Sprites::Register(atlas);
    EXPECT_EQ(Sprites::Get("piece_1"), s);
    EXPECT_EQ(Sprites::Get("generated/piece_1"), s);
    // Naming the atlas goes past the search order and must not return the generated sprite.
    EXPECT_NE(Sprites::Get("pieces/piece_1"), s);
    Sprites::Clear();
    EXPECT_NE(Sprites::Get("piece_1"), s);
}

TEST_F(Sprites_, TexturePixelsAreYUpAndSurvivePng) {
    auto t = Texture::Create(3, 2);
    t->SetPixel(0, 0, Color::red());  // bottom-left
    t->SetPixel(2, 1, {0, 0, 1, 0.5f});
    t->SetPixel(5, 5, Color::white());  // outside: ignored
    // Bytes are rows top to bottom: the bottom-left pixel starts the second row.
    EXPECT_EQ(t->pixels()[3 * 4 + 0], 255);
    EXPECT_EQ(t->pixels()[2 * 4 + 2], 255);
    EXPECT_EQ(t->GetPixel(9, 9), Color::clear());

    std::vector<std::uint8_t> png = t->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto back = Texture::Decode(png);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    // Exact equality includes the half-transparent blue pixel, so its colour must come back
    // without being scaled by alpha.
    EXPECT_EQ(back->pixels(), t->pixels());
}

TEST_F(Sprites_, SvgIsDrawnAtTheAskedSize) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#ff0000"/></svg>)";
    struct Case {
        int w, h, wantW, wantH;
    };
    // Zero means the side is not asked for. With neither side given, the file's 40 x 20 is used;
    // width 100 alone gives height 100 * 20 / 40 = 50, and height 10 alone gives width 20.
    for (Case c :
         {Case{0, 0, 40, 20}, Case{80, 40, 80, 40}, Case{100, 0, 100, 50}, Case{0, 10, 20, 10}}) {
        auto t = Texture::FromSvg(svg, c.w, c.h);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.wantW);
        EXPECT_EQ(t->height(), c.wantH);
        EXPECT_EQ(t->GetPixel(c.wantW / 2, c.wantH / 2), Color::red());
    }
    // Decode is given only bytes, with no file name, so it has to recognise SVG from the content.
    auto fromBytes = Texture::Decode(std::vector<std::uint8_t>(svg.begin(), svg.end()));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->width(), 40);
}

TEST_F(Sprites_, JpegDecodes) {
    // Web images arrive as JPEG; SDL_image writes one to check the decoder path.
    auto t = Texture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t->SetPixel(x, y, {0.2f, 0.6f, 0.9f, 1});
    // The surface borrows the texture's pixel memory without copying it, so t must outlive the
    // surface. The pitch of 64 is 16 pixels of 4 bytes, and freeing the surface leaves the
    // borrowed pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(t->mutablePixels().data(), 16, 16, 32,
                                                              64, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const fs::path path = TempDir() / "photo.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, path.string().c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    auto back = Texture::Load(path.string());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 16);
    Color c = back->GetPixel(8, 8);
    // JPEG is lossy, so the channels are compared with a tolerance; a flat colour keeps the error
    // small.
    EXPECT_NEAR(c.r, 0.2f, 0.05f);
    EXPECT_NEAR(c.g, 0.6f, 0.05f);
    EXPECT_NEAR(c.b, 0.9f, 0.05f);
}

TEST_F(Sprites_, BrokenImagesLogAndGiveNull) {
    // A 2 x 2 RGBA image needs 2 * 2 * 4 = 16 bytes, so 15 is one short.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_TRUE(Logged("do not make a 2x2 RGBA image"));
    EXPECT_EQ(Texture::Decode({1, 2, 3, 4, 5}), nullptr);
    EXPECT_TRUE(Logged("cannot decode"));
    EXPECT_EQ(Texture::Decode({}), nullptr);
    EXPECT_EQ(Texture::Load("/no/such/file.png"), nullptr);
    EXPECT_TRUE(Logged("cannot read '/no/such/file.png'"));
    // Half of a real PNG still begins with a valid signature, so this reaches the decoder's
    // handling of missing data, unlike the five arbitrary bytes above.
    std::vector<std::uint8_t> truncated = Texture::Create(8, 8)->EncodeToPNG();
    truncated.resize(truncated.size() / 2);
    EXPECT_EQ(Texture::Decode(truncated), nullptr);
    EXPECT_EQ(Texture::FromSvg("<svg width='0' height='0' xmlns='http://www.w3.org/2000/svg'/>"),
              nullptr);
}

}  // namespace
}  // namespace render_tests
