#pragma once
// The spawner's preview: slots that show which elements a spawner brings, one slot per call.
#include <string>
#include <string_view>
#include <vector>

#include "board/elimateGridInfo.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class createMouthControll : public engine::Component {
  public:
    engine::Ref<engine::Transform> parnetTran;                // template
    std::vector<engine::Ref<engine::GameObject>> tempGoList;  // template: preview slots
    int indexId = 0;                                          // next free slot

    // Fills the next slot with the elements `objId` names: "id" or "id-id", each optionally
    // "id.value"; in the two-id form 0 and 1000 stand for a drawn refill colour.
    void addName(std::string_view objId);
    std::string objName(const ::elimateGridInfo& eInfo, std::string_view str) const;
};
