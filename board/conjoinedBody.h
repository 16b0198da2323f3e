#pragma once
// The view of pieces that join visually with equal neighbours: bridge pieces on the sides
// and corners shown or hidden by which neighbours hold the same element with the same hits.
#include <vector>

#include "board/BoardTypes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

enum class objType : int { LINE = 0, OUT = 1, INNER = 2 };

struct conjoinedbodyEnity {
    GRIDDIRECTION dection = GRID_DEFAULE;  // side or corner
    engine::Ref<engine::GameObject> showObj;
    objType objtype = objType::LINE;
};

class conjoinedBody : public engine::Component {
  public:
    std::vector<conjoinedbodyEnity> listObj;  // template
    bool left = false, up = false, right = false, down = false;

    // The piece of the first entry with that side and type, or null.
    engine::GameObject* getconjoinedObj(GRIDDIRECTION gridDection, objType objtype) const;
    // Puts the piece under the board's root of layer `layindex` - 1.
    void updateParent(engine::GameObject* tempObj, int layindex) const;
    void createConjoined(GridPos pos, int layerIndex, int gridId, int blood, bool isShow);
    // Destroys every piece and empties the list.
    void clearnObj();
    void OnDestroy() override;

  private:
    void Show(GRIDDIRECTION d, objType t, bool show, int layerIndex) const;
};
