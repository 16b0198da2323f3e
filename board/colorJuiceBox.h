#pragma once
// The juice box's view: one part per colour still to collect, each in a slot.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

struct colorJuiceData {
    int key = 0;  // element id of the colour
    engine::Ref<engine::GameObject> obj;
};

class colorJuiceBox : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Transform>> parentTran;  // template: slots
    std::vector<colorJuiceData> colorData;

    // Removes the first part of that colour, when there is one.
    void hideColorGrid(int tempGridId);
    // The colour of a uniformly drawn part; -1 without parts.
    int getRandomColorId() const;
    // World position of the first part of colour `mid`; (0, 0, 0) without one.
    engine::Vector3 getObjListPosition(int mid) const;
    // One part "juice<id>" per slot, as far as both lists go.
    void showGridList(const std::vector<int>& listInt);
};
