/*
 * Builds sprites and atlases, and finds them by name among atlases registered in code and folders
 * of art on disk. The first lookup that needs the disk scans the folder tree, but a folder's
 * images and sheets become an atlas only when it is first asked for, and that atlas is then
 * cached. Registered atlases are consulted before packaged ones. The scan, the cache and the
 * registrations live in one shared index, which Clear resets.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    // An empty or negative rect selects the whole texture; without a texture the rect is kept as
    // given.
    if (texture && (rect.width <= 0 || rect.height <= 0))
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    s->border = border;
    return s;
}

// Normalises the pixel rect by the texture's size: {64, 0, 64, 32} in a 256 x 128 texture gives
// {0.25, 0, 0.25, 0.25}.
Rect Sprite::uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

SpritePtr SpriteAtlas::GetSprite(std::string_view spriteName) const {
    if (auto s = FindSprite(spriteName)) return s;
    Log::Warning("SpriteAtlas '" + name_ + "': no sprite named '" + std::string(spriteName) + "'");
    return nullptr;
}

SpritePtr SpriteAtlas::FindSprite(std::string_view spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Create(std::string name) {
    auto a = std::make_shared<SpriteAtlas>();
    a->name_ = std::move(name);
    return a;
}

// A sprite whose name is already present replaces the earlier one, so the order of adding decides
// between duplicates.
void SpriteAtlas::Add(SpritePtr sprite) {
    if (!sprite || sprite->name.empty()) {
        Log::Warning("SpriteAtlas '" + name_ + "': a sprite without a name was not added");
        return;
    }
    sprites_[sprite->name] = std::move(sprite);
}

namespace {

// The lookup state behind Sprites. `folders` says what could be loaded and `loaded` holds what has
// been; registered atlases stay apart so that they can shadow a folder of the same name.
struct Index {
    bool scanned = false;
    std::string artDir;                                    // empty = default
    std::vector<SpriteAtlasPtr> registered;                // newest first
    std::map<std::string, fs::path, std::less<>> folders;  // atlas name -> folder
    std::map<std::string, SpriteAtlasPtr, std::less<>> loaded;
};

Index& I() {
    static Index i;
    return i;
}

using Json = nlohmann::ordered_json;

float JsonFloat(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Succeeds only for an array of exactly n numbers. On failure `out` may be partly written, so
// callers use it only after true.
bool JsonFloats(const Json& j, const char* key, float* out, size_t n) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

// Pivot, pixels per unit and border from one settings object.
void ApplySettings(Sprite& s, const Json& j, float defaultPpu) {
    float v[4];
    // The scale is set on each call, while pivot and border keep the sprite's values when their
    // key is absent or malformed.
    s.pixelsPerUnit = JsonFloat(j, "ppu", defaultPpu);
    if (s.pixelsPerUnit <= 0) s.pixelsPerUnit = 100.f;
    if (JsonFloats(j, "pivot", v, 2)) s.pivot = {v[0], v[1]};
    if (JsonFloats(j, "border", v, 4)) s.border = {v[0], v[1], v[2], v[3]};
}

// Raster size of an image: "size" [w, h] or the file's own size times "scale".
void RasterSize(const Json& j, int& w, int& h) {
    float v[2];
    // Zeros mean no explicit size, which lets LoadImageScaled apply the scale instead.
    w = h = 0;
    if (JsonFloats(j, "size", v, 2)) {
        w = static_cast<int>(v[0]);
        h = static_cast<int>(v[1]);
    }
}

// Size and scale affect only SVG files; other images load with 0 x 0. An explicit size wins over
// the scale. A natural 100 x 40 at scale 1.5 is requested as 150 x 60, and tiny results are held
// to at least 1.
TexturePtr LoadImageScaled(const fs::path& file, int w, int h, float scale) {
    const bool svg = file.extension() == ".svg";
    if (svg && w <= 0 && h <= 0 && scale != 1.f) {
        // Measure at the natural size first; measuring draws nothing.
        auto natural = Texture::LoadDeferred(file.string());
        if (!natural) return nullptr;
        w = std::max(1, static_cast<int>(natural->width() * scale));
        h = std::max(1, static_cast<int>(natural->height() * scale));
    }
    return Texture::LoadDeferred(file.string(), svg ? w : 0, svg ? h : 0);
}

// Builds one atlas from the files directly in `dir`. Bad sheets, frames and images are skipped one
// by one, so the result is never null but may be empty. Sheets go first because they decide which
// images are not sprites of their own.
SpriteAtlasPtr LoadFolder(const std::string& atlasName, const fs::path& dir) {
    auto atlas = SpriteAtlas::Create(atlasName);
    Json settings = Json::object();
    std::error_code ec;
    // The settings file is optional; if it is missing or not a JSON object, the defaults below
    // apply.
    if (fs::is_regular_file(dir / "atlas.json", ec)) {
        std::ifstream in(dir / "atlas.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto j = Resources::ParseJson(text, (dir / "atlas.json").string()); j && j->is_object())
            settings = *j;
    }
    const float atlasScale = JsonFloat(settings, "scale", 1.f);
    const float atlasPpu = JsonFloat(settings, "ppu", 100.f);
    const Json noSettings = Json::object();
    const Json& perSprite = settings.contains("sprites") && settings["sprites"].is_object()
                                ? settings["sprites"]
                                : noSettings;

    std::vector<fs::path> images, sheets;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        std::string file = p.filename().string();
        // The suffix is 11 characters long, so a file needs a name in front of it to count as a
        // sheet. Extensions are compared case-sensitively.
        if (file.size() > 11 && file.ends_with(".sheet.json"))
            sheets.push_back(p);
        else if (p.extension() == ".svg" || p.extension() == ".png" || p.extension() == ".jpg")
            images.push_back(p);
    }
    // Directory order is unspecified, and sorting makes duplicates resolve the same way
    // everywhere: "a.png" comes before "a.svg", so the SVG is added last and wins.
    std::sort(images.begin(), images.end());
    std::sort(sheets.begin(), sheets.end());

    std::set<std::string> sheetImages;
    for (const auto& sheetPath : sheets) {
        std::ifstream in(sheetPath);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto j = Resources::ParseJson(text, sheetPath.string());
        if (!j || !j->is_object() || !j->contains("image") || !(*j)["image"].is_string()) {
            Log::Error("Sprites: sheet " + sheetPath.string() + " names no image");
            continue;
        }
        std::string image = (*j)["image"].get<std::string>();
        // Recorded before loading, so an image that fails to load here is not tried again as a
        // single sprite.
        sheetImages.insert(image);
        int w, h;
        RasterSize(*j, w, h);
        TexturePtr tex = LoadImageScaled(dir / image, w, h, atlasScale);
        if (!tex) continue;
        const Json& frames =
            j->contains("sprites") && (*j)["sprites"].is_object() ? (*j)["sprites"] : noSettings;
        for (const auto& [name, frame] : frames.items()) {
            float r[4];
            if (!frame.is_object() || !JsonFloats(frame, "rect", r, 4)) {
                Log::Error("Sprites: sheet " + sheetPath.string() + ": '" + name + "' has no rect");
                continue;
            }
            // Frames share the sheet's texture, and their rects are in pixels of that texture as
            // rasterised.
            auto s = Sprite::Create(tex, {r[0], r[1], r[2], r[3]});
            s->name = name;
            // Pixels per unit come from the frame, else the sheet, else the atlas settings, else
            // 100.
            ApplySettings(*s, frame, JsonFloat(*j, "ppu", atlasPpu));
            atlas->Add(s);
        }
    }

    for (const auto& p : images) {
        // Matched by bare file name, the form in which a sheet has to name its image for this to
        // skip it.
        if (sheetImages.count(p.filename().string())) continue;
        std::string name = p.stem().string();
        // Indexing a const JSON object requires the key to exist, so contains() has to be tested
        // first.
        const Json& js =
            perSprite.contains(name) && perSprite[name].is_object() ? perSprite[name] : noSettings;
        int w, h;
        RasterSize(js, w, h);
        TexturePtr tex = LoadImageScaled(p, w, h, JsonFloat(js, "scale", atlasScale));
        if (!tex) continue;
        auto s = Sprite::Create(tex);
        s->name = name;
        ApplySettings(*s, js, atlasPpu);
        // Added after the sheets, so a lone image replaces a sheet frame of the same name.
        atlas->Add(s);
    }
    return atlas;
}

// Records folder paths without loading any art. The flag is set before the folder check, so a
// missing art folder is warned about once and not looked for again until Clear.
void Scan() {
    Index& idx = I();
    if (idx.scanned) return;
    idx.scanned = true;
    fs::path root(Sprites::ArtDir());
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Log::Warning("Sprites: no art folder at " + root.string());
        return;
    }
    // The root itself is the atlas named "". Nested folders are named by their path from it with
    // forward slashes, such as "ui/icons".
    idx.folders[""] = root;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        idx.folders[fs::relative(it->path(), root, ec).generic_string()] = it->path();
    }
}

// Null only when no such folder was found. An atlas that came out empty is cached too, so later
// files in its folder are not picked up until Clear.
SpriteAtlasPtr PackagedAtlas(std::string_view name) {
    Scan();
    Index& idx = I();
    if (auto it = idx.loaded.find(name); it != idx.loaded.end()) return it->second;
    auto folder = idx.folders.find(name);
    if (folder == idx.folders.end()) return nullptr;
    auto atlas = LoadFolder(folder->first, folder->second);
    idx.loaded[folder->first] = atlas;
    return atlas;
}

SpriteAtlasPtr RegisteredAtlas(std::string_view name) {
    for (const auto& a : I().registered)
        if (a->name() == name) return a;
    return nullptr;
}

}  // namespace

SpritePtr Sprites::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    // The last slash splits the name: "ui/icons/star" is sprite "star" in atlas "ui/icons". A
    // registered atlas lacking the sprite falls through to the folder of the same name, but other
    // atlases are not searched.
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) {
        std::string_view atlasName = name.substr(0, slash), spriteName = name.substr(slash + 1);
        if (auto a = RegisteredAtlas(atlasName))
            if (auto s = a->FindSprite(spriteName)) return s;
        if (auto a = PackagedAtlas(atlasName)) return a->FindSprite(spriteName);
        return nullptr;
    }
    // A bare name is sought in registered atlases, newest first, then in folders in name order,
    // starting with the root. Folders load as the search reaches them, so a miss loads all of
    // them.
    for (const auto& a : I().registered)
        if (auto s = a->FindSprite(name)) return s;
    Scan();
    std::vector<std::string> names;
    for (const auto& [n, dir] : I().folders) names.push_back(n);
    for (const auto& n : names)
        if (auto a = PackagedAtlas(n))
            if (auto s = a->FindSprite(name)) return s;
    return nullptr;
}

SpritePtr Sprites::Get(std::string_view name) {
    if (auto s = Find(name)) return s;
    Log::Warning("Sprites: no sprite named '" + std::string(name) + "'");
    return nullptr;
}

SpriteAtlasPtr Sprites::GetAtlas(std::string_view atlasName) {
    if (auto a = RegisteredAtlas(atlasName)) return a;
    if (auto a = PackagedAtlas(atlasName)) return a;
    Log::Warning("Sprites: no atlas named '" + std::string(atlasName) + "'");
    return nullptr;
}

// Merges both sources, sorted and without duplicates, and loads no atlas. The root folder appears
// as an empty name.
std::vector<std::string> Sprites::AtlasNames() {
    Scan();
    std::set<std::string> names;
    for (const auto& a : I().registered) names.insert(a->name());
    for (const auto& [n, dir] : I().folders) names.insert(n);
    return {names.begin(), names.end()};
}

void Sprites::Register(SpriteAtlasPtr atlas) {
    if (!atlas) return;
    auto& reg = I().registered;
    // Dropping the old atlas of that name keeps names unique, and inserting in front makes the
    // newest one win bare-name lookups.
    reg.erase(std::remove_if(reg.begin(), reg.end(),
                             [&](const SpriteAtlasPtr& a) { return a->name() == atlas->name(); }),
              reg.end());
    reg.insert(reg.begin(), std::move(atlas));
}

// Drops registrations as well as scanned and loaded folders, keeping only the art folder setting.
// Sprites still held elsewhere stay alive through their shared pointers.
void Sprites::Clear() {
    std::string dir = I().artDir;
    I() = Index{};
    I().artDir = dir;
}

std::string Sprites::ArtDir() {
    return I().artDir.empty() ? Paths::ResourcesDir() + "/art" : I().artDir;
}

// Clearing makes the next lookup scan the new folder instead of reusing old results. Registered
// atlases go too, so register them after this call.
void Sprites::SetArtDir(const std::string& dir) {
    Clear();
    I().artDir = dir;
}

}  // namespace engine
