#pragma once
// The goal counter widget of the HUD and of the level screens (template "goalItem"): the
// goal's icon on its background, the count in its number box and a tick once complete. On
// the HUD a reserved piece's icon flies from the board into the widget before it counts.
#include <any>
#include <string>

#include "board/goalItem.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Text;
class Transform;
class GameObject;
}  // namespace engine

class goalItemScreen : public goalItem {
  public:
    // Layouts of initByKey.
    enum Layout { kHud = 1, kWin = 2, kFail = 3, kGoalBoard = 4 };

    static constexpr const char* EventGoal = "goalItemEventGoal";

    engine::Ref<engine::Image> parentTBg;
    engine::Ref<engine::Transform> parentT;
    engine::Ref<engine::Text> numText;
    engine::Ref<engine::GameObject> imageGou;
    engine::SpritePtr parentTBgSpriteType3;
    std::string objName;

    // Sets the widget up for goal `key` ("id" or "id.variant") with `num` to collect, laid out
    // for `type`; only the HUD's layout listens for its goal's pieces. An id without an
    // element record is logged and leaves the widget without an icon.
    void initByKey(const std::string& key, int num, int type, int slot);
    // Called by the flier when an icon lands.
    void moveFinish();
    // One landed icon: the shown count drops, and at 0 the tick shows.
    void updateNum();
    // Drops the subscription to this goal's pieces.
    void RemoveCollcetEvent() { RemoveEvent(); }
    // Shown count: what the label says.
    int shownCount() const { return goalNum; }

    // The board's direct count (no flight) goes through the widget's display too.
    void CollectOne() override { updateNum(); }

  protected:
    // Starts the icon flight of one reserved piece at `worldPosition`.
    void OnCollcet(const std::any& worldPosition) override;

  private:
    void ShowCount();
};
