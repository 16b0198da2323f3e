#pragma once
// The cash pop-ups' place in the app: the templates of the reward and closed envelopes, of the
// fly-in overlays and their items, and of the HUD's balance and shaking-envelope buttons, and
// the panel manager's fly-in services. Install once at start-up, before any scene is built.
namespace vantrel {

class RewardPopups {
  public:
    // Idempotent.
    static void Install();
    // The templates alone (tests that install their own panel manager).
    static void RegisterTemplates();

    // HUD templates: instanced by the screens by these names when registered.
    static constexpr const char* kRedBagBtn = "RedBagBtn";
    static constexpr const char* kRedBagBtnNew = "RedBagBtnNew";
    static constexpr const char* kJitterBtn = "JitterBtn";
};

}  // namespace vantrel
