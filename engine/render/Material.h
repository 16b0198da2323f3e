#pragma once
// How a draw is coloured and blended: normal alpha blending, grey (the texture seen through
// its luminance, then tinted) or additive. Materials are shared and found by name.
#include <memory>
#include <string>
#include <string_view>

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

  private:
    std::string name_;
    bool grey_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
