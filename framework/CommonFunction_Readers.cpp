// Bracket, tag, JSON-like, key=value and CSV readers. They cut texts at positions counted in
// UTF-16 units, so each works on the UTF-16 form of its input and hands back UTF-8.
#include <algorithm>
#include <string>

#include "engine/text/Utf.h"
#include "framework/CommonFunction.h"
#include "framework/jsonValue.h"

namespace {

using View16 = std::u16string_view;

// Cuts brace groups, tagged parts, flat JSON-like pairs, key=value items, CSV fields and escapes
// out of a text. The cutting loops hold a view of the unread rest: they locate a mark with IndexOf
// or FindClosing, take a Slice and move on with From until no mark is left. A position of -1 means
// not found, and the callers' comparisons are built around that value. The views point into a
// UTF-16 string that must live as long as they do. The key=value readers split the UTF-8 text
// directly, since '=' and blanks are single bytes there.
int IndexOf(View16 text, char16_t c) {
    const std::size_t at = text.find(c);
    return at == View16::npos ? -1 : static_cast<int>(at);
}

int IndexOf(View16 text, View16 needle) {
    const std::size_t at = text.find(needle);
    return at == View16::npos ? -1 : static_cast<int>(at);
}

int Length(View16 text) {
    return static_cast<int>(text.size());
}

// text[from..to)
View16 Slice(View16 text, int from, int to) {
    // Needs 0 <= from <= to. A from beyond the text throws, and a to below from would turn into a
    // huge count and take the whole rest.
    return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

// A start at or past the end gives an empty view, so callers can step over a mark that was the
// last character. The start must not be negative.
View16 From(View16 text, int from) {
    return from >= Length(text) ? View16() : text.substr(static_cast<std::size_t>(from));
}

int FindClosing(View16 text, char16_t open, char16_t close) {
    const int first = IndexOf(text, close);
    // No closing mark at all, or one as the very first character, counts as not found. Results are
    // therefore either -1 or above 0.
    if (first <= 0) return -1;
    int depth = 0;
    for (int i = 0; i < Length(text); ++i) {
        if (text[i] == open) {
            ++depth;
        } else if (text[i] == close) {
            --depth;
            // Ends where the depth is back to 0, so "{a{b}c}" gives 6. A closing mark ahead of any
            // opening one ends the search as well, so the result can lie before the first opening
            // mark and callers must compare the two.
            if (depth < 1) return i;
        }
    }
    return -1;
}

std::vector<std::string> BraceGroups(View16 text) {
    std::vector<std::string> groups;
    for (;;) {
        const int s = IndexOf(text, u'{');
        const int e = FindClosing(text, u'{', u'}');
        // Stops when neither mark is found, as -1 <= 0, and also at an empty pair of braces.
        // Nested groups stay inside their outer one: "{a}{b{c}}" gives "a" and "b{c}".
        if (e <= s + 1) return groups;
        groups.push_back(engine::FromUtf16(Slice(text, s + 1, e)));
        text = From(text, e + 1);
    }
}

// Unlike BraceGroups this pairs the first left with the first right mark and does not count
// nesting. The steps move over one unit per mark, which fits marks of a single unit.
std::vector<std::string> TagGroups(View16 text, View16 left, View16 right, std::string* content) {
    std::vector<std::string> groups;
    for (;;) {
        const int s = IndexOf(text, left);
        const int e = IndexOf(text, right);
        if (e <= s + 1) break;
        groups.push_back(engine::FromUtf16(Slice(text, s + 1, e)));
        text = From(text, e + 1);
    }
    // This is just the text behind the last group: "x[a]y[b]z" gives the groups "a" and "b" and
    // the content "z".
    if (content) *content = engine::FromUtf16(text);
    return groups;
}

std::string Without(View16 text, std::u16string_view drop) {
    std::u16string kept;
    kept.reserve(text.size());
    for (char16_t c : text)
        if (drop.find(c) == std::u16string_view::npos) kept.push_back(c);
    return engine::FromUtf16(kept);
}

std::string WithoutBlanks(std::string_view text) {
    std::string kept(text);
    // Removes plain blanks and leaves tabs. Working on bytes is fine, because a blank's byte does
    // not occur inside a longer UTF-8 character.
    std::erase(kept, ' ');
    return kept;
}

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character that passed IsHex. The tests rely on digits coming before capitals and
// capitals before small letters.
int HexValue(char16_t c) {
    if (c <= u'9') return c - u'0';
    if (c >= u'a') return c - u'a' + 10;
    return c - u'A' + 10;
}

}  // namespace

// ---------------------------------------------------------------------------- brackets

int CommonFunction::FindMidLeft(std::string_view str) {
    // The position counts UTF-16 units and not bytes, so it cannot be used to index str once that
    // holds non-ASCII characters.
    return IndexOf(engine::ToUtf16(str), u'[');
}

int CommonFunction::FindBigLeft(std::string_view str) {
    return IndexOf(engine::ToUtf16(str), u'{');
}

int CommonFunction::FindMidRight(std::string_view str) {
    return FindClosing(engine::ToUtf16(str), u'[', u']');
}

int CommonFunction::FindBigRight(std::string_view str) {
    return FindClosing(engine::ToUtf16(str), u'{', u'}');
}

std::vector<std::string> CommonFunction::StringApBrackets(std::string_view str) {
    return BraceGroups(engine::ToUtf16(str));
}

std::vector<std::string> CommonFunction::StringApBrackets2(std::string_view str) {
    const std::u16string text = engine::ToUtf16(str);
    const int s = IndexOf(text, u'{');
    const int e = FindClosing(text, u'{', u'}');
    // Covers a missing brace and a closing one that comes first; Slice must not see either case.
    // "{{a}{b}}" loses its outer pair and gives "a" and "b".
    if (s < 0 || e <= s) return {};
    return BraceGroups(Slice(text, s + 1, e));
}

std::vector<std::string> CommonFunction::ResolveStringToList(std::string_view source,
                                                             std::string_view tagLeft,
                                                             std::string_view tagRight) {
    return TagGroups(engine::ToUtf16(source), engine::ToUtf16(tagLeft), engine::ToUtf16(tagRight),
                     nullptr);
}

std::vector<std::string> CommonFunction::ResolveStringToListRef(std::string_view source,
                                                                std::string& content,
                                                                std::string_view tagLeft,
                                                                std::string_view tagRight) {
    // The source is converted before content is written at the end, so content may be the very
    // string that source views.
    return TagGroups(engine::ToUtf16(source), engine::ToUtf16(tagLeft), engine::ToUtf16(tagRight),
                     &content);
}

// ---------------------------------------------------------------------------- JSON-like

StringMap CommonFunction::JsonStringToDictionary(std::string_view str) {
    StringMap map;
    const std::u16string whole = engine::ToUtf16(str);
    View16 text = whole;
    // Ends when no colon is left or the rest starts with one, as there would be no key.
    for (int c = IndexOf(text, u':'); c > 0; c = IndexOf(text, u':')) {
        const std::string key = Without(Slice(text, 0, c), u"{}\" ");
        const int q = IndexOf(text, u',');
        // Counts as a list just when the bracket follows the colon directly, without a blank. Such
        // a key gets no entry in the map.
        if (IndexOf(text, u'[') == c + 1) {
            // A list: skipped together with the comma behind it.
            text = From(text, FindClosing(text, u'[', u']') + 2);
            continue;
        }
        View16 value;
        // In the shortest full pair, such as "a:1,", the comma is at index 3.
        if (q >= 3) {
            // A comma in front of the colon leaves the value empty, and reading goes on behind
            // that comma.
            if (q > c) value = Slice(text, c + 1, q);
            text = From(text, q + 1);
        } else {
            // The last pair takes everything behind its colon; emptying the text ends the loop.
            value = From(text, c + 1);
            text = View16();
        }
        map.Set(key, engine::FromUtf16(value));
    }
    return map;
}

StringMap CommonFunction::JsonStringToDictionaryAll(std::string_view str,
                                                    OrderedMap<bool>& isNextList) {
    StringMap map;
    std::u16string whole = engine::ToUtf16(str);
    // Quotes become blanks instead of being removed. Keys lose those blanks below but values keep
    // them, so a quoted x comes out with a blank on both sides.
    std::replace(whole.begin(), whole.end(), u'"', u' ');
    View16 text = whole;
    for (int c = IndexOf(text, u':'); c > 0; c = IndexOf(text, u':')) {
        const std::string key = Without(Slice(text, 0, c), u"{} []");
        const int s = IndexOf(text, u'[');
        const int e = FindClosing(text, u'[', u']');
        const int q = IndexOf(text, u',');
        View16 value;
        bool isList = false;
        if (s == c + 1) {
            isList = true;
            // Also true for -1, so an unclosed list is handled here.
            if (e < s) {
                // No closing bracket: the rest of the text is the list.
                value = From(text, s);
                text = View16();
            } else {
                // The list keeps its brackets and the character behind them: "a:[1,2],b:3" stores
                // "[1,2]," for a. The limit matters when the list ends the text.
                const int stop = std::min(e + 2, Length(text));
                value = Slice(text, s, stop);
                text = From(text, stop);
            }
        } else if (q >= 3) {
            if (q > c) value = Slice(text, c + 1, q);
            text = From(text, q + 1);
        } else {
            value = From(text, c + 1);
            text = View16();
        }
        map.Set(key, engine::FromUtf16(value));
        // Tells the caller which values are lists. The map is not emptied at the start, so entries
        // from an earlier call remain in it.
        isNextList.Set(key, isList);
    }
    return map;
}

std::shared_ptr<jsonValue> CommonFunction::ResolveJson(std::string_view str) {
    auto node = std::make_shared<jsonValue>();
    node->Resolve(str);
    return node;
}

// ---------------------------------------------------------------------------- key=value

OrderedMap<int> CommonFunction::ArrayToDictionary(std::span<const std::string> arr) {
    OrderedMap<int> map;
    for (const std::string& item : arr) {
        const std::string text = WithoutBlanks(item);
        const std::size_t at = text.find('=');
        // Items without '=' or without a key in front of it are left out, so the map can be
        // smaller than the input.
        if (at == std::string::npos || at == 0) continue;
        map.Set(text.substr(0, at), ConvertInt(std::string_view(text).substr(at + 1)));
    }
    return map;
}

StringMap CommonFunction::ArrayToDictionaryFormstring(std::span<const std::string> arr) {
    StringMap map;
    for (const std::string& item : arr) {
        const std::string text = WithoutBlanks(item);
        const std::size_t at = text.find('=');
        if (at == std::string::npos || at == 0) continue;
        // Split at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
        map.Set(text.substr(0, at), text.substr(at + 1));
    }
    return map;
}

void CommonFunction::ResolveKeyValue(std::string_view source, std::string& key,
                                     std::string& value) {
    // Emptied first so that no old text remains on any path. source must therefore not be a view
    // of key or value.
    key.clear();
    value.clear();
    if (source.empty()) return;
    const std::string text = WithoutBlanks(source);
    const std::size_t at = text.find('=');
    if (at != std::string::npos && at > 0) {
        key = text.substr(0, at);
        value = text.substr(at + 1);
    } else {
        // Without a usable '=' the whole source becomes the key, with its blanks, and value stays
        // empty.
        key = std::string(source);
    }
}

// ---------------------------------------------------------------------------- CSV

std::vector<std::string> CommonFunction::ResolveCSV(std::string_view str) {
    std::vector<std::string> fields;
    const std::u16string whole = engine::ToUtf16(str);
    View16 text = whole;
    // A comma in the rest also proves that it is not empty, which front() needs.
    while (IndexOf(text, u',') >= 0) {
        if (text.front() != u'"') {
            const int comma = IndexOf(text, u',');
            fields.push_back(engine::FromUtf16(Slice(text, 0, comma)));
            text = From(text, comma + 1);
        } else {
            // Commas inside quotes belong to the field: a,"b,c",d gives the three fields a, then
            // b,c and then d.
            text = From(text, 1);
            const int quote = IndexOf(text, u'"');
            if (quote < 0) {
                // An unclosed quote runs to the end of the line: it is the last field.
                fields.push_back(engine::FromUtf16(text));
                return fields;
            }
            fields.push_back(engine::FromUtf16(Slice(text, 0, quote)));
            // Steps over the closing quote and the comma behind it.
            text = From(text, quote + 2);
        }
        // A rest of the form «"…"» (its only quote after the first character being its last
        // character) is the final quoted field.
        if (Length(text) >= 3) {
            const std::size_t inner = text.find(u'"', 1);
            const std::size_t lastQuote = text.rfind(u'"');
            if (inner != View16::npos && inner == lastQuote && inner == text.size() - 1) {
                text = Slice(text, 1, Length(text) - 1);
                // Leaving the loop here keeps commas inside the last quoted field from splitting
                // it: a,"b,c" gives a and then b,c.
                break;
            }
        }
    }
    // The rest is added even when empty, so "a," gives two fields and an empty line gives one
    // empty field.
    fields.push_back(engine::FromUtf16(text));
    return fields;
}

// ---------------------------------------------------------------------------- escapes

std::string CommonFunction::Static_Unicode2String(std::string_view source) {
    const std::u16string text = engine::ToUtf16(source);
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The length is tested before the characters are read, so an escape cut off at the end is
        // copied as plain text.
        if (text[i] == u'\\' && i + 5 < text.size() &&
            (text[i + 1] == u'u' || text[i + 1] == u'U') && IsHex(text[i + 2]) &&
            IsHex(text[i + 3]) && IsHex(text[i + 4]) && IsHex(text[i + 5])) {
            // The four digits make one UTF-16 unit: 0041 gives 4 << 4 | 1, the letter A. A
            // character written as two escapes yields two neighbouring units, which is why the
            // conversion to UTF-8 waits until the end.
            out.push_back(
                static_cast<char16_t>(HexValue(text[i + 2]) << 12 | HexValue(text[i + 3]) << 8 |
                                      HexValue(text[i + 4]) << 4 | HexValue(text[i + 5])));
            i += 6;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return engine::FromUtf16(out);
}
