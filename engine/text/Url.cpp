/*
 * Turns bytes into form-style URL text and back in single stateless passes, and cuts an address at
 * its query or fragment.
 */
#include "engine/text/Url.h"

namespace engine {
namespace {

bool StaysUnescaped(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned so that bytes from 0x80 up shift to a table index of 0 to 15; a negative char
        // would index before kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (StaysUnescaped(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// An escape needs both digits inside the text: "%41" gives 4 * 16 + 1 = 65, an "A", while "%4" at
// the end is copied as it stands.
std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlWithoutQuery(std::string_view url) {
    // Without either mark find_first_of gives npos, and substr then keeps the whole address.
    return std::string(url.substr(0, url.find_first_of("?#")));
}

}  // namespace engine
