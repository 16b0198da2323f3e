#pragma once
// A small skeleton and sprite atlas registered in code for the skeletal player's tests.
#include <memory>
#include <string>

#include "engine/anim/SkeletonData.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace anim_tests {

// "hero": slots body and hat; skins default (a, b) and blue (body b); animations
//   jump   0.5 s, event "top" (int 7, string "s") at 0.25 s, y up to 1 and back
//   idle   0.5 s, event "blink" at 0.1 s, y wave of amplitude 0.1
//   short  0.25 s, no motion
//   fade   1 s, hat alpha 1 -> 0, rotation wave of amplitude 10
//   tall   0.5 s, y to 3 (to test track priority)
//   xiaochu 0.5 s, event "xiaochu" at 0.2 s, scale 1 -> 0
inline constexpr const char* kHero = R"({
  "name": "hero",
  "slots": [{"name": "body"}, {"name": "hat", "position": [0, 0.5], "size": [0.2, 0.2]}],
  "defaultSkin": "default",
  "skins": {"default": {"body": "anim_test/red", "hat": "anim_test/blue"},
            "blue": {"body": "anim_test/blue"}},
  "animations": {
    "jump": {"duration": 0.5, "events": [{"time": 0.25, "name": "top", "int": 7, "string": "s"}],
             "motion": [{"channel": "y", "keys": [[0, 0, 0, 4], [0.25, 1, 0, 0], [0.5, 0, -4, 0]]}]},
    "idle": {"duration": 0.5, "events": [{"time": 0.1, "name": "blink"}],
             "motion": [{"channel": "y", "amplitude": 0.1, "period": 0.5}]},
    "short": {"duration": 0.25},
    "fade": {"duration": 1, "motion": [{"slot": "hat", "channel": "alpha", "keys": [[0, 1, 0, -1], [1, 0, -1, 0]]},
                                       {"channel": "rotation", "amplitude": 10, "period": 1}]},
    "tall": {"duration": 0.5, "motion": [{"channel": "y", "keys": [[0, 3], [0.5, 3]]}]},
    "xiaochu": {"duration": 0.5, "events": [{"time": 0.2, "name": "xiaochu"}],
                "motion": [{"channel": "scale", "keys": [[0, 1, 0, -2], [0.5, 0, -2, 0]]}]}
  }
})";

inline std::shared_ptr<engine::SkeletonData> Hero() {
    auto data = std::make_shared<engine::SkeletonData>();
    std::string error;
    engine::ParseSkeletonData(nlohmann::ordered_json::parse(kHero), *data, &error);
    return data;
}

inline engine::SpritePtr Solid(const char* name, engine::Color c) {
    auto texture = engine::Texture::Create(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) texture->SetPixel(x, y, c);
    texture->Apply();
    auto sprite = engine::Sprite::Create(texture);
    sprite->name = name;
    return sprite;
}

// Registers "hero" and the atlas "anim_test" (100 x 100 px sprites "red" and "blue").
inline void RegisterHero() {
    engine::SkeletonData::ClearCache();
    engine::SkeletonData::Register(Hero());
    auto atlas = engine::SpriteAtlas::Create("anim_test");
    atlas->Add(Solid("red", engine::Color::red()));
    atlas->Add(Solid("blue", engine::Color::blue()));
    engine::Sprites::Register(atlas);
}

}  // namespace anim_tests
