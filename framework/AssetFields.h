#pragma once
// Fills a record's fields from the members of its packaged JSON object, one call per field.
// An absent member keeps the field as it is (the class default); a member of the wrong kind
// keeps it too and logs a warning naming the asset and the member. Finish() reports members
// no field read, which catches misspelt names in hand-edited assets.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationCurve.h"

class AssetFields {
  public:
    // `asset` names the record in log lines ("ConfigDev", "AudioSpace.m_eliminateClips[2]").
    AssetFields(const nlohmann::ordered_json& json, std::string asset);

    // The content is a JSON object; when not, every read keeps its field and logs nothing.
    bool IsObject() const { return json_.is_object(); }

    // Booleans are true/false (or the integers 1 and 0).
    AssetFields& Read(std::string_view member, bool& field);
    // Whole numbers only (a fraction is the wrong kind).
    AssetFields& Read(std::string_view member, std::int32_t& field);
    // Any number.
    AssetFields& Read(std::string_view member, float& field);
    AssetFields& Read(std::string_view member, std::string& field);
    // The engine's curve form (engine/anim/AnimationCurve.h).
    AssetFields& Read(std::string_view member, engine::AnimationCurve& field);

    // The member itself when present (marked as read), else nullptr.
    const nlohmann::ordered_json* Member(std::string_view member);
    // Logs the wrong-kind warning for `member` (for readers of their own member kinds).
    void WrongKind(std::string_view member, std::string_view expected) const;

    // Warns about every member that no read named; false when the content is not an object.
    bool Finish() const;

  private:
    const nlohmann::ordered_json& json_;
    std::string asset_;
    std::set<std::string, std::less<>> read_;
};
