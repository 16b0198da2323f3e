#pragma once
// A list of tutorial steps shown one by one through one box mask: each Next() aims the mask
// (made from the "RectGuidance_Panel" template on the first call) at the next step's image.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

struct GuideUIList {
    engine::Ref<engine::GameObject> go;  // carries the step's target image
};

class GuideManagers : public engine::Component {
  public:
    static constexpr const char* kMaskTemplate = "RectGuidance_Panel";

    std::vector<GuideUIList> guideList;
    int currentIndex = 0;
    bool isFinish = false;  // never set: the list simply runs out
    engine::Ref<engine::GameObject> maskPrefabs;

    void Next();

    // The mask template: a full-screen box mask with its pointer filter.
    static void RegisterMaskTemplate();
};
