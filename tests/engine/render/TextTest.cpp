// Text through SDL_ttf and the CJK font: pixels land inside the layout rect, markup colours,
// alignment and wrapping, and layouts kept while a text stays the same.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/render/RenderFixture.h"
#include "tests/support/TestFolder.h"

using namespace engine;

namespace render_tests {
namespace {

// Draws and measures text through Graphics on a 720 x 1280 frame whose y axis points up, then
// checks pixels, metrics, log lines or frame statistics. A drawing test hands AddPass a callback,
// which runs again for each frame, so a captured variable changed between frames changes what the
// next frame draws. Tests that look at pixels call Render first, and those that need just the
// statistics use Step. Tests that loop over drawn cases end each round with Restart, because the
// callback holds references to loop variables that are about to go out of scope. The last tests
// measure without drawing and watch how font files are opened, read and held in memory.
class Text : public RenderFixture {
  protected:
    // Bounding box of the lit pixels in the frame.
    Rect LitBounds() const {
        // The bounds start inverted, so the first lit pixel sets all four; if nothing is lit, x1
        // stays -1 and the function returns an empty rect.
        int x0 = 720, y0 = 1280, x1 = -1, y1 = -1;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x)
                if (!Near(frame_->GetPixel(x, y), Color::black(), 0.1f)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) return {};
        // Both ends are inclusive, hence the + 1: a single lit pixel at x = 5 gives a width of 1.
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
    }
};

TEST_F(Text, RendersInsideItsRect) {
    const char* texts[] = {"Hello, world", "你好世界，开始游戏", "Mixed 中文 and Latin 123",
                           "<b>Bold</b> text", "第一行\n第二行"};
    const Rect rect{100, 600, 520, 200};
    for (const char* text : texts) {
        AddPass(10, [&] {
            TextStyle style;
            style.fontSize = 40;
            Graphics::DrawText(text, rect, style);
        });
        ASSERT_TRUE(Render());
        SCOPED_TRACE(text);
        int inside = CountDifferent(rect, Color::black());
        // Without this minimum the equality below would also hold for a blank frame, as 0 == 0.
        EXPECT_GT(inside, 200);
        // The whole frame holds no more lit pixels than the rect does, so none landed outside it.
        EXPECT_EQ(CountDifferent({0, 0, 720, 1280}, Color::black()), inside);
        Restart();
    }
}

TEST_F(Text, ColourMarkupTintsItsRun) {
    AddPass(10, [] {
        TextStyle style;
        style.fontSize = 48;
        Graphics::DrawText("<color=#FF0000>红色</color><color=#00FF0080>绿</color>",
                           {100, 600, 520, 100}, style);
    });
    ASSERT_TRUE(Render());
    int red = 0, green = 0, white = 0;
    for (int y = 600; y < 700; ++y)
        for (int x = 100; x < 620; ++x) {
            Color c = At(static_cast<float>(x), static_cast<float>(y));
            // Smoothed glyph edges over black fall below 0.8 and are not counted, so the totals
            // are checked against loose minimums.
            if (c.r > 0.8f && c.g < 0.2f) ++red;
            // Alpha 0x80 is 128 / 255, about 0.5, which sits in the middle of the 0.3 to 0.7
            // window.
            if (c.g > 0.3f && c.g < 0.7f && c.r < 0.1f) ++green;  // half alpha over black
            if (c.r > 0.8f && c.g > 0.8f) ++white;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 50);
    // Red and green both high fits neither run, so such a pixel would come from a glyph that
    // missed its tint.
    EXPECT_EQ(white, 0);
}

TEST_F(Text, AlignmentPlacesTheTextInTheRect) {
    struct Case {
        TextAnchor anchor;
        int col, row;  // 0 left/top, 1 centre, 2 right/bottom
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2},
                          {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::LowerLeft, 0, 2}};
    // Each third of this rect is 200 units wide and high, far larger than two letters at size 40,
    // so the box's centre falls clearly in one cell.
    const Rect rect{60, 300, 600, 600};
    for (const Case& c : cases) {
        AddPass(10, [&] {
            TextStyle style;
            style.fontSize = 40;
            style.alignment = c.anchor;
            Graphics::DrawText("Ab", rect, style);
        });
        ASSERT_TRUE(Render());
        Rect lit = LitBounds();
        // A blank frame has no box to place, so the test stops before the centre is used.
        ASSERT_GT(lit.width, 0);
        Vector2 centre = lit.center();
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // The lit box's centre falls in the matching third of the rect.
        EXPECT_EQ(static_cast<int>((centre.x - rect.x) / (rect.width / 3)), c.col);
        // Rows count from the top while y grows upward, so the distance is taken from yMax, here
        // 900: a centre at y 880 gives 20 / 200, row 0, and one at 600 gives 300 / 200, row 1.
        EXPECT_EQ(static_cast<int>((rect.yMax() - centre.y) / (rect.height / 3)), c.row);
        Restart();
    }
}

TEST_F(Text, ClipVerticallyDropsLinesBelowTheRect) {
    const Rect rect{100, 600, 500, 60};
    // The unclipped round shows that the lines really do run past the rect, which gives the zero
    // in the clipped round its meaning.
    for (bool clip : {false, true}) {
        AddPass(10, [&] {
            TextStyle style;
            style.fontSize = 40;
            style.clipVertically = clip;
            Graphics::DrawText("one\ntwo\nthree", rect, style);
        });
        ASSERT_TRUE(Render());
        // The area spans y 400 to 600 and so ends exactly where the rect begins.
        int below = CountDifferent({100, 400, 500, 200}, Color::black());
        if (clip)
            EXPECT_EQ(below, 0);
        else
            EXPECT_GT(below, 100);
        Restart();
    }
}

TEST_F(Text, MeasureWrapsAtTheWidth) {
    TextStyle style;
    style.fontSize = 30;
    TextMetrics one = Graphics::MeasureText("the quick brown fox jumps over the lazy dog", style);
    EXPECT_EQ(one.lines, 1);
    EXPECT_GT(one.width, 300);
    EXPECT_GT(one.lineHeight, 30);

    // The third argument is the width to wrap at; the call above leaves it out and gets one line.
    TextMetrics wrapped =
        Graphics::MeasureText("the quick brown fox jumps over the lazy dog", style, 200);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GT(wrapped.height, one.height * 2);

    // Chinese breaks between any two characters; closing punctuation stays on its line.
    TextMetrics cjk = Graphics::MeasureText("一二三四五六七八九十一二三四五六七八九十", style, 160);
    // If a character is about as wide as the font size, five take 150 of the 160 units, and the
    // twenty make four lines.
    EXPECT_GE(cjk.lines, 4);
    EXPECT_LE(cjk.width, 160);

    // With wrapping off the width no longer breaks lines, but newlines in the text still do.
    style.wrap = false;
    EXPECT_EQ(Graphics::MeasureText("the quick brown fox jumps", style, 100).lines, 1);
    EXPECT_EQ(Graphics::MeasureText("a\nb\nc", style).lines, 3);

    // The copy is taken before lineSpacing changes, so the two styles differ in that alone.
    TextStyle single = style;
    style.lineSpacing = 2;
    // Two lines of height h take 2h; if doubling the spacing only doubles the step between them,
    // they take 3h, a ratio of 1.5, so 1.4 leaves some margin.
    EXPECT_GT(Graphics::MeasureText("a\nb", style).height,
              Graphics::MeasureText("a\nb", single).height * 1.4f);
    EXPECT_EQ(Graphics::MeasureText("", style).width, 0);
}

TEST_F(Text, LongWordBreaksBetweenCharacters) {
    TextStyle style;
    style.fontSize = 30;
    // There is no space to break at, so staying within 100 units means splitting the word itself.
    TextMetrics m = Graphics::MeasureText("abcdefghijklmnopqrstuvwxyz", style, 100);
    EXPECT_GE(m.lines, 3);
    EXPECT_LE(m.width, 100);
}

TEST_F(Text, MarkupIsStrippedAndUnknownTagsStay) {
    EXPECT_EQ(Graphics::StripMarkup("<color=#FF0000>红</color>色<b>b</b><size=40>s</size>"),
              "红色bs");
    // A known tag with a bad value is kept like an unknown one, and its closing tag stays with it.
    EXPECT_EQ(Graphics::StripMarkup("a <u>b</u> <color=nope>c</color>"),
              "a <u>b</u> <color=nope>c</color>");
    // A lone angle bracket is ordinary text.
    EXPECT_EQ(Graphics::StripMarkup("1 < 2 > 0"), "1 < 2 > 0");
    // With richText off the tags are measured as characters, so eight glyphs are compared with the
    // single bold x.
    TextStyle plain;
    plain.richText = false;
    EXPECT_GT(Graphics::MeasureText("<b>x</b>", plain).width,
              Graphics::MeasureText("<b>x</b>", TextStyle{}).width);
}

TEST_F(Text, MissingFontFallsBackToTheDefault) {
    TextStyle style;
    style.font = "/no/such/font.ttf";
    TextMetrics m = Graphics::MeasureText("Hello", style);
    EXPECT_GT(m.width, 0);
    EXPECT_TRUE(Logged("cannot open font '/no/such/font.ttf'"));
}

TEST_F(Text, RepeatedTextReusesTheCache) {
    AddPass(10, [] {
        TextStyle style;
        Graphics::DrawText("cached label", {0, 0, 400, 100}, style);
    });
    // These frames let the cache fill before its size is noted; the same text drawn in later
    // frames must not add entries.
    Step(3);
    int entries = Graphics::lastFrameStats().textCacheEntries;
    Step(3);
    EXPECT_EQ(Graphics::lastFrameStats().textCacheEntries, entries);
    // The text is still being drawn, so the steady count is not the result of drawing nothing.
    EXPECT_GT(Graphics::lastFrameStats().drawCalls, 0);
}

TEST_F(Text, AnUnchangedTextIsLaidOutOnce) {
    std::string label = "分数 1200";
    Color colour = Color::white();
    AddPass(10, [&] {
        TextStyle style;
        style.fontSize = 40;
        style.color = colour;
        Graphics::DrawText(label, {100, 600, 520, 100}, style);
        // A measure of the same text and style reuses the drawn layout.
        Graphics::MeasureText(label, style, 520);
    });
    Step(1);
    // One layout serves both calls in the pass: the measure's width of 520 equals the width of the
    // draw rect.
    EXPECT_EQ(Graphics::lastFrameStats().textLayouts, 1);
    Step(2);
    EXPECT_EQ(Graphics::lastFrameStats().textLayouts, 0) << "a still text is not measured again";

    label = "分数 1300";
    Step(1);
    EXPECT_EQ(Graphics::lastFrameStats().textLayouts, 1) << "a new string is laid out";

    // A colour change recolours the layout it has and draws in the new colour.
    colour = Color::red();
    ASSERT_TRUE(Render());
    EXPECT_EQ(Graphics::lastFrameStats().textLayouts, 0);
    int red = 0, white = 0;
    for (int y = 600; y < 700; ++y)
        for (int x = 100; x < 620; ++x) {
            const Color c = At(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 0.8f && c.g < 0.2f) ++red;
            if (c.r > 0.8f && c.g > 0.8f) ++white;
        }
    EXPECT_GT(red, 100);
    // No pixel keeps the old white, so the kept layout does not hold on to its earlier colour.
    EXPECT_EQ(white, 0);
}

TEST_F(Text, MarkupColoursFollowTheBaseAlphaOfACachedLayout) {
    float alpha = 1.f;
    AddPass(10, [&] {
        TextStyle style;
        style.fontSize = 48;
        style.color = {1, 1, 1, alpha};
        Graphics::DrawText("<color=#00FF00>绿色</color>", {100, 600, 520, 100}, style);
    });
    ASSERT_TRUE(Render());
    // The peak is used because a fade lowers the level of the pixels, not the area they cover;
    // solid glyph interiors show the full blended colour.
    auto brightest = [&] {
        float g = 0;
        for (int y = 600; y < 700; ++y)
            for (int x = 100; x < 620; ++x)
                g = std::max(g, At(static_cast<float>(x), static_cast<float>(y)).g);
        return g;
    };
    EXPECT_GT(brightest(), 0.9f);
    alpha = 0.5f;  // a fade: the markup colour fades with the text
    ASSERT_TRUE(Render());
    // The layout was made at alpha 1, so the new alpha has to reach the markup colour without a
    // new layout.
    EXPECT_EQ(Graphics::lastFrameStats().textLayouts, 0);
    // Full green at alpha 0.5 over black gives 0.5.
    EXPECT_NEAR(brightest(), 0.5f, 0.06f);
}

TEST_F(Text, SizesAndStylesOfOneFontAllMeasure) {
    TextStyle style;
    float previous = 0;
    for (int size : {12, 20, 28, 40, 64}) {
        style.fontSize = size;
        style.fontStyle = size % 2 ? FontStyle::Normal : FontStyle::Bold;
        const float w = Graphics::MeasureText("Width 宽度", style).width;
        // Starting from 0, this also requires the smallest size to have a positive width.
        EXPECT_GT(w, previous) << size;
        previous = w;
    }
}

// A counter of /proc/self/io ("syscr:", "rchar:"; -1 where the kernel does not say).
long IoCount(const std::string& name) {
    // The file is opened anew on each call to get current totals. They cover the whole process, so
    // callers compare two readings.
    std::ifstream io("/proc/self/io");
    std::string field;
    long value = 0;
    // Extraction splits at whitespace, so the name keeps its colon: "rchar: 1234" reads as
    // "rchar:" and 1234. If the file cannot be opened, the first read fails and the result is -1.
    while (io >> field >> value)
        if (field == name) return value;
    return -1;
}

// Kilobytes of the file at `path` resident in this process's mappings.
long ResidentKbOf(const std::string& path) {
    // The kernel lists resolved paths, so symbolic links are resolved first. canonical throws if
    // the path does not exist.
    const std::string file = std::filesystem::canonical(path).string();
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    long kb = 0;
    while (std::getline(maps, line)) {
        // A mapping starts "start-end perms offset device inode path"; its fields follow.
        const std::string first = line.substr(0, line.find(' '));
        // "7f12a000-7f12b000" passes as a mapping header, while "Rss:" has no hyphen and is
        // treated as a field.
        if (first.find('-') != std::string::npos &&
            first.find_first_not_of("0123456789abcdef-") == std::string::npos) {
            // Each header sets the flag again, so fields of other mappings are not counted. The
            // size check also keeps the unsigned subtraction from wrapping on short lines.
            inside = line.size() > file.size() &&
                     line.compare(line.size() - file.size(), file.size(), file) == 0;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            // For "Rss:   12 kB", stol skips the spaces and stops at the unit, giving 12. Values
            // are summed because a file can have several mappings.
            kb += std::stol(line.substr(4));
        }
    }
    return kb;
}

TEST_F(Text, EachSizeMeasuresAsItDidBeforeOtherSizesWereUsed) {
    TextStyle style;
    style.fontSize = 28;
    const TextMetrics one = Graphics::MeasureText("宽", style);
    ASSERT_GT(one.width, 0);
    // Other sizes and styles of the same file in between, the default size inside markup.
    for (int size : {12, 64, 40}) {
        TextStyle other;
        other.fontSize = size;
        other.fontStyle = size == 64 ? FontStyle::BoldAndItalic : FontStyle::Normal;
        EXPECT_GT(Graphics::MeasureText("<size=28>宽</size>度 Width", other).width, 0);
    }
    // A different string from the first, so a kept result for that one cannot answer; an exact
    // double width means the glyph still has its earlier advance.
    const TextMetrics two = Graphics::MeasureText("宽宽", style);
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(two.lineHeight, one.lineHeight);
    EXPECT_EQ(two.height, one.height);
}

// A large CJK font's glyphs are read a few bytes at a time, scattered over the file: what is read
// stays small, little of the file is held in memory, and a glyph costs a few reads, not one per
// field.
TEST_F(Text, NewGlyphsReadLittleOfTheFontFileAndHoldLess) {
    TextStyle style;
    style.fontSize = 30;
    ASSERT_GT(Graphics::MeasureText("开始", style).width, 0);  // the font file is open
    // The counters are read after the measure above, which keeps the cost of opening the font out
    // of the totals.
    const long calls = IoCount("syscr:"), bytes = IoCount("rchar:");
    if (calls < 0 || bytes < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
    const std::string text = "欢迎来到狗狗消消乐，每天签到领取金币奖励，连续通关解锁更多关卡和道具";
    int glyphs = 0;
    // None of these sizes was measured earlier in this test.
    for (int size : {23, 37, 52}) {
        style.fontSize = size;
        style.fontStyle = size == 37 ? FontStyle::Bold : FontStyle::Normal;
        EXPECT_GT(Graphics::MeasureText(text, style).width, 0) << size;
        glyphs += 33;
    }
    const long fileBytes =
        static_cast<long>(std::filesystem::file_size(Graphics::DefaultFontPath()));
    EXPECT_LT(IoCount("rchar:") - bytes, fileBytes / 2);
    // The count reaches 3 * 33 = 99, so the limit is 792 read calls.
    EXPECT_LT(IoCount("syscr:") - calls, 8 * glyphs);
    // Reads through a memory mapping do not show up in rchar, so resident pages are checked
    // separately.
    EXPECT_LT(ResidentKbOf(Graphics::DefaultFontPath()), 256);
}

TEST_F(Text, AFontKeepsWorkingAfterItsFileIsRemoved) {
    engine_test::TestFolder folder;
    const std::string copy = folder / "font.ttc";
    // The test deletes this copy, so the default font itself stays in place.
    std::filesystem::copy_file(Graphics::DefaultFontPath(), copy);
    TextStyle style;
    style.font = copy;
    style.fontSize = 20;
    const float small = Graphics::MeasureText("字体 font", style).width;
    ASSERT_GT(small, 0);
    std::filesystem::remove(copy);
    // A new size needs glyphs after the file has gone. On Linux a file that is still open stays
    // readable after its name is removed.
    style.fontSize = 40;
    EXPECT_GT(Graphics::MeasureText("字体 font", style).width, small);
    // The copy holds the default font, so a fallback would give the same widths; the log is what
    // tells the two apart.
    EXPECT_FALSE(Logged("cannot open font"));
}

TEST_F(Text, BrokenFontFilesFallBackToTheDefault) {
    engine_test::TestFolder folder;
    // The short entry passes its length, 6, because its data begins with a zero byte and would
    // otherwise become an empty string.
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"empty", folder.Put("empty.ttf", "")},
        {"not a font", folder.Put("junk.ttf", std::string(4096, '\x5a'))},
        {"cut short", folder.Put("short.ttf", std::string("\x00\x01\x00\x00\x00\x10", 6))},
        {"a folder", folder.path()},
    };
    TextStyle fallback;
    // Measured once with the default font; the equality in the loop is exact because a fallback
    // uses that same font.
    const float expected = Graphics::MeasureText("Hello 你好", fallback).width;
    for (const Case& c : cases) {
        TextStyle style;
        style.font = c.path;
        EXPECT_EQ(Graphics::MeasureText("Hello 你好", style).width, expected) << c.name;
        // The message contains the path, which differs for each case, so an earlier case cannot
        // satisfy the check.
        EXPECT_TRUE(Logged("cannot open font '" + c.path + "', using the default font")) << c.name;
    }
}

}  // namespace
}  // namespace render_tests
