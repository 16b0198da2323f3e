#pragma once
// The background tile of one playable cell with its 16 border pieces; the board's frame
// builder hides them all and shows the edges and corners that face cells without a tile.
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class GridImage_Di : public engine::Component {
  public:
    engine::Vector2 m_pos;
    float gridWith2 = 35;
    float gridWith4 = 17;
    // Edges up, down, left, right (straight piece then edge piece), then corners left-down,
    // left-up, right-down, right-up (outer then inner).
    std::vector<engine::Ref<engine::GameObject>> frameList;

    void hiddenAllFrame();
    void addFrame(int gridDirection, bool isOutSide, bool isLine);
    void createGridColor(const std::string& /*coloName*/) {}

    // The piece index addFrame shows, -1 for a direction outside 1 to 8.
    static int FrameIndex(int gridDirection, bool isOutSide, bool isLine);
    // Indexes of the pieces shown now.
    std::vector<int> ShownFrames() const;
};
