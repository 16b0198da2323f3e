/*
 * Checks, repairs and converts UTF-8, and measures, cuts and searches it by UTF-16 position. The
 * functions that read UTF-8 walk the text through DecodeOne, which uses up at least one byte per
 * call, so their loops end on any input. It hands back U+FFFD for malformed bytes, so callers that
 * only need the code point can ignore the valid flag. Rebuilt UTF-8 goes through AppendUtf8, which
 * admits no surrogates.
 */
#include "engine/text/Utf.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// Decodes the sequence at `pos`. Returns the bytes used (at least 1) and sets `valid`.
// Malformed input consumes its maximal subpart: the lead byte and as many following bytes as
// could still begin a well-formed sequence, so the next read starts at the offending byte.
std::size_t DecodeOne(std::string_view s, std::size_t pos, char32_t& cp, bool& valid) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    valid = false;
    cp = kReplacementChar;
    if (b0 < 0x80) {
        cp = b0;
        valid = true;
        return 1;
    }
    std::size_t need = 0;
    // Only the second byte has a narrowed range, and it alone decides overlong forms, surrogates
    // and values that are too large. After E0 it must be at least A0, so E0 80 fails there and
    // just the E0 is consumed.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // UTF-16 surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        // 80 to C1 and F5 to FF cannot begin a well-formed sequence, so such a byte is consumed
        // alone.
        return 1;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes.
    char32_t value = b0 & (0x3F >> need);
    std::size_t used = 1;
    for (std::size_t i = 0; i < need; ++i) {
        // A sequence cut off by the end of the text is malformed as a whole; cp still holds U+FFFD
        // from above.
        if (pos + used >= s.size()) return used;
        const auto b = static_cast<unsigned char>(s[pos + used]);
        const unsigned char min = i == 0 ? lo : 0x80;
        const unsigned char max = i == 0 ? hi : 0xBF;
        if (b < min || b > max) return used;
        value = (value << 6) | (b & 0x3F);
        ++used;
    }
    cp = value;
    valid = true;
    return used;
}

int Utf16Units(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

int ClampToInt(std::size_t n) {
    return n > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp;
        bool valid;
        pos += DecodeOne(text, pos, cp, valid);
        if (!valid) return false;
    }
    return true;
}

std::string MakeValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp;
        bool valid;
        const std::size_t used = DecodeOne(text, pos, cp, valid);
        if (valid) {
            out.append(text.substr(pos, used));
        } else {
            AppendUtf8(out, kReplacementChar);
        }
        pos += used;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Must come before the length is chosen, so that a replaced value takes the three-byte branch.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp;
        bool valid;
        pos += DecodeOne(utf8, pos, cp, valid);
        if (cp >= 0x10000) {
            // The remaining 20 bits are split in two: U+1F600 leaves 0xF600, whose upper ten bits
            // 0x3D give D83D and lower ten 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair needs only four for its two units.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else {
            AppendUtf8(out, u);  // a lone surrogate turns into U+FFFD here
        }
    }
    return out;
}

int Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp;
        bool valid;
        pos += DecodeOne(utf8, pos, cp, valid);
        units += static_cast<std::size_t>(Utf16Units(cp));
    }
    return ClampToInt(units);
}

std::string Utf16Substr(std::string_view utf8, int start, int length) {
    std::string out;
    if (length <= 0) return out;
    const std::int64_t first = std::max(start, 0);
    // Summed in 64 bits because a start above 0 plus the INT32_MAX of the shorter overload exceeds
    // int. A negative start still shortens the range: start -2 with length 5 ends before unit 3,
    // giving units 0 to 2.
    const std::int64_t end = static_cast<std::int64_t>(start) + length;
    std::int64_t unit = 0;
    for (std::size_t pos = 0; pos < utf8.size() && unit < end;) {
        char32_t cp;
        bool valid;
        const std::size_t used = DecodeOne(utf8, pos, cp, valid);
        const int units = Utf16Units(cp);
        // The whole character must fit: in "a" followed by U+1F600, the range [0, 2) keeps the "a"
        // but drops the second character, which covers units 1 and 2.
        if (unit >= first && unit + units <= end) {
            if (valid) {
                out.append(utf8.substr(pos, used));
            } else {
                AppendUtf8(out, kReplacementChar);
            }
        }
        unit += units;
        pos += used;
    }
    return out;
}

std::string Utf16Substr(std::string_view utf8, int start) {
    return Utf16Substr(utf8, start, INT32_MAX);
}

int Utf16IndexOf(std::string_view haystack, std::string_view needle, int fromUtf16Index) {
    // Searching the converted text makes the result of find the wanted index directly. Malformed
    // bytes on either side have become U+FFFD by then and match each other.
    const std::u16string hay = ToUtf16(haystack);
    const std::size_t from = static_cast<std::size_t>(std::max(fromUtf16Index, 0));
    // A start equal to the size goes on to find, which reports an empty needle there.
    if (from > hay.size()) return -1;
    const std::size_t found = hay.find(ToUtf16(needle), from);
    if (found == std::u16string::npos || found > static_cast<std::size_t>(INT32_MAX)) return -1;
    return static_cast<int>(found);
}

}  // namespace engine
