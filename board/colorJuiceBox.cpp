/*
 * Keeps the coloured parts of a box as pairs of colour id and object. showGridList creates them,
 * the lookups read them, and hideColorGrid removes them one by one.
 */
#include "board/colorJuiceBox.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"

void colorJuiceBox::hideColorGrid(int tempGridId) {
    auto it = std::find_if(colorData.begin(), colorData.end(),
                           [tempGridId](const colorJuiceData& d) { return d.key == tempGridId; });
    if (it == colorData.end()) return;
    // Destroyed before the erase, which invalidates the iterator. With duplicate ids only the
    // first entry goes.
    if (engine::GameObject* part = it->obj.get()) engine::Object::Destroy(part);
    colorData.erase(it);
}

int colorJuiceBox::getRandomColorId() const {
    // -1 tells the caller that no colour is left.
    if (colorData.empty()) return -1;
    const int index = engine::Random::Range(0, static_cast<int>(colorData.size()));
    return colorData[static_cast<size_t>(index)].key;
}

// Zero is returned both for an unknown id and for an entry whose part is gone.
engine::Vector3 colorJuiceBox::getObjListPosition(int mid) const {
    for (const colorJuiceData& d : colorData)
        if (d.key == mid) return d.obj ? d.obj->transform()->position() : engine::Vector3::zero();
    return engine::Vector3::zero();
}

void colorJuiceBox::showGridList(const std::vector<int>& listInt) {
    // The shorter list decides: 4 ids on 3 parents create 3 parts.
    const size_t n = std::min(parentTran.size(), listInt.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string name = "juice" + std::to_string(listInt[i]);
        engine::GameObject* part = CommonFunction::InstancePrefab(name, parentTran[i]);
        if (!part) {
            // A colour without its part would be drawn by getRandomColorId and never shown.
            engine::Log::Warning("colorJuiceBox: no template " + name);
            continue;
        }
        colorData.push_back({listInt[i], part});
    }
}
