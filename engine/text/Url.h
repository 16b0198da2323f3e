#pragma once
// URL encoding of query values as the game's servers expect them, and the matching decoding.
#include <string>
#include <string_view>

namespace engine {

// Works on the bytes (UTF-8 for text): ASCII letters, digits and - _ . ! * ( ) stay, a space
// becomes '+', every other byte becomes '%' and two lowercase hex digits ("中" -> "%e4%b8%ad").
std::string UrlEncode(std::string_view text);

// '+' becomes a space and "%XX" (either case) its byte. A '%' not followed by two hex digits
// stays as written. The bytes come back as decoded, so an escape of bad UTF-8 yields bad UTF-8;
// pass the result through MakeValidUtf8 (Utf.h) before showing it.
std::string UrlDecode(std::string_view text);

// The address without its query and fragment ("https://h/p?id=1#x" -> "https://h/p"), for
// error lines and reports: a query may carry device ids, tokens or a person's details.
std::string UrlWithoutQuery(std::string_view url);

}  // namespace engine
