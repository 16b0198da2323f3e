/*
 * Shows and hides a tile's border pieces by their index in frameList. addFrame only switches
 * pieces on, so hiddenAllFrame must come first when a border is rebuilt.
 */
#include "board/GridImage_Di.h"

void GridImage_Di::hiddenAllFrame() {
    for (const auto& piece : frameList)
        if (piece) piece->SetActive(false);
}

// Edges choose by isLine and ignore isOutSide; corners do the opposite. GRID_LEFT without isLine
// gives 5, GRID_LEFT_UP with isOutSide gives 10.
int GridImage_Di::FrameIndex(int gridDirection, bool isOutSide, bool isLine) {
    switch (gridDirection) {
        case GRID_UP:
            return isLine ? 0 : 1;
        case GRID_DOWN:
            return isLine ? 2 : 3;
        case GRID_LEFT:
            return isLine ? 4 : 5;
        case GRID_RIGHT:
            return isLine ? 6 : 7;
        case GRID_LEFT_DOWN:
            return isOutSide ? 8 : 9;
        case GRID_LEFT_UP:
            return isOutSide ? 10 : 11;
        case GRID_RIGHT_DOWN:
            return isOutSide ? 12 : 13;
        case GRID_RIGHT_UP:
            return isOutSide ? 14 : 15;
        default:
            return -1;
    }
}

void GridImage_Di::addFrame(int gridDirection, bool isOutSide, bool isLine) {
    const int index = FrameIndex(gridDirection, isOutSide, isLine);
    // An unknown direction or a shorter frameList shows nothing.
    if (index < 0 || index >= static_cast<int>(frameList.size())) return;
    if (engine::GameObject* piece = frameList[static_cast<size_t>(index)].get())
        piece->SetActive(true);
}

std::vector<int> GridImage_Di::ShownFrames() const {
    std::vector<int> shown;
    for (size_t i = 0; i < frameList.size(); ++i)
        if (frameList[i] && frameList[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
}
