#pragma once
// The kinds of packaged resources and the kind words that index rows carry in their `type`.
#include <cstdint>
#include <optional>
#include <string_view>

enum class ResourceType : std::int32_t {
    None = -1,
    Font = 0,
    Prefabs = 1,
    Sprite = 2,
    FBX = 3,
    DataAsset = 4,
    BehaviourTree = 5,
    TextAsset = 6,
    SpriteAtlas = 7,
    Materials = 8,
    AnimationClip = 9,
    AudioClip = 10,
    PrefabsVariant = 11,
    SkeletonAsset = 12,
};

// The kind of a kind word ("Prefabs", "SpriteAtlas", ...); nullopt for a word that names no
// kind ("None" included: that kind has no word).
std::optional<ResourceType> ResourceTypeFromWord(std::string_view word);
// The kind word of a kind; empty for None.
std::string_view ResourceTypeWord(ResourceType type);
