#pragma once
// The cat window's view: the image that folds away sideways on the first hit and opens
// again when the window recovers its second hit.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class catWindow : public engine::Component {
  public:
    engine::Ref<engine::Transform> showImg;  // template

    // Back to full width in 0.2 s.
    void showImgOpen();
    // Folded to zero width in 0.2 s.
    void showCloseImg();
    // A view taken from the pool shows a whole window.
    void OnEnable() override;
};
