#pragma once
// UTF-8 text helpers, plus positions counted in UTF-16 code units because the game's text
// rules measure and cut strings that way. All text is UTF-8; a malformed byte sequence reads
// as U+FFFD (one per maximal invalid subpart), so every function accepts any bytes safely.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

bool IsValidUtf8(std::string_view text);
// The text with each malformed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string MakeValidUtf8(std::string_view text);
// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD, so the result is always valid UTF-8.
std::string FromUtf16(std::u16string_view utf16);

// Number of UTF-16 code units of the text: 1 per BMP character (and per U+FFFD standing in
// for bad bytes), 2 for a character above U+FFFF.
int Utf16Length(std::string_view utf8);

// The characters within UTF-16 units [start, start + length), clamped to the text: a negative
// start counts from 0, a negative length gives "". A character above U+FFFF is kept only when
// both of its units are inside the range, so a cut through a surrogate pair drops that
// character instead of producing half of it. The result is valid UTF-8.
std::string Utf16Substr(std::string_view utf8, int start, int length);
// The rest of the text from UTF-16 unit `start`, by the same rule.
std::string Utf16Substr(std::string_view utf8, int start);

// UTF-16 index of the first occurrence of `needle` at or after `fromUtf16Index` (ordinal
// comparison), or -1. A negative start searches from 0; a start past the end gives -1. An
// empty needle is found at the (clamped) start.
int Utf16IndexOf(std::string_view haystack, std::string_view needle, int fromUtf16Index = 0);

}  // namespace engine
