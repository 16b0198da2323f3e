/*
 * Looks materials up by name in one process-wide table, filled with the built-ins on first use.
 * Find returns the shared entry itself, so a property set through it shows for other holders too.
 * FromShader builds a new object instead, which its caller can change alone.
 */
#include "engine/render/Material.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::map<std::string, MaterialPtr, std::less<>>& Registry() {
    static std::map<std::string, MaterialPtr, std::less<>> materials = [] {
        std::map<std::string, MaterialPtr, std::less<>> m;
        for (const auto& mat : {Material::Default(), Material::Grey(), Material::Additive()})
            m[mat->name()] = mat;
        // The grey shader the SDK asks for by path.
        m["Vantrel/Shader/Gray"] = Material::Grey();
        return m;
    }();
    return materials;
}
}  // namespace

MaterialPtr Material::Default() {
    static auto m = std::make_shared<Material>("Default", false, BlendMode::Alpha);
    return m;
}
MaterialPtr Material::Grey() {
    static auto m = std::make_shared<Material>("Grey", true, BlendMode::Alpha);
    return m;
}
MaterialPtr Material::Additive() {
    static auto m = std::make_shared<Material>("Additive", false, BlendMode::Additive);
    return m;
}

MaterialPtr Material::Find(std::string_view name) {
    auto& reg = Registry();
    if (auto it = reg.find(name); it != reg.end()) return it->second;
    Log::Warning("Material: no material named '" + std::string(name) + "'");
    return nullptr;
}

// An equal name replaces the table's entry, even a built-in's; Material::Default() and its
// siblings still return their own statics.
void Material::Register(MaterialPtr material) {
    if (!material) return;
    Registry()[material->name()] = std::move(material);
}

MaterialPtr Material::FromShader(std::string_view shaderName) {
    // These names are matched before the table, so a material registered under one of them has no
    // effect here.
    for (std::string_view own : {kGuideRectShader, kGuideCircleShader, kDarkEffectShader}) {
        if (shaderName != own) continue;
        auto m = std::make_shared<Material>(std::string(own), false, BlendMode::Alpha);
        m->shader_ = std::string(own);
        return m;
    }
    auto& reg = Registry();
    auto it = reg.find(shaderName);
    if (it == reg.end()) {
        Log::Warning("Material: no shader named '" + std::string(shaderName) + "'");
        return nullptr;
    }
    // Only name, grey, blend and shader carry over, not properties set on the source.
    // "Vantrel/Shader/Gray" yields name and shader "Grey".
    auto m =
        std::make_shared<Material>(it->second->name(), it->second->grey(), it->second->blend());
    m->shader_ = it->second->shader();
    return m;
}

}  // namespace engine
