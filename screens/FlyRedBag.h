#pragma once
// The floating red envelopes of the game screen: landing pieces release them (the board sends
// "HongBaoUIAddHongBao" with the piece's world position); the first drifts over the board at
// random, further ones fly to the docking places, and a tap claims the SDK's level reward.
#include <any>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/MyComponent.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class FlyRedBag : public MyComponent {
  public:
    static constexpr const char* EventGroup = "HongBaoUIEventGroup";
    static constexpr const char* AddHongBao = "HongBaoUIAddHongBao";
    static constexpr const char* ClearHongBao = "HongBaoUIClearHongBao";
    // An envelope's own layer: sorted over the board's pieces while it is released or drifting;
    // once docked the layer stops sorting by itself and the envelope draws with the game
    // screen.
    static constexpr int kFrontOrder = 700;
    static constexpr int kBehindOrder = -5;
    // Drift speed in design units per second at rate 1.
    static constexpr float kDriftSpeed = 50.f;

    // The envelope slots in scene order; each has the children "ImagRedBag" and "VideoNode"
    // and a button that calls BtnClick with its index.
    std::vector<engine::Ref<engine::GameObject>> m_hongBaoList;

    std::vector<engine::Vector3> hongBaoPosList;
    std::vector<bool> isHongBaoShowList;
    engine::Ref<engine::GameObject> currFlyReadBag;
    float currFlyReadBagTimeRate = 1.f;

    // Builds the envelopes' layer and slots on the game screen.
    static FlyRedBag* Build(engine::Transform* gameScreen);

    void OnInit() override;
    void RegistEvent() override;
    void RemoveEvent() override;

    void BtnClick(int index);
    int getHongBaoIndex() const;
    void RefreshHongBaoBtn();
    int getHongBaoCount() const;
    void SetOrder(engine::GameObject* hongBao, bool isOverrideSortings);

    void OnAddHongBao(const std::any& payload);
    void OnClearHongBao(const std::any& payload);
    // One drift step of the drifting envelope.
    void HongbaoRandomMove();

    // The board's lower-left and upper-right corners in the slots' space (the drift keeps to
    // this rectangle, from its lower-left corner); false without a board.
    bool BoardArea(engine::Vector3* lo, engine::Vector3* hi) const;
    // Where the next drift step goes and how long it takes, from the envelope's local position
    // `from`; advances the rate. Exposed for the drift's own tests.
    struct DriftStep {
        engine::Vector3 to;
        float duration = 0;
    };
    DriftStep NextDriftStep(engine::Vector3 from);
    // Bumped whenever a drift ends or starts, so a step scheduled for an older drift does
    // nothing.
    std::uint64_t driftGeneration() const { return driftGeneration_; }

  private:
    void RecordDocks();
    void Pulse();
    void StopDrift();
    void ScheduleDriftStep(float seconds);
    bool LevelOver() const;

    std::uint64_t driftGeneration_ = 0;
};
