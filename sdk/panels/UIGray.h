#pragma once
// Greys out a whole UI subtree: every image and text label under the object, inactive ones
// included, takes the one shared grey material, or the default again.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace vantrel {

class UIGray : public engine::Component {
  public:
    static constexpr std::string_view kShaderPath = "Vantrel/Shader/Gray";

    bool isGray() const { return _isGray; }
    // Applies the change; setting the current value does nothing.
    void set_isGray(bool value);
    void SetGray(bool isGray);
    // Made on first use from the grey shader resource and kept for the run.
    static const std::shared_ptr<engine::Material>& grayMaterial();

  private:
    bool _isGray = false;
};

}  // namespace vantrel
