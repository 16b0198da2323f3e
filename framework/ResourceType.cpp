/*
 * Translates between resource kinds and their words by searching one shared table in either
 * direction.
 */
#include "framework/ResourceType.h"

#include <array>
#include <utility>

namespace {

// Lookups compare entries, not positions, so the order here is free; the declared size must match
// the number of entries.
constexpr std::array<std::pair<ResourceType, std::string_view>, 13> kWords{{
    {ResourceType::Font, "Font"},
    {ResourceType::Prefabs, "Prefabs"},
    {ResourceType::Sprite, "Sprite"},
    {ResourceType::FBX, "FBX"},
    {ResourceType::DataAsset, "DataAsset"},
    {ResourceType::BehaviourTree, "BehaviourTree"},
    {ResourceType::TextAsset, "TextAsset"},
    {ResourceType::SpriteAtlas, "SpriteAtlas"},
    {ResourceType::Materials, "Materials"},
    {ResourceType::AnimationClip, "AnimationClip"},
    {ResourceType::AudioClip, "AudioClip"},
    {ResourceType::PrefabsVariant, "PrefabsVariant"},
    {ResourceType::SkeletonAsset, "SkeletonAsset"},
}};

}  // namespace

std::optional<ResourceType> ResourceTypeFromWord(std::string_view word) {
    for (const auto& [type, text] : kWords)
        if (text == word) return type;
    return std::nullopt;
}

std::string_view ResourceTypeWord(ResourceType type) {
    for (const auto& [kind, text] : kWords)
        if (kind == type) return text;
    // Reached for None and for a number cast to the enum that has no entry.
    return {};
}
