/*
 * Looks members up in a JSON object and copies them into typed fields, writing a field only after
 * its value passed the kind check. Each Read goes through Member, which also records the name in
 * read_, and returns the reader so calls can be chained. Finish compares the object's keys with
 * that record, so it belongs after the last read. The JSON is held by reference and must outlive
 * the reader.
 */
#include "framework/AssetFields.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

AssetFields::AssetFields(const nlohmann::ordered_json& json, std::string asset)
    : json_(json), asset_(std::move(asset)) {}

const nlohmann::ordered_json* AssetFields::Member(std::string_view member) {
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(member);
    if (it == json_.end()) return nullptr;
    // Recorded before the kind is checked, so a member of the wrong kind gets its own warning and
    // is not reported again by Finish as unknown.
    read_.emplace(member);
    return &*it;
}

void AssetFields::WrongKind(std::string_view member, std::string_view expected) const {
    engine::Log::Warning(asset_ + ": member '" + std::string(member) + "' is not " +
                         std::string(expected) + "; the default is kept");
}

AssetFields& AssetFields::Read(std::string_view member, bool& field) {
    const nlohmann::ordered_json* value = Member(member);
    if (!value) return *this;
    if (value->is_boolean()) {
        field = value->get<bool>();
    } else if (value->is_number_integer() && (*value == 0 || *value == 1)) {
        field = value->get<int>() == 1;
    } else {
        WrongKind(member, "a boolean");
    }
    return *this;
}

AssetFields& AssetFields::Read(std::string_view member, std::int32_t& field) {
    const nlohmann::ordered_json* value = Member(member);
    if (!value) return *this;
    if (value->is_number_integer()) {
        const auto wide = value->get<std::int64_t>();
        // The range is checked in 64 bits before narrowing: 3000000000 is refused with a warning
        // instead of wrapping to a negative number.
        if (wide >= std::numeric_limits<std::int32_t>::min() &&
            wide <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(wide);
            return *this;
        }
    }
    WrongKind(member, "a 32-bit whole number");
    return *this;
}

AssetFields& AssetFields::Read(std::string_view member, float& field) {
    const nlohmann::ordered_json* value = Member(member);
    if (!value) return *this;
    if (value->is_number()) {
        const auto number = static_cast<float>(value->get<double>());
        // Checked after narrowing, because a number such as 1e39 is finite as a double but too
        // large for a float.
        if (std::isfinite(number)) {
            field = number;
            return *this;
        }
    }
    WrongKind(member, "a finite number");
    return *this;
}

AssetFields& AssetFields::Read(std::string_view member, std::string& field) {
    const nlohmann::ordered_json* value = Member(member);
    if (!value) return *this;
    if (value->is_string()) {
        field = value->get<std::string>();
    } else {
        WrongKind(member, "a text");
    }
    return *this;
}

AssetFields& AssetFields::Read(std::string_view member, engine::AnimationCurve& field) {
    const nlohmann::ordered_json* value = Member(member);
    if (!value) return *this;
    // Parsed into a local curve, so a failed parse cannot leave the caller's field half filled.
    engine::AnimationCurve curve;
    std::string error;
    if (engine::ParseAnimationCurve(*value, curve, &error)) {
        field = std::move(curve);
    } else {
        WrongKind(member, "a curve (" + error + ")");
    }
    return *this;
}

bool AssetFields::Finish() const {
    if (!json_.is_object()) return false;
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        if (!read_.contains(it.key()))
            engine::Log::Warning(asset_ + ": unknown member '" + it.key() + "' is ignored");
    }
    return true;
}
