#pragma once
// How a draw is coloured and blended: normal alpha blending, grey (the texture seen through
// its luminance, then tinted) or additive. Materials are shared and found by name; a material
// made from a shader name is a program's own copy whose properties (colours, floats, ints,
// vectors, vector arrays) the shader's drawing reads.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

// The engine's own shaders beyond the built-ins. The guide masks draw a darkening with one
// hole: a box of half sizes "_SliderX" x "_SliderY" or a circle of radius "_Slider" around
// "_Center" (the mask's local units). The dark effect darkens a camera's picture except the
// circles of "_Item" (x, y from the top, radius, unused: screen units), "_ItemCnt" of them,
// with edges "_SmoothLength" wide, in "_DarkColor".
inline constexpr std::string_view kGuideRectShader = "Vantrel/Guide/RectMask";
inline constexpr std::string_view kGuideCircleShader = "Vantrel/Guide/CircleMask";
inline constexpr std::string_view kDarkEffectShader = "Vantrel/Guide/DarkEffect";

class Material {
  public:
    Material(std::string name, bool grey, BlendMode blend)
        : name_(std::move(name)), grey_(grey), blend_(blend) {}

    const std::string& name() const { return name_; }
    // The shader it draws with (its own name for the built-ins).
    const std::string& shader() const { return shader_.empty() ? name_ : shader_; }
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
    // A new material of its own for a known shader (a built-in's name or one of the engine's
    // shaders above); nullptr (logged) when the shader is unknown.
    static std::shared_ptr<Material> FromShader(std::string_view shaderName);

    // Named colour properties a program sets on the material (black when never set).
    void SetColor(std::string_view property, Color color) {
        colors_.insert_or_assign(std::string(property), color);
    }
    Color GetColor(std::string_view property) const {
        auto it = colors_.find(property);
        return it == colors_.end() ? Color::black() : it->second;
    }
    bool HasProperty(std::string_view property) const {
        return colors_.contains(property) || floats_.contains(property) ||
               ints_.contains(property) || vectors_.contains(property) ||
               vectorArrays_.contains(property);
    }

    // Other property kinds; a property never set reads 0 (an empty array).
    void SetFloat(std::string_view property, float value) {
        floats_.insert_or_assign(std::string(property), value);
    }
    float GetFloat(std::string_view property) const { return Get(floats_, property, 0.f); }
    void SetInt(std::string_view property, int value) {
        ints_.insert_or_assign(std::string(property), value);
    }
    int GetInt(std::string_view property) const { return Get(ints_, property, 0); }
    void SetVector(std::string_view property, Vector4 value) {
        vectors_.insert_or_assign(std::string(property), value);
    }
    Vector4 GetVector(std::string_view property) const {
        return Get(vectors_, property, Vector4{});
    }
    void SetVectorArray(std::string_view property, std::vector<Vector4> values) {
        vectorArrays_.insert_or_assign(std::string(property), std::move(values));
    }
    std::vector<Vector4> GetVectorArray(std::string_view property) const {
        return Get(vectorArrays_, property, std::vector<Vector4>{});
    }

  private:
    template <class M, class V>
    static V Get(const M& map, std::string_view property, V fallback) {
        auto it = map.find(property);
        return it == map.end() ? fallback : it->second;
    }

    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::vector<Vector4>, std::less<>> vectorArrays_;
    std::string shader_;
    std::string name_;
    bool grey_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
