// Text through SDL_ttf: markup runs, greedy line wrapping (between words, or between any two
// CJK characters), alignment in a rect, and a cache of rendered runs drawn tinted.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsInternal.h"

namespace engine {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Trimming starts above this many entries, and then drops just those unused for more than
// kCacheKeepFrames frames. Entries in recent use stay, so a cache can hold more than the limit.
constexpr size_t kCacheSoftLimit = 256;
constexpr std::uint64_t kCacheKeepFrames = 120;

// One font per file, set to the size and style asked for before each use: the autohinter
// analyses a face's glyph coverage and blue zones once per face, which is most of the cost of
// a new size, so sizes share the face instead of opening it again.
struct SharedFont {
    TTF_Font* font = nullptr;  // nullptr: the file did not open
    // The size and style now set on the face. GetFont compares against them to skip calls that
    // would change nothing.
    int size = 0;
    int style = 0;
};

struct CachedRun {
    TexturePtr texture;
    std::uint64_t lastUsed = 0;
};

// A font file read through a few cached blocks: FreeType asks for a glyph's few bytes at a time,
// each a seek and a read, which the blocks answer without a system call, and only what it reads
// is held. (A mapping of the file answers as fast, but every page it touches brings its
// neighbours with it: most of a large CJK font ends up resident.)
class FontReader {
  public:
    static constexpr size_t kBlock = 4 * 1024;
    // With 4 KiB blocks this caps the cached data at 128 KiB for each open font.
    static constexpr int kBlocks = 32;

    // nullptr (and errno) when the file cannot be opened or is not a regular file.
    static SDL_RWops* Open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        // Reads are bounded by the size taken here, and pread needs a file that can be read at any
        // offset, so pipes, directories and empty files are refused.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
            ::close(fd);
            return nullptr;
        }
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) {
            ::close(fd);
            return nullptr;
        }
        // From here the reader owns the descriptor, and the close callback below destroys the
        // reader.
        auto* reader = new FontReader(fd, st.st_size);
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = reader;
        rw->size = [](SDL_RWops* ops) -> Sint64 { return Of(ops).size_; };
        rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
            FontReader& r = Of(ops);
            const Sint64 base = whence == RW_SEEK_SET   ? 0
                                : whence == RW_SEEK_CUR ? r.pos_
                                                        : r.size_;
            // Checked before the addition so the position cannot go negative: in a 1000 byte file,
            // -1001 from the end fails and -1000 gives 0. A position past the end is accepted, and
            // reads there return nothing.
            if (offset < -base) return SDL_SetError("font file: seek before the start");
            r.pos_ = base + offset;
            return r.pos_;
        };
        rw->read = [](SDL_RWops* ops, void* to, size_t size, size_t count) -> size_t {
            if (size == 0 || count == 0) return 0;
            FontReader& r = Of(ops);
            const size_t got = r.Read(static_cast<std::uint8_t*>(to), size * count);
            // SDL counts whole items, not bytes: 10 bytes read as items of 4 report 2, although
            // the position has moved by 10.
            return got / size;
        };
        rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t {
            SDL_SetError("font file: read-only");
            return 0;
        };
        rw->close = [](SDL_RWops* ops) -> int {
            // The reader's destructor closes the descriptor; the SDL_RWops itself was allocated
            // separately and is freed after it.
            delete &Of(ops);
            SDL_FreeRW(ops);
            return 0;
        };
        return rw;
    }

    ~FontReader() { ::close(fd_); }
    FontReader(const FontReader&) = delete;
    FontReader& operator=(const FontReader&) = delete;

  private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        Sint64 index = -1;  // block number in the file, -1: empty
        size_t length = 0;  // bytes read (short at the end of the file)
        std::uint64_t used = 0;
    };

    FontReader(int fd, Sint64 size) : fd_(fd), size_(size) {}
    static FontReader& Of(SDL_RWops* ops) {
        return *static_cast<FontReader*>(ops->hidden.unknown.data1);
    }

    // Reads up to n bytes at the position and moves it on; fewer at the end of the file or on
    // a read error.
    size_t Read(std::uint8_t* to, size_t n) {
        size_t done = 0;
        while (done < n && pos_ < size_) {
            const size_t want = std::min<size_t>(n - done, static_cast<size_t>(size_ - pos_));
            // A whole table at once: straight into the caller's buffer.
            if (want >= kBlock) {
                // pread takes its own offset and leaves the descriptor's alone, so pos_ is the
                // single position to keep up to date. A short read just sends the loop round again
                // for the rest.
                const ssize_t got = ::pread(fd_, to + done, want, pos_);
                if (got <= 0) break;
                done += static_cast<size_t>(got);
                pos_ += got;
                continue;
            }
            const Block* b = Fetch(pos_ / static_cast<Sint64>(kBlock));
            if (!b) break;
            const size_t at = static_cast<size_t>(pos_ % static_cast<Sint64>(kBlock));
            // The block came back shorter than the size recorded at opening promised, so there is
            // nothing to copy at this position.
            if (at >= b->length) break;
            // A read that crosses a block edge takes one turn per block: 100 bytes from position
            // 4090 copy 6 from block 0 and 94 from block 1.
            const size_t take = std::min(want, b->length - at);
            std::memcpy(to + done, b->bytes.get() + at, take);
            done += take;
            pos_ += static_cast<Sint64>(take);
        }
        return done;
    }

    // Returns the cached block or loads it over the least recently used one. Unfilled blocks have
    // a use count of 0, so they are taken before any filled one is replaced. The pointer holds
    // until the next Fetch, which may reuse the block. Returns nullptr at the end of the file or
    // on a read error.
    const Block* Fetch(Sint64 index) {
        Block* victim = &blocks_[0];
        for (Block& b : blocks_) {
            if (b.index == index) {
                b.used = ++clock_;
                return &b;
            }
            if (b.used < victim->used) victim = &b;
        }
        if (!victim->bytes) victim->bytes = std::make_unique<std::uint8_t[]>(kBlock);
        const ssize_t got =
            ::pread(fd_, victim->bytes.get(), kBlock, index * static_cast<Sint64>(kBlock));
        if (got <= 0) {
            // The buffer may no longer match its old block number, so the number is cleared to
            // keep a later lookup from finding it.
            victim->index = -1;
            return nullptr;
        }
        victim->index = index;
        victim->length = static_cast<size_t>(got);
        victim->used = ++clock_;
        return victim;
    }

    int fd_;
    Sint64 size_;
    Sint64 pos_ = 0;
    Block blocks_[kBlocks];
    std::uint64_t clock_ = 0;
};

// Everything the text code shares between calls: the SDL_ttf start-up result, the open faces, the
// rendered runs and the frame counter that ages both caches.
struct TextState {
    bool ttfReady = false;
    bool ttfFailed = false;
    std::map<std::string, SharedFont> fonts;  // by path
    std::map<std::string, bool> reportedFonts;
    // Keyed by font path, size, style bits and text. Colour is left out because runs are rendered
    // white and tinted when drawn.
    std::map<std::tuple<std::string, int, int, std::string>, CachedRun> runs;
    std::uint64_t frame = 0;

    // The order matters: fonts must be closed while SDL_ttf is still running, so TTF_Quit comes
    // last.
    ~TextState() {
        runs.clear();
        for (auto& [path, shared] : fonts)
            if (shared.font) TTF_CloseFont(shared.font);
        if (ttfReady) TTF_Quit();
    }
};

TextState& T() {
    static TextState t;
    return t;
}

// Opens face 0, the first one when the file is a collection such as a .ttc.
TTF_Font* OpenFont(const std::string& path, int size) {
    SDL_RWops* src = FontReader::Open(path);
    if (!src) {
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    // The font closes its reader, also when it fails to open.
    return TTF_OpenFontIndexRW(src, /*freesrc=*/1, size, 0);
}

int TtfStyle(bool bold, bool italic) {
    return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
}

// The font of `requested` (empty: the default) at `size` and `style`, until the next call.
TTF_Font* GetFont(const std::string& requested, int size, int style) {
    TextState& t = T();
    if (!t.ttfReady) {
        // A failed start is remembered, so later calls give up at once instead of trying and
        // logging for every text.
        if (t.ttfFailed) return nullptr;
        if (TTF_Init() != 0) {
            t.ttfFailed = true;
            Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
            return nullptr;
        }
        t.ttfReady = true;
    }
    std::string path = requested.empty() ? Graphics::DefaultFontPath() : requested;
    // Keeps a zero, negative or huge style size within what is asked of SDL_ttf; 512 is also the
    // largest size a markup tag may set.
    size = std::clamp(size, 1, 512);
    // The entry is made before the file is opened and stays when opening fails, so a missing font
    // is not looked for again on every call.
    auto [it, added] = t.fonts.try_emplace(path);
    SharedFont& shared = it->second;
    if (added) {
        shared.font = OpenFont(path, size);
        if (shared.font) {
            shared.size = size;
            TTF_SetFontStyle(shared.font, style);
            shared.style = style;
            TTF_SetFontHinting(shared.font, TTF_HINTING_LIGHT);
        }
    }
    if (!shared.font) {
        if (path != Graphics::DefaultFontPath()) {
            if (!t.reportedFonts[path])
                Log::Error("Text: cannot open font '" + path + "', using the default font");
            t.reportedFonts[path] = true;
            // The empty name resolves to the default path, so the nested call cannot enter this
            // branch again and the recursion is one level deep.
            return GetFont("", size, style);
        }
        if (!t.reportedFonts[path])
            Log::Error("Text: cannot open font '" + path + "': " + TTF_GetError());
        t.reportedFonts[path] = true;
        return nullptr;
    }
    // Two texts at sizes 20 and 40 from one file get the same pointer, so a caller has to finish
    // measuring or rendering before anything calls GetFont again. When the change fails the
    // recorded size stays as it was, and the next call tries once more.
    if (shared.size != size) {
        if (TTF_SetFontSize(shared.font, size) != 0) {
            Log::Error("Text: cannot set font '" + path + "' to size " + std::to_string(size) +
                       ": " + TTF_GetError());
            return nullptr;
        }
        shared.size = size;
    }
    if (shared.style != style) {
        TTF_SetFontStyle(shared.font, style);
        shared.style = style;
    }
    return shared.font;
}

// ---- markup ---------------------------------------------------------------------------

struct RunStyle {
    Color color;
    int size = 28;
    bool bold = false, italic = false;
};

struct Run {
    std::string text;
    RunStyle style;
};

bool ParseHex(std::string_view hex, Color& out, float baseAlpha) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            // The first digit is the high one: f8 becomes 15 * 16 + 8 = 248.
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f * baseAlpha};
    return true;
}

// Names match exactly and in lower case. As in ParseHex, the base alpha scales the result.
bool NamedColor(std::string_view name, Color& out, float baseAlpha) {
    static const std::pair<std::string_view, Color> names[] = {
        {"white", Color::white()},    {"black", Color::black()}, {"red", Color::red()},
        {"green", {0, 0.5f, 0, 1}},   {"blue", Color::blue()},   {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", Color::gray()},   {"gray", Color::gray()},
        {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
    for (const auto& [n, c] : names)
        if (n == name) {
            out = {c.r, c.g, c.b, c.a * baseAlpha};
            return true;
        }
    return false;
}

// Splits the text into runs of one style. Colours and sizes are stacks and bold and italic are
// counters, so nested tags return to what surrounded them. Text collects in `current` and is
// flushed before each style change, so it keeps the style it was written under. A tag that is not
// understood, or has no closing bracket, stays in the text as typed.
std::vector<Run> ParseRuns(std::string_view text, const TextStyle& style) {
    std::vector<Run> runs;
    RunStyle base{
        style.color, style.fontSize,
        style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic,
        style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic};
    // The base style sits at the bottom of each stack and is not popped, so back() is valid
    // throughout. A closing colour or size tag with nothing open is left as visible text.
    std::vector<Color> colors{base.color};
    std::vector<int> sizes{base.size};
    // A bold or italic base starts its counter at 1, so a closing tag without an opening one
    // switches the base style off.
    int bold = base.bold ? 1 : 0, italic = base.italic ? 1 : 0;
    std::string current;
    auto styleNow = [&] { return RunStyle{colors.back(), sizes.back(), bold > 0, italic > 0}; };
    auto flush = [&] {
        if (current.empty()) return;
        runs.push_back({current, styleNow()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (style.richText && text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Color c;
                int n = 0;
                if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') &&
                        v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    // The remainder after the # goes to ParseHex, anything else to the name table.
                    // If neither accepts it, the whole tag is shown as text.
                    handled = (v.starts_with("#") && ParseHex(v.substr(1), c, style.color.a)) ||
                              NamedColor(v, c, style.color.a);
                    if (handled) {
                        flush();
                        colors.push_back(c);
                    }
                } else if (tag == "/color" && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                } else if (tag == "b" || tag == "/b") {
                    flush();
                    bold += tag == "b" ? 1 : (bold > 0 ? -1 : 0);
                } else if (tag == "i" || tag == "/i") {
                    flush();
                    italic += tag == "i" ? 1 : (italic > 0 ? -1 : 0);
                } else if (tag.starts_with("size=")) {
                    std::string num(tag.substr(5));
                    char* end = nullptr;
                    long v = std::strtol(num.c_str(), &end, 10);
                    // The entire value has to be a number from 1 to 512: 12px is refused because
                    // parsing stops at the p, and an overflowing number comes back far above the
                    // limit.
                    handled = !num.empty() && end && *end == 0 && v > 0 && v <= 512;
                    if (handled) {
                        flush();
                        n = static_cast<int>(v);
                        sizes.push_back(n);
                    }
                } else if (tag == "/size" && sizes.size() > 1) {
                    flush();
                    sizes.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copying byte by byte keeps UTF-8 intact, because the bracket bytes searched for cannot
        // occur inside a multi-byte character.
        current += text[i++];
    }
    flush();
    return runs;
}

// ---- layout ---------------------------------------------------------------------------

char32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Covers a stray continuation byte and a sequence cut off by the end of the string, before any
    // byte beyond the end is read.
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
        ++i;
        return 0xFFFD;
    }
    // The lead byte keeps fewer payload bits the longer the sequence: the mask is 1F, 0F or 07 for
    // one, two or three further bytes.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Characters that may be split from their neighbours without a space. The ranges also take in
// kana, Hangul syllables, CJK punctuation and full-width forms, which is why DoLayout checks
// closing punctuation separately.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not start a line.
bool IsClosingPunct(char32_t c) {
    static constexpr char32_t list[] = {U'，', U'。', U'！', U'？', U'；', U'：', U'、',
                                        U'）', U'》', U'」', U'』', U'】', U'…',  U',',
                                        U'.',  U'!',  U'?',  U';',  U':',  U')'};
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

// A stretch of one run on one line. `run` is an index into Layout::runs, which stays right when
// the layout is moved into the cache; `x` counts from the line's left edge before alignment.
struct Piece {
    std::string text;
    int run = 0;
    float x = 0, width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;   // without trailing spaces
    float ascent = 0;  // largest font ascent on the line
    float height = 0;  // largest font height
    float skip = 0;    // largest line skip
};

struct Layout {
    std::vector<Run> runs;
    std::vector<Line> lines;
    float width = 0, height = 0;
    float lineHeight = 0;
};

// Gives 0 for a missing font, an empty string or a failed measurement, so such text takes no room
// on the line.
float TextWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (!font || s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

TTF_Font* RunFont(const TextStyle& style, const RunStyle& rs) {
    return GetFont(style.font, rs.size, TtfStyle(rs.bold, rs.italic));
}

// Cuts each run into tokens, measures them and places them left to right, starting a new line when
// the next one would pass maxWidth. A second pass works out line heights, once it is known which
// runs ended up on which line. A maxWidth of 0 or less turns wrapping off.
Layout DoLayout(std::string_view utf8, const TextStyle& style, float maxWidth) {
    Layout L;
    L.runs = ParseRuns(utf8, style);
    const bool wrap = style.wrap && maxWidth > 0;
    // Read now: the font changes size for the runs below.
    float baseAscent = style.fontSize * 0.8f, baseHeight = static_cast<float>(style.fontSize),
          baseSkip = style.fontSize * 1.2f;
    // The plain base font sets the least height of every line, so an empty line still takes up
    // space. Without a font the estimates above stand in.
    if (TTF_Font* baseFont = GetFont(style.font, style.fontSize, 0)) {
        baseAscent = static_cast<float>(TTF_FontAscent(baseFont));
        baseHeight = static_cast<float>(TTF_FontHeight(baseFont));
        baseSkip = static_cast<float>(TTF_FontLineSkip(baseFont));
    }

    // There is a line from the start, so back() is valid in the lambdas and an empty text measures
    // one line high.
    L.lines.emplace_back();
    float lineX = 0;
    auto newLine = [&] {
        L.lines.emplace_back();
        lineX = 0;
    };
    auto append = [&](int run, const std::string& tok, float w, bool space) {
        Line& line = L.lines.back();
        // Applies to every line after the first, including one begun by a line break in the text;
        // the first line keeps its indent.
        if (space && line.pieces.empty() && L.lines.size() > 1 && wrap) return;  // no leading space
        // Tokens of one run that touch are joined into one piece, so a line needs one texture per
        // run rather than one per word. Widths are whole numbers, so comparing the floats exactly
        // works.
        if (!line.pieces.empty() && line.pieces.back().run == run &&
            line.pieces.back().x + line.pieces.back().width == lineX) {
            line.pieces.back().text += tok;
            line.pieces.back().width += w;
        } else {
            line.pieces.push_back({tok, run, lineX, w});
        }
        lineX += w;
        // Spaces move lineX but not the width: a word of 20 and a space of 5 leave lineX at 25 and
        // the width at 20, so alignment ignores the trailing space.
        if (!space) line.width = lineX;
    };

    for (int r = 0; r < static_cast<int>(L.runs.size()); ++r) {
        const Run& run = L.runs[static_cast<size_t>(r)];
        TTF_Font* font = RunFont(style, run.style);
        if (!font) continue;
        // Tokens: a word, a space, a CJK character (with closing punctuation glued to it).
        size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            size_t start = i;
            char32_t c = DecodeUtf8(s, i);
            if (c == U'\n') {
                newLine();
                continue;
            }
            if (c == U'\r') continue;
            bool space = c == U' ' || c == U'\t';
            if (!space && !IsCjk(c)) {
                // Extend to the end of the word.
                size_t j = i;
                // `k` looks one character ahead and `j` follows once that character is accepted,
                // so the one that ends the word is left for the next token. Closing CJK
                // punctuation is accepted and stays with the word.
                while (j < s.size()) {
                    size_t k = j;
                    char32_t d = DecodeUtf8(s, k);
                    if (d == U' ' || d == U'\t' || d == U'\n' || d == U'\r' ||
                        (IsCjk(d) && !IsClosingPunct(d)))
                        break;
                    j = k;
                }
                i = j;
            } else if (!space) {
                size_t k = i;
                while (k < s.size()) {
                    size_t m = k;
                    if (!IsClosingPunct(DecodeUtf8(s, m))) break;
                    k = m;
                }
                i = k;
            }
            std::string tok = s.substr(start, i - start);
            // A tab is measured and drawn as four spaces.
            if (tok == "\t") tok = "    ";
            float w = TextWidth(font, tok);
            // With a maxWidth of 100 and lineX at 80, a word of 20 still fits and one of 30 wraps.
            // The lineX test keeps an overlong word from leaving an empty line above it.
            if (wrap && !space && lineX > 0 && lineX + w > maxWidth) newLine();
            if (wrap && !space && w > maxWidth && tok.size() > 1) {
                // A word wider than the rect breaks between characters.
                size_t a = 0;
                while (a < tok.size()) {
                    size_t b = a;
                    DecodeUtf8(tok, b);
                    std::string ch = tok.substr(a, b - a);
                    float cw = TextWidth(font, ch);
                    // A single character wider than the rect is still placed, on a line of its
                    // own, so the loop ends for any width.
                    if (lineX > 0 && lineX + cw > maxWidth) newLine();
                    append(r, ch, cw, false);
                    a = b;
                }
                continue;
            }
            append(r, tok, w, space);
        }
    }

    L.lineHeight = baseSkip * style.lineSpacing;
    for (Line& line : L.lines) {
        line.ascent = baseAscent;
        line.height = baseHeight;
        line.skip = baseSkip;
        for (const Piece& p : line.pieces) {
            // Fetched again for each piece because runs of different sizes share one face, which
            // holds just the size last asked for.
            if (TTF_Font* f = RunFont(style, L.runs[static_cast<size_t>(p.run)].style)) {
                line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(f)));
                line.height = std::max(line.height, static_cast<float>(TTF_FontHeight(f)));
                line.skip = std::max(line.skip, static_cast<float>(TTF_FontLineSkip(f)));
            }
        }
        L.width = std::max(L.width, line.width);
    }
    // Every line but the last counts its skip times the spacing, and the last its own height:
    // three lines with skip 30 and height 28 at spacing 1 make 30 + 30 + 28 = 88.
    for (size_t i = 0; i < L.lines.size(); ++i)
        L.height +=
            i + 1 < L.lines.size() ? L.lines[i].skip * style.lineSpacing : L.lines[i].height;
    return L;
}

// Laid-out texts by everything but their colour, so a still screen lays out nothing and a
// fading text keeps its layout: a colour change only recolours the runs.
struct CachedLayout {
    Layout layout;
    // The base colour the stored runs were last coloured for; LayoutFor compares it with the
    // style's.
    Color color;
    std::uint64_t lastUsed = 0;
};

struct LayoutCache {
    // An unordered_map keeps its elements in place when it grows, so a reference handed out by
    // LayoutFor survives later insertions.
    std::unordered_map<std::string, CachedLayout> entries;
    int builtThisFrame = 0;
    int builtLastFrame = 0;
};

LayoutCache& LC() {
    static LayoutCache c;
    return c;
}

// Appends the value's bytes as they lie in memory. Use it with plain types that have no padding,
// since padding bytes could make equal values produce different keys.
template <typename V>
void AppendBytes(std::string& key, V v) {
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Covers what changes line breaks or sizes. Alignment and vertical clipping are left out because
// DrawText applies them later, so texts differing just in those share a layout. Any new style
// field that DoLayout reads has to be added here, or stale layouts will be returned.
std::string LayoutKey(std::string_view utf8, const TextStyle& style, float maxWidth) {
    const bool wrap = style.wrap && maxWidth > 0;
    std::string key;
    key.reserve(utf8.size() + style.font.size() + 24);
    AppendBytes(key, style.fontSize);
    AppendBytes(key, static_cast<int>(style.fontStyle));
    AppendBytes(key, style.lineSpacing);
    // Without wrapping the width has no effect, so it is stored as 0 and one entry serves every
    // rect.
    AppendBytes(key, wrap ? maxWidth : 0.f);
    AppendBytes(key, style.richText);
    // The length marks where the font ends: font "ab" with text "c" would otherwise make the same
    // key as font "a" with text "bc".
    AppendBytes(key, static_cast<std::uint32_t>(style.font.size()));
    key += style.font;
    key += utf8;
    return key;
}

bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Valid until the cache is next trimmed (at the end of the frame).
const Layout& LayoutFor(std::string_view utf8, const TextStyle& style, float maxWidth) {
    LayoutCache& c = LC();
    auto [it, added] = c.entries.try_emplace(LayoutKey(utf8, style, maxWidth));
    CachedLayout& entry = it->second;
    entry.lastUsed = T().frame;
    if (added) {
        entry.layout = DoLayout(utf8, style, maxWidth);
        entry.color = style.color;
        ++c.builtThisFrame;
    } else if (!SameColor(entry.color, style.color)) {
        // Markup parses the same whatever the base colour; only the colours differ.
        std::vector<Run> recoloured = ParseRuns(utf8, style);
        for (size_t i = 0; i < recoloured.size() && i < entry.layout.runs.size(); ++i)
            entry.layout.runs[i].style.color = recoloured[i].style.color;
        entry.color = style.color;
    }
    return entry.layout;
}

// Returns the run's texture, rendering it on the first request. It is drawn in white so that the
// tint at draw time gives the exact colour, and one texture serves every colour. Returns nullptr
// when there is no font or nothing could be rendered; that result is not cached.
TexturePtr RunTexture(const TextStyle& style, const RunStyle& rs, const std::string& text) {
    TextState& t = T();
    // The path is resolved before it enters the key, so an empty font name and the default path
    // written out share their textures.
    std::string path = style.font.empty() ? Graphics::DefaultFontPath() : style.font;
    int ttfStyle = TtfStyle(rs.bold, rs.italic);
    auto key = std::make_tuple(path, rs.size, ttfStyle, text);
    if (auto it = t.runs.find(key); it != t.runs.end()) {
        it->second.lastUsed = t.frame;
        return it->second.texture;
    }
    TTF_Font* font = RunFont(style, rs);
    if (!font) return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        // All-space runs render nothing; not an error worth a line.
        return nullptr;
    }
    // RGBA32 puts the bytes in the order r, g, b, a in memory on any byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Surface rows can be padded, so they are copied one at a time: a row 5 pixels wide gives 20
    // bytes, while the source moves on by its pitch.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4, px.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    TexturePtr tex = Texture::FromPixels(rgba->w, rgba->h, px);
    SDL_FreeSurface(rgba);
    t.runs[key] = {tex, t.frame};
    return tex;
}

}  // namespace

// Chosen on the first call and kept for the life of the process, so later changes to the
// environment have no effect. A path from KOVA_FONT is taken without checking that it exists. When
// neither built-in font is found the first is returned anyway, which gives GetFont a path to name
// in its error.
std::string Graphics::DefaultFontPath() {
    static const std::string path = [] {
        if (const char* env = std::getenv("KOVA_FONT"); env && *env) return std::string(env);
        std::error_code ec;
        if (std::filesystem::exists(kDefaultFont, ec)) return std::string(kDefaultFont);
        if (std::filesystem::exists(kFallbackFont, ec)) return std::string(kFallbackFont);
        return std::string(kDefaultFont);
    }();
    return path;
}

// Uses the same parser as drawing, so a tag the parser does not accept stays in the result.
std::string Graphics::StripMarkup(std::string_view utf8) {
    TextStyle style;
    std::string out;
    for (const Run& r : ParseRuns(utf8, style)) out += r.text;
    return out;
}

// Shares the cache with DrawText, so measuring a text and then drawing it at the same width lays
// it out once.
TextMetrics Graphics::MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth) {
    const Layout& L = LayoutFor(utf8, style, maxWidth);
    return {L.width, L.height, static_cast<int>(L.lines.size()), L.lineHeight};
}

void Graphics::DrawText(std::string_view utf8, Rect rect, const TextStyle& style,
                        const Matrix2D& transform) {
    // Markup colours are multiplied by the style's alpha, so at zero no run could be visible and
    // the layout can be skipped.
    if (utf8.empty() || style.color.a <= 0) return;
    if (!detail::DrawingEnabled()) return;
    const Layout& L = LayoutFor(utf8, style, rect.width);
    // The alignment value is read as a grid of three columns and three rows, counted from the top
    // left: 4 gives column 1 and row 1, the centre.
    const int a = static_cast<int>(style.alignment);
    const int col = a % 3, row = a / 3;
    float top = rect.yMax();
    // y points up, so `top` is the upper edge of the text. In a rect from 0 to 100 a text 40 high
    // starts at 70 and ends at 30.
    if (row == 1) top = rect.y + (rect.height + L.height) / 2;
    if (row == 2) top = rect.y + L.height;
    float lineTop = top;
    for (size_t li = 0; li < L.lines.size(); ++li) {
        const Line& line = L.lines[li];
        // Lines are dropped whole, not cut. Each later line would lie lower still, so the loop can
        // stop; the half unit absorbs rounding.
        if (style.clipVertically && lineTop - line.height < rect.yMin() - 0.5f) break;
        float x = rect.x;
        if (col == 1) x += (rect.width - line.width) / 2;
        if (col == 2) x += rect.width - line.width;
        for (const Piece& p : line.pieces) {
            const RunStyle& rs = L.runs[static_cast<size_t>(p.run)].style;
            TexturePtr tex = RunTexture(style, rs, p.text);
            if (!tex) continue;
            // RunTexture may have answered from its cache without touching the font, so the face
            // is set to this run's size before its ascent is read.
            TTF_Font* f = RunFont(style, rs);
            float ascent = f ? static_cast<float>(TTF_FontAscent(f)) : line.ascent;
            // Puts all pieces on one baseline: on a line with ascent 40, a piece with ascent 20
            // starts 20 units lower.
            float pieceTop = lineTop - (line.ascent - ascent);
            Rect r{x + p.x, pieceTop - tex->height(), static_cast<float>(tex->width()),
                   static_cast<float>(tex->height())};
            Graphics::DrawTexture(tex.get(), r, rs.color, transform);
        }
        // The same step DoLayout adds up for the total height; the two must change together or
        // centred and bottom-aligned text will shift.
        lineTop -= line.skip * style.lineSpacing;
    }
}

namespace detail {

// Meant to run once at the end of each frame: it advances the counter that lastUsed is measured
// against. It may erase layouts, so no reference from LayoutFor may be held across it.
void TrimTextCache() {
    TextState& t = T();
    ++t.frame;
    LayoutCache& layouts = LC();
    layouts.builtLastFrame = layouts.builtThisFrame;
    layouts.builtThisFrame = 0;
    if (layouts.entries.size() > kCacheSoftLimit) {
        for (auto it = layouts.entries.begin(); it != layouts.entries.end();) {
            // An entry last used in frame 100 is kept up to frame 220 and dropped at 221.
            if (t.frame - it->second.lastUsed > kCacheKeepFrames)
                it = layouts.entries.erase(it);
            else
                ++it;
        }
    }
    // The run textures have their own limit and are checked after the layouts, so this early
    // return skips nothing else.
    if (t.runs.size() <= kCacheSoftLimit) return;
    for (auto it = t.runs.begin(); it != t.runs.end();) {
        if (t.frame - it->second.lastUsed > kCacheKeepFrames)
            it = t.runs.erase(it);
        else
            ++it;
    }
}

// The number of layouts built from scratch in the last finished frame; recolouring a cached one
// does not count. A screen whose text stays the same should give 0.
int TextLayoutsLastFrame() {
    return LC().builtLastFrame;
}

// Counts the cached run textures, not the layouts.
int TextCacheSize() {
    return static_cast<int>(T().runs.size());
}

}  // namespace detail

}  // namespace engine
