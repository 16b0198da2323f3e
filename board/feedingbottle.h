#pragma once
// The feeding bottle's view: its visible parts, taken away one per hit from the first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class feedingbottle : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> objList;  // template
    int numId = 0;                                         // next part to remove

    // World position of the part that goes next; past the last part (or a part already
    // gone), the bottle's own position.
    engine::Vector3 getObjListPosition() const;
    // Destroys the next part, when there is one.
    void deleteListObjByIndex();
    // Hides every part at index `blood` or above.
    void setShowNumsByBlood(int blood);
};
