#pragma once
// Fits a background or an item, authored for a design resolution (1280 x 720 by default), to
// the area it is shown in: the root canvas (in canvas units, so the canvas scaler is taken
// into account), or the screen when it is not under a canvas. Nothing runs by itself: the
// owner calls setScale() (or one of the three fits) when the layout is known.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

enum AdjustResourceType : int32_t {
    AdjustResourceType_Bg = 0,
    AdjustResourceType_Item = 1,
};

enum AdjustMode : int32_t {
    AdjustMode_Scale_Height = 0,
    AdjustMode_Scale_Width = 1,
    AdjustMode_Scale = 2,
    AdjustMode_Size_Height = 3,
    AdjustMode_Size_Width = 4,
    AdjustMode_Size_All = 5,
};

class UIBackgroundAdjustor : public engine::Component {
  public:
    float standard_width = 1280;
    float standard_height = 720;
    float device_width = 0;
    float device_height = 0;
    bool needUniformScale = true;
    AdjustResourceType resourceType = AdjustResourceType_Bg;
    AdjustMode adjustMode = AdjustMode_Scale;

    // Records the screen size.
    void Awake() override;

    // Items: setItemScale. Backgrounds: SetBackgroundSize for the size modes, else
    // SetBackgroundScale.
    void setScale();
    // Size modes, on the rect size: the named side matches the area, the other follows the
    // design aspect when uniform (else it stays); "all" covers the area when uniform (no
    // gaps, the overflow cut by the area's edges), else stretches to it. A scale mode here
    // counts as its size twin.
    void SetBackgroundSize();
    // Scale modes, on the local scale: as the size modes; a size mode here counts as "all".
    void SetBackgroundScale();
    // Uniform: the whole item stays visible (the smaller ratio); else stretched per axis.
    void setItemScale();

    // The size the design resolution is fitted to.
    engine::Vector2 FitArea() const;
};
