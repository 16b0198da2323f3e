/*
 * Decides which joining pieces of a cell are visible, so that it appears connected to neighbours
 * with the same id and the same mBlood. createConjoined compares the neighbours, records the four
 * sides and passes sides and corners to Show, which finds the piece in listObj, toggles it and
 * moves a visible one under a layer root. Pieces moved that way no longer go with this object, so
 * clearnObj and OnDestroy destroy them explicitly.
 */
#include "board/conjoinedBody.h"

#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Transform.h"

engine::GameObject* conjoinedBody::getconjoinedObj(GRIDDIRECTION gridDection,
                                                   objType objtype) const {
    for (const conjoinedbodyEnity& e : listObj)
        if (e.dection == gridDection && e.objtype == objtype) return e.showObj.get();
    return nullptr;
}

// `layindex` counts from 1, so 1 selects gridLayerControl[0]. With 0, a value past the list or an
// empty root, the piece keeps its parent.
void conjoinedBody::updateParent(engine::GameObject* tempObj, int layindex) const {
    GameControll* gc = GameControll::m_instance.get();
    if (!tempObj || !gc) return;
    const int layer = layindex - 1;
    if (layer < 0 || layer >= static_cast<int>(gc->gridLayerControl.size())) return;
    if (engine::GameObject* root = gc->gridLayerControl[static_cast<size_t>(layer)].get())
        tempObj->transform()->SetParent(root->transform(), true);
}

// A side or corner without an entry in listObj is skipped, so a template may leave pieces out.
void conjoinedBody::Show(GRIDDIRECTION d, objType t, bool show, int layerIndex) const {
    engine::GameObject* piece = getconjoinedObj(d, t);
    if (!piece) return;
    piece->SetActive(show);
    if (show) updateParent(piece, layerIndex);
}

void conjoinedBody::createConjoined(GridPos pos, int layerIndex, int gridId, int blood,
                                    bool /*isShow*/) {
    GameControll* gc = GameControll::m_instance.get();
    if (!gc) return;
    auto neighbour = [&](int d) { return gc->getArrountGrid(pos, d, layerIndex - 1); };
    // An empty cell counts as different, and so does a neighbour of the same element with another
    // mBlood.
    auto equal = [&](int d) {
        gridControll* n = neighbour(d);
        return n && n->Id() == gridId && n->mBlood == blood;
    };
    left = equal(GRID_LEFT);
    up = equal(GRID_UP);
    right = equal(GRID_RIGHT);
    down = equal(GRID_DOWN);

    Show(GRID_LEFT, objType::LINE, left, layerIndex);
    Show(GRID_UP, objType::LINE, up, layerIndex);
    // With left, up and the diagonal all equal, INNER shows. With left and up equal but a
    // different or empty diagonal, OUT shows instead.
    if (equal(GRID_LEFT_UP)) {
        Show(GRID_LEFT_UP, objType::INNER, left && up, layerIndex);
    } else {
        Show(GRID_LEFT_UP, objType::INNER, false, layerIndex);
        Show(GRID_LEFT_UP, objType::OUT, left && up, layerIndex);
    }
    struct Corner {
        GRIDDIRECTION d;
        bool a, b;
    };
    // These corners use OUT alone, and it needs an occupied diagonal cell: an empty one does not
    // count as different here.
    for (const Corner& c : {Corner{GRID_RIGHT_UP, up, right}, Corner{GRID_RIGHT_DOWN, right, down},
                            Corner{GRID_LEFT_DOWN, down, left}}) {
        if (!c.a || !c.b)
            Show(c.d, objType::OUT, false, layerIndex);
        else if (neighbour(c.d) && !equal(c.d))
            Show(c.d, objType::OUT, true, layerIndex);
    }
}

void conjoinedBody::clearnObj() {
    for (conjoinedbodyEnity& e : listObj)
        if (engine::GameObject* piece = e.showObj.get()) engine::Object::Destroy(piece);
    listObj.clear();
}

void conjoinedBody::OnDestroy() {
    // Shown pieces live under the layer roots, outside this object.
    for (conjoinedbodyEnity& e : listObj)
        if (engine::GameObject* piece = e.showObj.get()) engine::Object::Destroy(piece);
}
