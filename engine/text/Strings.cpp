/*
 * Trims, splits, joins, replaces, searches and changes the case of text byte by byte. The trimming
 * helpers work on views into the caller's text, and the public functions copy the outcome into
 * strings of their own, so results do not depend on the input staying alive. Split and Replace
 * share one scheme: find the next match, take the text before it, go on behind it. Nothing is kept
 * between calls.
 */
#include "engine/text/Strings.h"

namespace engine {
namespace {

// The range runs from code 9 to 13. Bytes of multi-byte UTF-8 characters fall outside it whether
// char is signed or not.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimStartView(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimEndView(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// One body for both Join overloads. The separator goes before each part but the first, so no parts
// give "" and a single part comes back without a separator.
template <typename Part>
std::string JoinParts(std::span<const Part> parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string Trim(std::string_view text) {
    return std::string(TrimEndView(TrimStartView(text)));
}

std::string TrimStart(std::string_view text) {
    return std::string(TrimStartView(text));
}

std::string TrimEnd(std::string_view text) {
    return std::string(TrimEndView(text));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator is found at every position without moving `begin`, so the loop below
    // would never end.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t begin = 0;
    for (;;) {
        const std::size_t found = text.find(separator, begin);
        if (found == std::string_view::npos) break;
        parts.emplace_back(text.substr(begin, found - begin));
        begin = found + separator.size();
    }
    // The text behind the last separator is added even when empty, so "a," gives {"a", ""} and the
    // result has at least one part.
    parts.emplace_back(text.substr(begin));
    return parts;
}

std::string Join(std::span<const std::string> parts, std::string_view separator) {
    return JoinParts(parts, separator);
}

std::string Join(std::span<const std::string_view> parts, std::string_view separator) {
    return JoinParts(parts, separator);
}

std::string Concat(std::initializer_list<std::string_view> parts) {
    // The sizes are summed first so that the appends below fit into the reserved space.
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) out += part;
    return out;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // As in Split, an empty `from` would match forever without advancing.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t begin = 0;
    for (;;) {
        const std::size_t found = text.find(from, begin);
        if (found == std::string_view::npos) break;
        out.append(text.substr(begin, found - begin));
        out.append(to);
        // Continues behind the match in the source text, so inserted text is not searched again:
        // replacing "a" with "aa" ends, and "aaa" with "aa" replaced by "b" gives "ba".
        begin = found + from.size();
    }
    out.append(text.substr(begin));
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}

// An empty part is found at position 0, so the answer is then true, even for an empty text.
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only the 26 ASCII capitals change, so the length stays the same and UTF-8 sequences
        // remain intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace engine
