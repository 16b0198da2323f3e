// Commonfun's own text operations: its float conversion and the list helpers it adds.
#include "engine/core/Log.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Commonfun.h"

// Absent text and text that does not parse end the same way: an error is logged and 0 is returned,
// so a caller cannot tell a failure from a real 0.
float Commonfun::Convertfloat(std::optional<std::string_view> str) {
    float value = 0.f;
    if (str && engine::TryParseFloat(*str, value)) return value;
    std::string line = "尝试将 \"";
    if (str) line.append(*str);
    line.append("\" <string>强转<float>失败   ");
    engine::Log::Error(line);
    return 0.f;
}

float Commonfun::Convertfloat2(const std::any& obj) {
    return Convertfloat2With(obj, &Commonfun::Convertfloat);
}

// Empty pieces are left out, so positions can shift: "1,,2" split at "," gives two values. A piece
// that does not parse still takes its place as 0.
std::vector<float> Commonfun::SplitFromFloatList(std::string_view str, std::string_view split) {
    std::vector<float> out;
    for (const std::string& piece : SplitFromStringList(str, split))
        if (!piece.empty()) out.push_back(Convertfloat(piece));
    return out;
}

// Applies the separators one after another, each to the pieces left by the one before: "a_b/c"
// with "/" then "_" goes through "a_b", "c" to "a", "b", "c". With no separators the whole text is
// the one piece.
std::vector<std::string> Commonfun::SplitArrayFromStringList(
    std::string_view str, const std::vector<std::string>& split) {
    if (str.empty()) return {};
    std::vector<std::string> pieces{std::string(str)};
    for (const std::string& separator : split) {
        std::vector<std::string> next;
        for (const std::string& piece : pieces)
            for (std::string& part : engine::Split(piece, separator))
                next.push_back(std::move(part));
        pieces = std::move(next);
    }
    return pieces;
}

std::vector<std::string> Commonfun::StringToList(std::string_view str) {
    return SplitFromStringList(str, "/");
}

// Undoes StringToList as long as no entry contains "/" itself.
std::string Commonfun::ListToString(const std::vector<std::string>& list) {
    return engine::Join(list, "/");
}

std::vector<int> Commonfun::ListStringToListInt(const std::vector<std::string>& list) {
    std::vector<int> out;
    out.reserve(list.size());
    for (const std::string& item : list) out.push_back(ConvertInt(item));
    return out;
}

// Gives one value per entry, bad ones as 0, so indices match the input list, unlike
// SplitFromFloatList.
std::vector<float> Commonfun::ListStringToListFloat(const std::vector<std::string>& list) {
    std::vector<float> out;
    out.reserve(list.size());
    for (const std::string& item : list) out.push_back(Convertfloat(item));
    return out;
}

// Joins with "_", so StringToList, which splits at "/", does not take this text apart.
std::string Commonfun::ListIntToString(const std::vector<int>& list) {
    std::vector<std::string> parts;
    parts.reserve(list.size());
    for (int v : list) parts.push_back(engine::FormatInt(v));
    return engine::Join(parts, "_");
}

// Precision 7 can give two neighbouring floats the same text, so reading it back may not restore
// the exact value.
std::string Commonfun::ListFloatToString(const std::vector<float>& list) {
    std::vector<std::string> parts;
    parts.reserve(list.size());
    for (float v : list) parts.push_back(engine::FormatGeneral(v, 7));
    return engine::Join(parts, "_");
}
