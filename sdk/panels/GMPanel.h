#pragma once
// The developer panel ("GMPanel"): build, ad and user identifiers with the app secrets masked,
// and a command board (UiDebug) behind a password dialog. It exists only in a build with
// developer tools (no NDEBUG): a release build registers no template, its tap counter never
// fires and the free-withdrawal toggle cannot switch the model on.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "sdk/panels/Panel.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace vantrel {

class GMPanel;

// The hidden entry on the ladder panels: taps on a hidden area counted; the tap that passes
// 50 (5 while the remote debug_switch is on) answers true and starts the count again. The
// caller then closes its panel without the close sound and calls GMPanel::Open.
class GMTapCounter {
  public:
    static constexpr int kTaps = 50;
    static constexpr int kDebugTaps = 5;

    // Counts a tap; true on the tap that opens the developer panel. Always false in a release
    // build, which counts nothing.
    [[nodiscard]] bool Tap();
    int count() const { return count_; }

  private:
    int count_ = 0;
};

// The command board bound by control names below the board object.
class UiDebug {
  public:
    static constexpr std::string_view kVideoAdToggle = "VideoAdToggle";
    static constexpr std::string_view kFreeModelToggle = "FreeModelToggle";
    static constexpr std::string_view kInputName = "InputField";
    static constexpr float kToastSeconds = 1.f;
    static constexpr int kAddBalance = 1000;
    static constexpr int kAddPlaySeconds = 1800;
    static constexpr int kRewardVideoFrom = 10000;
    static constexpr float kMulRedBagAmount = 0.57f;
    static constexpr float kTestShowSeconds = 1.f;
    static constexpr std::string_view kTestShow = "TestShow";
    static constexpr std::string_view kPushTag = "test";

    // The password dialog: its text input "InputField" and its button "btn_confirm".
    class UiPassword {
      public:
        static constexpr std::string_view kWrongPassword = "密码错误";
        void init(engine::GameObject* root, GMPanel* panel);
        void onClick_confirm();

        engine::Ref<engine::GameObject> root;
        engine::Ref<GMPanel> panel;
    };

    void init(engine::GameObject* root);

    void onChange_VideoAdToggle(bool isOn);
    void onChange_txToggle(bool isOn);
    // The command of the button of that name ("TxTest", "btn1" .. "btn27"); false when no
    // button has that name.
    bool Run(std::string_view button);
    // "btn4": stored MAX_LEVEL plus the levels typed below the button (never below 1).
    void addLevels();
    // "btn24": ON_JUMP_LEVEL with the text typed below the button.
    void jumpLevel();
    // The levels "btn4" adds: the typed whole number (other text 0); no input at all 1.
    static int LevelsToAdd(const engine::InputField* input);

    engine::Ref<engine::GameObject> root;

  private:
    engine::InputField* InputBelow(std::string_view button) const;
    void setCaption(std::string_view toggle, std::string_view text);
};

class GMPanel : public Panel {
  public:
    static constexpr std::string_view kPanelName = "GMPanel";
    static constexpr std::string_view kSdkVersion = "1.2.0";
    static constexpr float kInfoDelay = 1.f;
    // The panel is part of this build.
#ifndef NDEBUG
    static constexpr bool kInBuild = true;
#else
    static constexpr bool kInBuild = false;
#endif

    engine::Ref<engine::GameObject> UiRoot;
    engine::Ref<engine::Text> Version;
    engine::Ref<engine::Text> AdInfo;
    engine::Ref<engine::Text> WxInfo;
    engine::Ref<engine::Text> UserInfoTex;
    engine::Ref<engine::Text> EcpmTex;
    // The password dialog's object.
    engine::Ref<engine::GameObject> PasswordRoot;

    // Opens the panel without callbacks (the ladder panels' hidden taps). Nothing in a
    // release build.
    static void Open();
    // Every character replaced by an asterisk.
    static std::string Mask(std::string_view secret);

    void onInit() override {
        bindOnce();
    }
    void onShow() override;
    void onHide() override {}
    bool ShowAnimation(Callback) override {
        return false;
    }

    void onUpdateEcpmInfo(const EventParam* p);
    void setStatus(bool isPass);
    // Fills the five information lines now.
    void fillInfo();

    UiDebug& debug() {
        return debug_;
    }
    UiDebug::UiPassword& password() {
        return password_;
    }

    void Start() override;
    void OnDestroy() override;

    // The template in both bundles, on the 720 x 1280 surface (developer builds only), and the
    // template "TestShow" the board loads.
    static void RegisterTemplate();

  private:
    // The board, the password dialog and the bus, once, when the panel first runs.
    void bindOnce();

    UiDebug debug_;
    UiDebug::UiPassword password_;
    bool started_ = false;
};

}  // namespace vantrel
