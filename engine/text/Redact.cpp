/*
 * Masks secret values in text and shortens long text. RedactSecrets first asks MayHoldSecrets
 * whether a full pass is worth it, then walks the text once, copying it to the output. At a quote
 * it tries a JSON member through RedactMember, at the start of a bare name it tries a name=value
 * field, and IsSecretFieldName decides in both cases. Whatever matches neither form is copied
 * unchanged. Excerpt is independent of this and only cuts by length.
 */
#include "engine/text/Redact.h"

#include <array>

#include "engine/text/Strings.h"

namespace engine {

namespace {

// The same mask stands for every value, so the output does not show how long the value was.
constexpr std::string_view kHidden = "***";

// '-' and '.' belong to a name, so "x-token" is read and judged as one name rather than from
// "token" on.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// End of a JSON string value whose opening quote (escaped when `escaped`) ends before `from`.
size_t EndOfQuoted(std::string_view text, size_t from, bool escaped) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // In escaped text the closing quote is the pair \", and the index returned is that of
            // its backslash. In plain text the same pair is skipped as part of the value: in a\"b"
            // the end is the last quote, index 4.
            if (escaped && i + 1 < text.size() && text[i + 1] == '"') return i;
            ++i;  // skips the escaped character
            continue;
        }
        if (!escaped && text[i] == '"') return i;
    }
    return text.size();
}

// `name` followed by `"` (or `\"`), spaces, ':' and a value starting at `at`: replaces the
// value and returns where to go on, or npos when this is no member.
size_t RedactMember(std::string_view text, size_t at, bool escaped, std::string& out) {
    size_t i = at;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != ':') return std::string_view::npos;
    ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    out.append(text.substr(at, i - at));
    const std::string_view quote = escaped ? "\\\"" : "\"";
    if (text.substr(i, quote.size()) == quote) {
        const size_t end = EndOfQuoted(text, i + quote.size(), escaped);
        out.append(quote).append(kHidden).append(quote);
        // An unclosed value ends at text.size(), and adding the quote length would go past it. The
        // rest of the text is then hidden and the output still gets a closing quote.
        return std::min(text.size(), end + quote.size());
    }
    // An unquoted value such as 12 or true. The character that ends it is not consumed, so the
    // caller copies it.
    size_t end = i;
    while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' &&
           !IsSpace(text[end]) && text[end] != '\\')
        ++end;
    out.append(kHidden);
    return end;
}

}  // namespace

bool IsSecretFieldName(std::string_view name) {
    if (name.empty()) return false;
    const std::string lower = ToLowerAscii(name);
    // This name must match as a whole, since its two letters also occur inside ordinary words such
    // as "usb"; the longer parts below match anywhere, as in "AccessToken".
    if (lower == "sb") return true;
    static constexpr std::array<std::string_view, 4> kParts = {"token", "secret", "password",
                                                               "ticket"};
    for (std::string_view part : kParts)
        if (lower.find(part) != std::string::npos) return true;
    return false;
}

// Looser than IsSecretFieldName, as it ignores word limits: "usb" answers true and merely costs a
// full pass. Each name that IsSecretFieldName knows must be listed here too, or RedactSecrets
// returns early and leaves its value in place.
bool MayHoldSecrets(std::string_view text) {
    static constexpr std::array<std::string_view, 5> kNames = {"sb", "token", "secret", "password",
                                                               "ticket"};
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = lower(text[i]);
        // Holds the first letters of kNames; a new name with another first letter must be added
        // here as well, or it is never compared.
        if (c != 's' && c != 't' && c != 'p') continue;
        for (std::string_view name : kNames) {
            if (name[0] != c || text.size() - i < name.size()) continue;
            size_t k = 1;
            while (k < name.size() && lower(text[i + k]) == name[k]) ++k;
            if (k == name.size()) return true;
        }
    }
    return false;
}

std::string RedactSecrets(std::string_view text) {
    if (!MayHoldSecrets(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // A JSON member name, possibly inside JSON held in a JSON text (\"name\").
            const bool escaped = !out.empty() && out.back() == '\\';
            size_t end = i + 1;
            while (end < text.size() && IsNameChar(text[end])) ++end;
            const std::string_view name = text.substr(i + 1, end - i - 1);
            const std::string_view close = escaped ? "\\\"" : "\"";
            // The closing quote must follow the name directly, so a string such as "token expired"
            // is not taken for a member name.
            if (IsSecretFieldName(name) && text.substr(end, close.size()) == close) {
                const size_t after = end + close.size();
                std::string member(text.substr(i, after - i));
                std::string rest;
                const size_t next = RedactMember(text, after, escaped, rest);
                // Without a colon the quoted word is a value, as "token" is in "kind":"token".
                // Then only the quote is copied and scanning goes on behind it.
                if (next != std::string_view::npos) {
                    out.append(member).append(rest);
                    i = next;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        // Starts only at the beginning of a name and takes it whole. In "a=1&sb=xyz&b=2" the '&'
        // before the second name makes it a field, giving "a=1&sb=***&b=2".
        if (IsNameChar(c) && (i == 0 || !IsNameChar(text[i - 1]))) {
            size_t end = i;
            while (end < text.size() && IsNameChar(text[end])) ++end;
            const std::string_view name = text.substr(i, end - i);
            const bool field = i == 0 || text[i - 1] == '?' || text[i - 1] == '&' ||
                               text[i - 1] == ';' || IsSpace(text[i - 1]) || text[i - 1] == ',';
            if (field && end < text.size() && text[end] == '=' && IsSecretFieldName(name)) {
                size_t value = end + 1;
                // ';' and ',' do not end the value, so what follows them up to the next stop
                // character is hidden too.
                while (value < text.size() && text[value] != '&' && text[value] != '#' &&
                       text[value] != '"' && text[value] != '\\' && !IsSpace(text[value]))
                    ++value;
                out.append(name).append("=").append(kHidden);
                i = value;
                continue;
            }
            out.append(name);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // The text is longer than maxBytes here, so text[cut] exists. If it is a continuation byte,
    // the cut moves back to the start of that character: for the bytes 61 C3 A9 and a limit of 2,
    // only the first byte is kept. The size note comes on top of the limit.
    size_t cut = maxBytes;
    // Back off continuation bytes so a character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace engine
