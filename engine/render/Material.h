#pragma once
// How a draw is coloured and blended: normal alpha blending, grey (the texture seen through
// its luminance, then tinted) or additive. Materials are shared and found by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

class Material {
  public:
    Material(std::string name, bool grey, BlendMode blend)
        : name_(std::move(name)), grey_(grey), blend_(blend) {}

    const std::string& name() const { return name_; }
    bool grey() const { return grey_; }
    BlendMode blend() const { return blend_; }

    // The built-in ones: "Default", "Grey", "Additive".
    static std::shared_ptr<Material> Default();
    static std::shared_ptr<Material> Grey();
    static std::shared_ptr<Material> Additive();

    // By name: the built-ins, "Vantrel/Shader/Gray" (grey) and any registered one;
    // nullptr (logged) when unknown.
    static std::shared_ptr<Material> Find(std::string_view name);
    static void Register(std::shared_ptr<Material> material);

    // Named colour properties a program sets on the material (black when never set).
    void SetColor(std::string_view property, Color color) {
        colors_.insert_or_assign(std::string(property), color);
    }
    Color GetColor(std::string_view property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color::black() : it->second;
    }
    bool HasProperty(std::string_view property) const { return colors_.contains(property); }

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::string name_;
    bool grey_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
