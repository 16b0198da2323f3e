// Text conversion, lists, the dictionary line and the property fill.
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "engine/text/Utf.h"
#include "framework/CommonFunction.h"
#include "framework/MyDebug.h"

namespace {

// Ends in "string = " because ConvertInt appends the rejected text; the other messages are logged
// as they stand.
constexpr std::string_view kIntFailed = "--(⊙︿⊙)--<string>强转<int>失败  string = ";
constexpr std::string_view kUintFailed = "--(⊙︿⊙)--<string>强转<uint>失败";
constexpr std::string_view kFloatFailed = "--(⊙︿⊙)--<string>强转<float>失败";
constexpr std::string_view kDoubleFailed = "--(⊙︿⊙)--<string>强转<double>失败";
constexpr std::string_view kObjFloatFailed = "--(⊙︿⊙)--<obj>强转<float>失败  输入格式不对";

// Missing text counts as a failed parse. Callers with a narrower result type check the range on
// the 64-bit value before casting.
bool ParseInt64(std::optional<std::string_view> str, std::int64_t& value) {
    return str && engine::TryParseInt64(*str, value);
}

// The text form of a boxed value other than int and text, as the table readers expect it:
// numbers in their shortest round-trip decimal, flags as "True"/"False", anything else by
// its type name.
std::string BoxedText(const std::any& obj) {
    // An empty box gives empty text, which ConvertInt would accept quietly as 0; ConvertInt2
    // therefore handles that case before calling here.
    if (!obj.has_value()) return {};
    if (auto* v = std::any_cast<bool>(&obj)) return *v ? "True" : "False";
    if (auto* v = std::any_cast<float>(&obj)) return engine::FormatFloat(*v);
    if (auto* v = std::any_cast<double>(&obj)) return engine::FormatDouble(*v);
    // any_cast matches the exact stored type and never converts, so each width needs its own test.
    // An int has none and would come out as its type name, which is why callers must deal with it
    // first.
    if (auto* v = std::any_cast<std::int64_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::uint32_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::int16_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::uint16_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::int8_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::uint8_t>(&obj)) return engine::FormatInt(*v);
    if (auto* v = std::any_cast<std::uint64_t>(&obj)) return std::to_string(*v);
    if (auto* v = std::any_cast<char>(&obj)) return std::string(1, *v);
    return engine::detail::Demangle(obj.type().name());
}

// A boxed text in any of its usual C++ shapes; nullopt when `obj` holds no text.
std::optional<std::string_view> BoxedString(const std::any& obj) {
    // The returned view points into `obj` or at the buffer it refers to, so it must not be used
    // after either is gone.
    if (auto* v = std::any_cast<std::string>(&obj)) return std::string_view(*v);
    if (auto* v = std::any_cast<std::string_view>(&obj)) return *v;
    // A null pointer must not reach the string_view constructor, which would read through it.
    if (auto* v = std::any_cast<const char*>(&obj))
        return *v ? std::optional<std::string_view>(*v) : std::nullopt;
    return std::nullopt;
}

// Goes by the stored type alone, so a null const char* still counts as text. The converters then
// receive nullopt and treat it as missing, not as a value to be named by its type.
bool HoldsText(const std::any& obj) {
    return obj.type() == typeid(std::string) || obj.type() == typeid(std::string_view) ||
           obj.type() == typeid(const char*);
}

}  // namespace

// ---------------------------------------------------------------------------- conversion

int CommonFunction::ConvertInt(std::optional<std::string_view> str) {
    // Empty text is a quiet 0. Missing or malformed text also gives 0 but is logged, so the result
    // alone does not tell a real 0 from a failure.
    if (str && str->empty()) return 0;
    int value = 0;
    if (str && engine::TryParseInt(*str, value)) return value;
    std::string line(kIntFailed);
    if (str) line.append(*str);
    MyDebug::LogError(line);
    return 0;
}

std::uint32_t CommonFunction::ConvertUint(std::optional<std::string_view> str) {
    std::int64_t value = 0;
    // The range is checked in 64 bits, so values outside it are refused instead of wrapping:
    // "4294967295" is accepted, while "-1" and "4294967296" log an error and give 0.
    if (ParseInt64(str, value) && value >= 0 && value <= std::numeric_limits<std::uint32_t>::max())
        return static_cast<std::uint32_t>(value);
    MyDebug::LogError(kUintFailed);
    return 0;
}

// Failures give 0 without a log line, unlike ConvertInt and ConvertUint.
std::int64_t CommonFunction::ConvertLong(std::optional<std::string_view> str) {
    std::int64_t value = 0;
    return ParseInt64(str, value) ? value : 0;
}

std::uint8_t CommonFunction::ConvertByte(std::optional<std::string_view> str) {
    std::int64_t value = 0;
    // Out-of-range text gives 0 without a log line: "300" yields 0, not the 44 that a bare cast
    // would produce.
    if (ParseInt64(str, value) && value >= 0 && value <= 255)
        return static_cast<std::uint8_t>(value);
    return 0;
}

float CommonFunction::Convertfloat(std::optional<std::string_view> str) {
    float value = 0.f;
    if (str && engine::TryParseFloat(*str, value)) return value;
    engine::Log::Error(kFloatFailed);
    return 0.f;
}

double CommonFunction::ConvertDouble(std::optional<std::string_view> str) {
    double value = 0.0;
    if (str && engine::TryParseDouble(*str, value)) return value;
    engine::Log::Error(kDoubleFailed);
    return 0.0;
}

bool CommonFunction::ConvertBool(std::optional<std::string_view> str) {
    // Only the exact text "1" is true; "true", "True" and "01" are all false.
    return str && *str == "1";
}

int CommonFunction::ConvertInt2(const std::any& obj) {
    if (auto* v = std::any_cast<int>(&obj)) return *v;
    if (HoldsText(obj)) return ConvertInt(BoxedString(obj));
    // Passed on as missing text so that it is logged; going through BoxedText would turn it into
    // empty text and a quiet 0.
    if (!obj.has_value()) return ConvertInt(std::nullopt);
    // Other types are converted by way of their text, so a boxed true becomes "True", fails to
    // parse, and gives 0 with an error.
    return ConvertInt(BoxedText(obj));
}

float CommonFunction::Convertfloat2(const std::any& obj) {
    return Convertfloat2With(obj, &CommonFunction::Convertfloat);
}

// Takes the text converter as a parameter so that another class can reuse the type handling with
// its own failure message. `convert` must not be null: ints and texts go through it. A box of
// another type, double included, logs an error and gives 0.
float CommonFunction::Convertfloat2With(const std::any& obj, FloatConverter convert) {
    if (auto* v = std::any_cast<float>(&obj)) return *v;
    if (auto* v = std::any_cast<int>(&obj)) return convert(engine::FormatInt(*v));
    if (HoldsText(obj)) return convert(BoxedString(obj));
    engine::Log::Error(kObjFloatFailed);
    return 0.f;
}

// ---------------------------------------------------------------------------- lists

std::vector<std::string> CommonFunction::SplitFromStringList(std::string_view str,
                                                             std::string_view split) {
    // Empty text gives no elements at all, so callers need no check for a lone empty piece.
    if (str.empty()) return {};
    return engine::Split(str, split);
}

std::vector<int> CommonFunction::SplitFromList(std::string_view str, std::string_view split) {
    std::vector<int> out;
    // Empty pieces are dropped but malformed ones become 0, so positions can shift: "1,,3" split
    // at "," gives {1, 3}, while "1,x,3" gives {1, 0, 3} and an error line.
    for (const std::string& piece : SplitFromStringList(str, split))
        if (!piece.empty()) out.push_back(ConvertInt(piece));
    return out;
}

std::string CommonFunction::BoolListToString(const std::vector<bool>& list) {
    std::string out;
    out.reserve(list.size());
    for (bool b : list) out.push_back(b ? '1' : '0');
    return out;
}

std::vector<bool> CommonFunction::StringToBoolList(std::string_view str) {
    std::vector<bool> out;
    // One flag per UTF-16 unit, not per byte, so a non-ASCII character such as "é" adds one false
    // flag, not two. Whatever is not "1" reads as false.
    for (char16_t unit : engine::ToUtf16(str)) out.push_back(unit == u'1');
    return out;
}

std::vector<int> CommonFunction::ListOrderbyDescending(const std::vector<int>& _list) {
    std::vector<int> sorted = _list;
    std::stable_sort(sorted.begin(), sorted.end(), std::greater<int>());
    return sorted;
}

// ---------------------------------------------------------------------------- dictionary line

std::string CommonFunction::DictionaryToString(const StringMap& dic) {
    // Builds "{key = value}," for each entry and wraps the whole: a to 1 and b to 2 gives "{{a =
    // 1},{b = 2}}". StringToDictionary relies on these exact separators and on the doubled braces
    // at both ends.
    std::string text;
    for (const auto& [key, value] : dic)
        text.append("{").append(key).append(" = ").append(value).append("},");
    const std::size_t comma = text.find(',');
    // Text with entries starts with "{" and ends with ",", so the test holds exactly when there is
    // a trailing comma to drop. An empty map gives "{}".
    if (comma != std::string::npos && comma > 0) text.pop_back();
    return "{" + text + "}";
}

std::string CommonFunction::DictionaryToString(const StringMap* dic) {
    // No map gives empty text, which differs from the "{}" of an empty map.
    return dic ? DictionaryToString(*dic) : std::string();
}

StringMap CommonFunction::StringToDictionary(std::string_view str) {
    // Cut in UTF-16 units: the two characters dropped at either end of the line are
    // characters, whatever stands there.
    static const std::u16string kPieceSeparator = u"},{";
    static const std::u16string kAssign = u" = ";
    StringMap map;
    // `pieces` holds views into this string, so it must stay alive and unchanged until the loop
    // below ends.
    const std::u16string line = engine::ToUtf16(str);
    std::vector<std::u16string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t at = line.find(kPieceSeparator, from);
        if (at == std::u16string::npos) {
            // The rest of the line is added even when it is empty, so `pieces` has at least one
            // element and `size() - 1` below cannot wrap. "{{a = 1},{b = 2}}" gives "{{a = 1" and
            // "b = 2}}".
            pieces.emplace_back(std::u16string_view(line).substr(from));
            break;
        }
        pieces.emplace_back(std::u16string_view(line).substr(from, at - from));
        from = at + kPieceSeparator.size();
    }
    const std::size_t last = pieces.size() - 1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string_view piece = pieces[i];
        // Only the first " = " divides key from value, so a value may contain further ones.
        const std::size_t assign = piece.find(kAssign);
        if (assign == std::u16string_view::npos || assign == 0) continue;
        // The first piece's key starts behind the line's opening "{{"; a piece too short for
        // that holds no key and is skipped like one without " = ".
        const std::size_t keyStart = i == 0 ? 2 : 0;
        // Also keeps `assign - keyStart` below from wrapping round to a huge length.
        if (assign < keyStart) continue;
        std::u16string_view key = piece.substr(keyStart, assign - keyStart);
        std::u16string value(piece.substr(assign + kAssign.size()));
        // A line with a single entry is both first and last piece, so both ends are trimmed from
        // it.
        if (i == last) {
            value.resize(value.size() >= 2 ? value.size() - 2 : 0);
            // Removes the braces that the fixed cut leaves when the line has a trailing character.
            // With a carriage return after "{{a = 1}}", the value "1}}" plus the return loses two
            // characters and becomes "1}", then "1". Other "}" characters in the last value go
            // too.
            std::erase(value, u'}');
        }
        map.Set(engine::FromUtf16(key), engine::FromUtf16(value));
    }
    return map;
}

std::vector<StringMap> CommonFunction::LoadTxtFromDictionaryList(std::string_view path) {
    std::vector<StringMap> maps;
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) return maps;
    for (const std::string& line : engine::Split(*text, "\n"))
        maps.push_back(StringToDictionary(line));
    return maps;
}

// ---------------------------------------------------------------------------- property fill

void CommonFunction::FillProperties(void* target, const PropertyTable* table, const StringMap& dic,
                                    FloatConverter convert) {
    if (!target || !table) return;
    // Driven by the text entries, not by the table, so properties that `dic` does not mention keep
    // their current values. Names unknown to the table are skipped. `target` arrives untyped and
    // must be an object of the type `table` describes.
    for (const auto& [name, text] : dic) {
        const PropertyTable::Property* property = table->Get(name);
        if (!property || !property->set) continue;
        switch (property->kind) {
            case PropertyTable::Kind::Int:
                // Malformed text still writes a value, because the converter returns 0 on failure;
                // the old value is not kept.
                property->set(target,
                              PropertyTable::Value(std::in_place_type<int>, ConvertInt(text)));
                break;
            case PropertyTable::Kind::Text:
                property->set(target, PropertyTable::Value(std::in_place_type<std::string>, text));
                break;
            case PropertyTable::Kind::Bool:
                property->set(target,
                              PropertyTable::Value(std::in_place_type<bool>, ConvertBool(text)));
                break;
            case PropertyTable::Kind::Float:
                property->set(target,
                              PropertyTable::Value(std::in_place_type<float>, convert(text)));
                break;
        }
    }
}

bool CommonFunction::IsObjectLength(const std::any& obj, int length) {
    const auto* list = std::any_cast<std::vector<std::any>>(&obj);
    // True for `length` elements or more, not only for an exact match; a box holding another type
    // is false. The signed cast matters for a negative length: -1 is met by any list, whereas an
    // unsigned comparison would turn it into a huge number.
    return list && static_cast<long long>(list->size()) >= length;
}
