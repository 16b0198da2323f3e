/*
 * Takes the parts of objList away from the front, with numId as the shared cursor. A caller that
 * wants the position of the part about to vanish must ask before deleteListObjByIndex moves the
 * cursor on.
 */
#include "board/feedingbottle.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

engine::Vector3 feedingbottle::getObjListPosition() const {
    if (numId >= 0 && numId < static_cast<int>(objList.size()))
        if (engine::GameObject* part = objList[static_cast<size_t>(numId)].get())
            return part->transform()->position();
    engine::Log::Warning("feedingbottle: no part " + std::to_string(numId) +
                         ", using the bottle's position");
    return transform()->position();
}

// The cursor also steps over a part that is already gone.
void feedingbottle::deleteListObjByIndex() {
    if (numId < 0 || numId >= static_cast<int>(objList.size())) return;
    if (engine::GameObject* part = objList[static_cast<size_t>(numId)].get())
        engine::Object::Destroy(part);
    ++numId;
}

// With five parts and `blood` 3, parts 3 and 4 are hidden; numId stays.
void feedingbottle::setShowNumsByBlood(int blood) {
    for (size_t i = 0; i < objList.size(); ++i)
        if (engine::GameObject* part = objList[i].get(); part && static_cast<int>(i) >= blood)
            part->SetActive(false);
}
