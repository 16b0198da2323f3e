/*
 * Helpers for the animation JSON readers, which report failure as false plus an optional error
 * text.
 */
#include "engine/anim/AnimJson.h"

#include <cctype>
#include <cmath>
#include "engine/text/Strings.h"

namespace engine::animjson {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ReadFloat(const nlohmann::ordered_json& j, std::string_view key, float& out,
               std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Finiteness is tested after narrowing to float: 1e39 is finite as a double but becomes
    // infinity here. On failure `out` keeps its old value.
    if (!it->is_number() || !std::isfinite(it->get<float>()))
        return Fail(error, Concat({"\"", key, "\" must be a finite number"}));
    out = it->get<float>();
    return true;
}

}  // namespace engine::animjson
