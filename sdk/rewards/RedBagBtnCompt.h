#pragma once
// The HUD's red-envelope balance buttons: they show the balance, open the ladder withdrawal
// panel when pressed, open it by themselves once per ladder tier when the next tier's tasks
// are met, and open the sign-in once per device after enough videos. The button records its
// scene path: the reward envelope's envelopes fly there. RedBagBtnNewCompt opens the current
// ladder panel, RedBagBtnCompt the older one.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vantrel {

struct EventParam;

class RedBagBtnBase : public engine::Component {
  public:
    static constexpr std::string_view kAutoOpenStep = "AutoOpenStep_";
    static constexpr std::string_view kAutoPopSign = "AutoPopSign";

    engine::Ref<engine::Text> Lb_Balance;
    engine::Ref<engine::Text> Lb_Balance2;
    engine::Ref<engine::Text> Lb_Tips;
    engine::Ref<engine::GameObject> TipsIcon;
    engine::Ref<engine::GameObject> Bg;
    engine::Ref<engine::GameObject> Go_jf;
    engine::Ref<engine::GameObject> Go_wz;

    // Pressed, or an automatic opening: the ladder panel, when the ladder is on.
    void onOpenRedBag();
    void updateBalance(const EventParam* p = nullptr);
    void onAutoOpenBalanceView(const EventParam* p = nullptr);
    void onUIHide(const EventParam* p);

    // While envelopes fly into the buttons their labels keep the old balance; released,
    // every shown button catches up.
    static void HoldLabels(bool hold);
    static bool LabelsHeld() { return labelsHeld_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    // The ladder panel this generation opens.
    virtual std::string_view ladderPanel() const = 0;
    // Whether the day's video count also runs the automatic ladder opening.
    virtual bool opensOnVideoCount() const = 0;
    // Extra conditions of the deferred opening on a panel close.
    virtual bool deferredAllowed(std::string_view closedPanel, bool autoOpenRedBag) const = 0;

  private:
    static inline bool labelsHeld_ = false;
    void onInit(const EventParam* p);
    void _onConfigUpdate();
    static bool LadderOn();
};

class RedBagBtnNewCompt : public RedBagBtnBase {
  protected:
    std::string_view ladderPanel() const override;
    bool opensOnVideoCount() const override { return true; }
    bool deferredAllowed(std::string_view, bool) const override { return true; }
};

class RedBagBtnCompt : public RedBagBtnBase {
  protected:
    std::string_view ladderPanel() const override;
    bool opensOnVideoCount() const override { return false; }
    bool deferredAllowed(std::string_view closedPanel, bool autoOpenRedBag) const override;
};

}  // namespace vantrel
