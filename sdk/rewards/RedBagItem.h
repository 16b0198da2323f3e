#pragma once
// One tier row of the ladder withdrawal panels: the amount with its envelope icon, the
// surprise marker, and the withdrawn look once the server counts the tier as paid.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace vantrel {

class RedBagItem : public engine::Component {
  public:
    // Amounts above this many fen take the large icon and selection art.
    static constexpr int kLargeAmount = 9999;

    engine::Ref<engine::Text> Lb_Amount;
    engine::Ref<engine::Text> Lb_YTAmount;
    engine::Ref<engine::Image> Img_Icon;
    engine::Ref<engine::Image> Img_Select;
    engine::Ref<engine::GameObject> GO_Sp;
    std::array<engine::SpritePtr, 2> Tex_Icons;
    std::array<engine::SpritePtr, 2> Tex_Selects;
    std::vector<engine::Ref<engine::GameObject>> Lb_YT;
    bool IsYT = false;

    void init(const std::vector<std::string>& cfg);
    // The surprise row leaves once its window closed; a paid tier (or today's used surprise
    // tier) turns to the withdrawn look.
    void updateView();
    // Rows are not selectable by tapping.
    void ShowSelect(bool) {}
    void Destroy();

    const std::vector<std::string>& Config() const { return _cfg; }
    int index() const { return _index; }
    const std::string& dataIndex() const { return _dataIndex; }
    int amount() const { return _amount; }

  private:
    void _showYTView();

    std::vector<std::string> _cfg;
    int _index = 0;
    std::string _dataIndex;
    int _amount = 0;
    std::string _amountDisplay;
};

}  // namespace vantrel
