// CommFun: Base64, the text table's scrambler, URL decoding, the one-line map and the
// configuration's record lists.
#include <algorithm>
#include <utility>

#include "engine/crypto/Crypto.h"
#include "engine/text/Strings.h"
#include "engine/text/Url.h"
#include "engine/text/Utf.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/VaAppConfig.h"

namespace vantrel {

namespace {

// Just the low eight bits of the key count: 0x1A5 and 0xA5 scramble alike, and 256 acts as 0,
// which leaves the bytes unchanged.
std::uint8_t KeyByte(int pwd) {
    return static_cast<std::uint8_t>(pwd & 0xFF);
}

// Text to bytes in the encoding; nullopt when the text cannot be encoded.
std::optional<std::string> EncodeText(TextEncoding encoding, std::string_view text) {
    switch (encoding) {
        case TextEncoding::UTF8:
            // Passed through without a validity check, so UTF-8 input is never refused here, while
            // the other two encodings refuse broken text.
            return std::string(text);
        case TextEncoding::Unicode: {
            if (!engine::IsValidUtf8(text)) return std::nullopt;
            const std::u16string units = engine::ToUtf16(text);
            std::string bytes;
            bytes.reserve(units.size() * 2);
            for (char16_t u : units) {
                // Low byte first, with no byte order mark: 'A' becomes 41 00. Shifting instead of
                // copying memory keeps this the same on every platform, and DecodeText reads the
                // pairs back in the same order.
                bytes.push_back(static_cast<char>(u & 0xFF));
                bytes.push_back(static_cast<char>(u >> 8));
            }
            return bytes;
        }
        case TextEncoding::ASCII: {
            if (!engine::IsValidUtf8(text)) return std::nullopt;
            std::string bytes;
            for (char16_t u : engine::ToUtf16(text)) {
                // A character above U+FFFF is two units, and becomes one '?' as one character.
                if (u >= 0xDC00 && u <= 0xDFFF) continue;
                bytes.push_back(u < 0x80 ? static_cast<char>(u) : '?');
            }
            return bytes;
        }
    }
    return std::nullopt;
}

// Bytes to text in the encoding; nullopt when they are not text in it.
std::optional<std::string> DecodeText(TextEncoding encoding, std::string_view bytes) {
    switch (encoding) {
        case TextEncoding::UTF8:
            if (!engine::IsValidUtf8(bytes)) return std::nullopt;
            return std::string(bytes);
        case TextEncoding::Unicode: {
            // Each unit takes two bytes, so an odd count cannot be this encoding; the check also
            // keeps bytes[i + 1] below in range.
            if (bytes.size() % 2 != 0) return std::nullopt;
            std::u16string units;
            units.reserve(bytes.size() / 2);
            for (std::size_t i = 0; i < bytes.size(); i += 2) {
                units.push_back(
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
            }
            return engine::FromUtf16(units);
        }
        case TextEncoding::ASCII: {
            std::string text(bytes);
            for (char& c : text)
                if (static_cast<unsigned char>(c) >= 0x80) c = '?';
            return text;
        }
    }
    return std::nullopt;
}

// Case-blind weight of one character: symbols, then digits, then letters, then the rest.
std::uint32_t PrimaryWeight(char32_t c) {
    // The ranges do not overlap: '_' weighs 0x5F, '9' 0x139, 'a' and 'A' both 0x261, and U+00E9
    // 0x3E9. Case is folded for ASCII letters alone, so other characters share a weight only with
    // themselves.
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        if (c >= 'a' && c <= 'z') return 0x200 + c;
        if (c >= '0' && c <= '9') return 0x100 + c;
        return c;
    }
    return 0x300 + c;
}

std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    const std::u16string units = engine::ToUtf16(utf8);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string CommFun::Base64Encode(std::string_view source) {
    return Base64Encode(TextEncoding::UTF8, source);
}

std::string CommFun::Base64Encode(TextEncoding encodeType, std::string_view source) {
    std::optional<std::string> bytes = EncodeText(encodeType, source);
    // Text that cannot be encoded comes back as it was, so the result alone does not tell the
    // caller whether encoding took place.
    if (!bytes) return std::string(source);
    return engine::Base64Encode(*bytes);
}

std::string CommFun::Base64Decode(std::string_view result) {
    return Base64Decode(TextEncoding::UTF8, result);
}

std::string CommFun::Base64Decode(TextEncoding encodeType, std::string_view result) {
    if (result.empty()) return std::string(result);
    std::optional<std::string> bytes = engine::Base64Decode(result);
    // Input that is not Base64, or whose bytes are not text in the encoding, is returned unchanged
    // rather than as an error.
    if (!bytes) return std::string(result);
    std::optional<std::string> text = DecodeText(encodeType, *bytes);
    return text ? *text : std::string(result);
}

// Reverses EncodeStr when the low byte of pwd is the same. Input that is not Base64 is descrambled
// as raw bytes. An empty result can mean empty input as well as a failed descramble; the latter is
// logged.
std::string CommFun::DecodeStr(std::string_view result, int pwd) {
    if (result.empty()) return "";
    // The scrambled bytes go straight from Base64 to the XOR: a detour through text would
    // mangle bytes that are not UTF-8 on their own.
    std::string bytes = engine::Base64Decode(result).value_or(std::string(result));
    // XOR with the same byte undoes itself, so this is the very step EncodeStr performs.
    engine::XorBytesInPlace(bytes, KeyByte(pwd));
    if (!engine::IsValidUtf8(bytes)) {
        LogErr("DecodeStr: the descrambled text is not UTF-8 (" +
               engine::FormatInt(static_cast<std::int64_t>(result.size())) +
               " input characters); giving an empty text");
        return "";
    }
    return bytes;
}

std::string CommFun::EncodeStr(std::string_view str, int pwd) {
    // The XORed bytes need not be valid text, so Base64 makes them fit to store in a string table.
    return engine::Base64Encode(engine::XorBytes(str, KeyByte(pwd)));
}

// Works in place and is its own inverse: a second call with the same key restores the bytes.
void CommFun::Encypt(std::span<std::uint8_t> bytes, int pwd) {
    engine::XorBytesInPlace(bytes, KeyByte(pwd));
}

void CommFun::Encypt(std::span<std::uint8_t> bytes) {
    Encypt(bytes, VaAppConfig::Ins().EncyptKey);
}

std::string CommFun::UrlDeCode(std::string_view str, TextEncoding encoding) {
    const std::string bytes = engine::UrlDecode(str);
    if (encoding == TextEncoding::UTF8) return engine::MakeValidUtf8(bytes);
    // Bytes that do not fit the encoding, such as an odd count for Unicode, are read as UTF-8 with
    // broken sequences repaired, so the caller gets text in every case.
    return DecodeText(encoding, bytes).value_or(engine::MakeValidUtf8(bytes));
}

// Compares in three steps: weights character by character, then length, then case. So "a_b" comes
// before "ab" because '_' weighs less than 'b', and "a" comes before "B" although its code is
// higher.
bool CommFun::KeyOrderLess(std::string_view a, std::string_view b) {
    const std::u32string ca = CodePoints(a);
    const std::u32string cb = CodePoints(b);
    const std::size_t n = std::min(ca.size(), cb.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t wa = PrimaryWeight(ca[i]);
        const std::uint32_t wb = PrimaryWeight(cb[i]);
        if (wa != wb) return wa < wb;
    }
    // Length is settled before case, so "Ab" precedes "abc".
    if (ca.size() != cb.size()) return ca.size() < cb.size();
    // Same letters: the first difference in case decides, lower case first.
    for (std::size_t i = 0; i < n; ++i) {
        // Lower case letters have the higher codes ('a' is 97, 'A' is 65), hence the reversed
        // comparison.
        if (ca[i] != cb[i]) return ca[i] > cb[i];
    }
    // Equal keys must give false, as the sort in ParseToString needs a strict order.
    return false;
}

std::string CommFun::ParseToString(const StringMap& parameters) {
    std::vector<const StringMap::Entry*> entries;
    for (const StringMap::Entry& e : parameters) {
        // A pair with an empty key or value is left out: b=2, A=1 and an empty c give "A=1,b=2".
        if (!e.first.empty() && !e.second.empty()) entries.push_back(&e);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* x, const auto* y) { return KeyOrderLess(x->first, y->first); });
    std::string line;
    for (const StringMap::Entry* e : entries) {
        if (!line.empty()) line += ',';
        line += e->first;
        line += '=';
        line += e->second;
    }
    return line;
}

// With isUseFirstToKey, "5,a;7,b" gives keys 5 and 7; without it, 0 and 1. Either way the first
// field stays in its record. An empty value gives nullopt, but one holding nothing except
// separators gives an empty record set.
std::optional<ConfigRecords> CommFun::ParseConfig(std::string_view value, bool isUseFirstToKey) {
    if (value.empty()) return std::nullopt;
    ConfigRecords records;
    const std::vector<std::string> items = engine::Split(value, ";");
    for (std::size_t position = 0; position < items.size(); ++position) {
        // An empty item is skipped but still uses up its position, so later records keep their
        // place in the text as key.
        if (items[position].empty()) continue;
        std::vector<std::string> fields = engine::Split(items[position], ",");
        const int key = isUseFirstToKey ? Str2Int(fields[0]) : static_cast<int>(position);
        // The first record with a given key wins; a later duplicate is dropped. The key is worked
        // out on its own line above because fields is moved from here.
        records.try_emplace(key, std::move(fields));
    }
    return records;
}

void CommFun::ExchangeIndex(std::vector<std::string>& ary, int index1, int index2) {
    const int size = static_cast<int>(ary.size());
    // A bad index leaves the array untouched. The size was cast to int so that these comparisons
    // are between signed numbers.
    if (index1 < 0 || index2 < 0 || index1 >= size || index2 >= size) {
        LogErr("ExchangeIndex: index out of the array");
        return;
    }
    std::swap(ary[static_cast<std::size_t>(index1)], ary[static_cast<std::size_t>(index2)]);
}

}  // namespace vantrel
