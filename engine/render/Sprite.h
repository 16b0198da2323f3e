#pragma once
// Sprites (a rectangle of a texture with a pivot, a pixels-per-unit scale and a 9-slice border)
// and the atlases that hand them out by name.
//
// Art lives under assets/resources/art/. Every folder is an atlas named by its path below art/
// ("pieces", "ui/common"); each .svg or .png in it is a sprite named after the file without
// its extension. A folder may hold "atlas.json" with per-sprite settings, and "<sheet>.sheet.json"
// files that cut one image into named sprites. Sprites::Get("piece_1") searches every atlas;
// "pieces/piece_1" names the atlas too.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// 9-slice border in sprite pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    constexpr bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
  public:
    // `rect` is in texture pixels, y-up (origin at the texture's bottom-left); a zero-size
    // rect means the whole texture. `pivot` is normalised (0.5, 0.5 = centre).
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
                                          SpriteBorder border = {});

    std::string name;
    TexturePtr texture;
    Rect rect;  // texture pixels, y-up
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    SpriteBorder border;

    // Size in texture pixels and in world units (pixels / pixelsPerUnit).
    Vector2 pixelSize() const { return {rect.width, rect.height}; }
    Vector2 worldSize() const { return pixelSize() / pixelsPerUnit; }
    // The rect as normalised texture coordinates, y-up.
    Rect uvRect() const;
};

using SpritePtr = std::shared_ptr<Sprite>;

// A named set of sprites: a folder of images or the sheets in it.
class SpriteAtlas {
  public:
    const std::string& name() const { return name_; }
    // nullptr (and a log line naming the atlas) when missing.
    SpritePtr GetSprite(std::string_view spriteName) const;
    // nullptr without a log line.
    SpritePtr FindSprite(std::string_view spriteName) const;
    std::vector<std::string> spriteNames() const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

    // Built in code (tests, generated art).
    static std::shared_ptr<SpriteAtlas> Create(std::string name);
    void Add(SpritePtr sprite);

  private:
    friend class Sprites;
    std::string name_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
};

using SpriteAtlasPtr = std::shared_ptr<SpriteAtlas>;

// The sprite index over every atlas under the art folder, loaded on first use.
class Sprites {
  public:
    // "name" (any atlas; the first atlas in name order wins) or "atlas/name". A missing sprite
    // logs "Sprites: no sprite named 'x'" and gives nullptr.
    static SpritePtr Get(std::string_view name);
    // Like Get without the log line.
    static SpritePtr Find(std::string_view name);
    static bool Exists(std::string_view name) { return Find(name) != nullptr; }

    // The atlas for a folder below art/ ("" is art/ itself); nullptr (logged) when missing.
    static SpriteAtlasPtr GetAtlas(std::string_view atlasName);
    static std::vector<std::string> AtlasNames();

    // Adds an atlas built in code; it is searched before the packaged ones.
    static void Register(SpriteAtlasPtr atlas);
    // Forgets everything loaded; the next lookup reads the art folder again.
    static void Clear();
    // The art folder (Paths::ResourcesDir()/art unless set; empty restores it).
    static std::string ArtDir();
    static void SetArtDir(const std::string& dir);
};

}  // namespace engine
