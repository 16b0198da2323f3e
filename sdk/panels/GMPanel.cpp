/*
 * Builds and runs a developer board behind a password dialog. One table of names, captions and
 * commands drives both the template, which creates a button for each entry, and the binding, which
 * finds each button again by its name. RegisterTemplate has to make the panel known before Open
 * can show it; Start then binds the controls and hides the board, and a correct password swaps the
 * dialog for the board. When kInBuild is false, registration, opening, the tap counter and the
 * password check each refuse on their own.
 */
#include "sdk/panels/GMPanel.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Utf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/vendors/PushClient.h"
#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/Vivo.h"
#include "sdk/core/vp_Timer.h"
#include "sdk/panels/Ad.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelMgr.h"
#include "sdk/panels/PanelTemplates.h"

namespace vantrel {

namespace {

using StorageMgr::RingStorage;
using StorageMgr::Storage;

// ---------------------------------------------------------------- commands

// Opens a panel by name without callbacks; a name no library registered logs and opens nothing.
void OpenByName(std::string_view name) {
    PanelMgr::ins().showUI(name);
}

void Toast(std::string_view text) {
    UIMgr::ShowToastTip(text, std::nullopt, UiDebug::kToastSeconds);
}

void LoadTestShow() {
    // Both lookups are made on each call, since the template and the SDK root may not be there
    // yet; if either is missing, nothing is created.
    const std::optional<std::string> templateName = LoadMgr::ins().loadPanel(UiDebug::kTestShow);
    engine::GameObject* sdkRoot =
        engine::GameObject::Find(RuntimeData::VantrelRootPath.value_or(""));
    if (!templateName || !sdkRoot) {
        CommFun::LogErr("GMPanel: no TestShow template or no SDK root");
        return;
    }
    engine::GameObject* go = engine::Templates::Instantiate(*templateName, sdkRoot->transform());
    if (!go) return;
    if (engine::RectTransform* rt = go->rectTransform()) {
        // A UI object is placed relative to its anchors; the local position is only the fallback
        // for an object without a RectTransform.
        rt->anchoredPosition = {0, 0};
    } else {
        go->transform()->set_localPosition({0, 0, 0});
    }
    CommFun::Log("--动态加载成功");
    // The callback keeps a Ref and tests it when the timer fires, instead of holding a raw pointer
    // across the wait.
    const engine::Ref<engine::GameObject> shown(go);
    vp_Timer::In(UiDebug::kTestShowSeconds, vp_Timer::Callback([shown] {
                     if (engine::GameObject* g = shown.get()) engine::Object::Destroy(g);
                 }));
}

using Command = std::function<void(UiDebug&)>;

// The board's buttons in their order on the board, with their captions and commands.
struct ButtonDef {
    // Serves as the object name in the template, the search name in init and the key in Run. It
    // must be unique, because both searches stop at the first match.
    std::string_view name;
    std::string_view caption;
    // Gets the board as its argument so that btn4 and btn24 can read the inputs below their
    // buttons.
    Command command;
};

// The table is built on the first call and shared by Run, init and the template. Its order is the
// order in which the grid is filled, so moving an entry moves its button.
const std::vector<ButtonDef>& Buttons() {
    static const std::vector<ButtonDef> buttons = {
        {"TxTest", "测试提现",
         [](UiDebug&) {
             VantrelSDK::WithTX("1", "2", std::string_view("33"), VaAppConfig::Ins().TxTestToken,
                                [](const TXResp&) {});
         }},
        {"btn1", "拉取配置",
         [](UiDebug&) {
             VantrelSDK::ReqConfig([](ConfigData&) { CommFun::Log("拉取配置完成"); });
         }},
        {"btn2", "签到天数+1",
         [](UiDebug&) { Storage::addInt(LOCALKEY::CONTINUOUS_SIGN_COUNT, 1); }},
        {"btn3", "余额+1000",
         [](UiDebug&) {
             // The balance hook is optional: an empty one is logged instead of being called.
             if (const auto& add = VantrelSDK::services().redBagAddBalance) {
                 add(UiDebug::kAddBalance);
             } else {
                 CommFun::Log("GMPanel: no red-envelope balance in this build");
             }
         }},
        {"btn4", "关卡+N", [](UiDebug& ui) { ui.addLevels(); }},
        {"btn5", "幸运转盘",
         [](UiDebug&) {
             CommFun::Log("打开chou jiang界面");
             OpenByName(PanelDefined::RoulettePanel);
         }},
        {"btn6", "收徒",
         [](UiDebug&) {
             CommFun::Log("打开收徒界面");
             OpenByName(PanelDefined::ApprenticePanel);
         }},
        {"btn7", "整点秒杀", [](UiDebug&) { VantrelSDK::OpenHourlyKillView(); }},
        {"btn8", "看视频",
         [](UiDebug&) {
             // The test card is loaded whatever the result says, so it marks the arrival of the
             // callback and not a completed video.
             Ad::ins().ShowRewardVideo("", UiDebug::kRewardVideoFrom, [](bool result) {
                 CommFun::Log(std::string("看广告结果 + ") + (result ? "True" : "False"));
                 LoadTestShow();
             });
         }},
        {"btn9", "获取用户信息",
         [](UiDebug&) {
             Vivo::GetUserInfo(
                 [](int state, const Vivo::Table& result) {
                     if (state == engine::ShareLoginClient::kSuccess && !result.empty())
                         CommFun::Log("用户信息获取成功!");
                 },
                 /*isAppleLogin=*/false);
         }},
        {"btn10", "分享好友", [](UiDebug&) { Vivo::shareAppToFriend([](int) {}); }},
        {"btn11", "分享朋友圈", [](UiDebug&) { Vivo::shareAppToMoments([](int) {}); }},
        {"btn12", "关卡奖励", [](UiDebug&) { VantrelSDK::LevelReward(nullptr, nullptr, 0); }},
        {"btn13", "签到页",
         [](UiDebug&) {
             CommFun::Log("展示签到页");
             OpenByName(PanelDefined::SignInPanel);
         }},
        {"btn14", "清空存储", [](UiDebug&) { Storage::removeAll(); }},
        {"btn15", "测试Toast", [](UiDebug&) { Toast("测试Toast提示"); }},
        {"btn16", "红包飞入",
         [](UiDebug&) {
             CommFun::Log("播放活动获取动画");
             engine::GameObject* button =
                 engine::GameObject::Find(RuntimeData::RedBagBtnPath.value_or(""));
             // The animation call below needs the button's position, so the command ends here
             // without one.
             if (!button) {
                 CommFun::LogErr("GMPanel: no red-envelope button at RedBagBtnPath");
                 return;
             }
             PanelMgr::ins().ShowMulRedBagAni(UiDebug::kMulRedBagAmount, {350, 600, 0},
                                              button->transform()->position(), nullptr);
         }},
        {"btn17", "互推插屏", [](UiDebug&) { OpenByName(PanelDefined::PushInternal); }},
        {"btn18", "动态加载", [](UiDebug&) { LoadTestShow(); }},
        {"btn19", "实名认证",
         [](UiDebug&) {
             if (CommFun::IsVerified()) {
                 Toast("实名认证已通过");
             } else {
                 OpenByName(PanelDefined::VerifiedPanel);
             }
         }},
        {"btn21", "视频次数+1",
         [](UiDebug&) {
             // Both counters are written before the event goes out, so a listener that reads them
             // sees the new values.
             RingStorage::day().addInt(LOCALKEY::DAILY_SHOW_REWARDAD_COUNT, 1);
             Storage::addInt(LOCALKEY::SHOW_REWARDAD_COUNT, 1);
             EventMgr::ins().send(EVENT_KEY::UPDATE_DAILY_ADCT);
         }},
        {"btn22", "推送标签",
         [](UiDebug&) {
             engine::PushClient::AddTag(std::string(UiDebug::kPushTag), [](int a, int b) {
                 CommFun::Log("a = " + std::to_string(a) + "| b = " + std::to_string(b));
             });
         }},
        {"btn23", "下一引导关",
         [](UiDebug&) { EventMgr::ins().send(EVENT_KEY::ON_NEXT_GUIDE_LEVEL); }},
        {"btn24", "跳到关卡", [](UiDebug& ui) { ui.jumpLevel(); }},
        {"btn25", "惊喜盒子", [](UiDebug&) { VantrelSDK::OpenSurpriseBox(nullptr, nullptr); }},
        {"btn26", "打开日志",
         [](UiDebug&) {
             VaAppConfig::Ins().IsDebug = true;
             Storage::setBool("ForcedLog", true);
         }},
        {"btn27", "游戏时长+30分",
         [](UiDebug&) { Storage::addInt(LOCALKEY::ADDCTIONTIME, UiDebug::kAddPlaySeconds); }},
    };
    return buttons;
}

// The named control at any depth below `t`.
engine::Transform* FindDeep(engine::Transform* t, std::string_view name) {
    // Depth-first in child order: each child is tested before its own subtree, and a deep match
    // under an earlier child wins over a later sibling. The starting transform itself is not
    // tested.
    if (!t) return nullptr;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->gameObject()->name() == name) return child;
        if (engine::Transform* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- tap counter

bool GMTapCounter::Tap() {
    // Returns true on the tap that goes past the limit and then counts from zero again. Time plays
    // no part here: slow taps add up just like quick ones.
    if constexpr (!GMPanel::kInBuild) return false;
    ++count_;
    const ConfigData* config = VantrelSDK::Config();
    // The limit is chosen anew on each tap, so a configuration that arrives midway applies at once
    // to the taps already counted. Without a configuration the ordinary limit holds.
    const int limit = config && config->DebugSwitch() ? kDebugTaps : kTaps;
    // The limit itself is not enough: if it were 5, taps one to five would return false and the
    // sixth would return true.
    if (count_ <= limit) return false;
    count_ = 0;
    return true;
}

// ---------------------------------------------------------------- UiDebug

void UiDebug::init(engine::GameObject* boardRoot) {
    // Stored even when null; InputBelow and setCaption test the root before they search.
    root = boardRoot;
    if (!boardRoot) return;
    engine::Transform* t = boardRoot->transform();
    const auto bindToggle = [&](std::string_view name, void (UiDebug::*handler)(bool)) {
        engine::Transform* found = FindDeep(t, name);
        auto* toggle = found ? found->gameObject()->GetComponent<engine::Toggle>() : nullptr;
        if (!toggle) return;
        // The listener captures a raw `this`, so this object must live as long as the toggle can
        // fire.
        toggle->onValueChanged.AddListener([this, handler](bool isOn) { (this->*handler)(isOn); });
    };
    bindToggle(kVideoAdToggle, &UiDebug::onChange_VideoAdToggle);
    bindToggle(kFreeModelToggle, &UiDebug::onChange_txToggle);
    for (const ButtonDef& def : Buttons()) {
        engine::Transform* found = FindDeep(t, def.name);
        auto* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
        // An entry without a button on the board is skipped, yet its command can still be started
        // through Run.
        if (!button) continue;
        // The listener owns a copy of the name and looks the command up at click time, so a click
        // and a direct call to Run take the same path.
        const std::string name(def.name);
        button->onClick.AddListener([this, name] { (void)Run(name); });
    }
}

// The result only tells whether the name is in the table. A command that finds nothing to do, or
// fails, still gives true.
bool UiDebug::Run(std::string_view button) {
    for (const ButtonDef& def : Buttons()) {
        if (def.name != button) continue;
        def.command(*this);
        return true;
    }
    return false;
}

void UiDebug::addLevels() {
    // A player without a stored level counts as being on level 1. A stored 5 with 3 typed gives 8;
    // with -9 typed the sum is -4, which is held at 1.
    const int level = Storage::getInt(LOCALKEY::MAX_LEVEL, 1);
    // A negative count must not take the player below the first level.
    Storage::setInt(LOCALKEY::MAX_LEVEL, std::max(1, level + LevelsToAdd(InputBelow("btn4"))));
}

void UiDebug::jumpLevel() {
    const engine::InputField* input = InputBelow("btn24");
    const std::string text = input ? input->text() : "";
    EventParam p;
    // The text is sent unparsed, so the receiver has to interpret it. A missing input field sends
    // the same empty text as an empty one.
    p.p1 = text;
    EventMgr::ins().send(EVENT_KEY::ON_JUMP_LEVEL, p);
    CommFun::Log("选择关卡:" + text);
}

int UiDebug::LevelsToAdd(const engine::InputField* input) {
    // The default of one level covers a missing field only; an empty field still goes through
    // Str2Int.
    if (!input) return 1;
    return CommFun::Str2Int(input->text());
}

engine::InputField* UiDebug::InputBelow(std::string_view button) const {
    // Relies on the template nesting the input under its button. Searching from the button keeps
    // the inputs of btn4 and btn24 apart, although both objects are named "Input".
    engine::Transform* found = root ? FindDeep(root->transform(), button) : nullptr;
    return found ? found->gameObject()->GetComponentInChildren<engine::InputField>() : nullptr;
}

void UiDebug::setCaption(std::string_view toggle, std::string_view text) {
    engine::Transform* found = root ? FindDeep(root->transform(), toggle) : nullptr;
    // BoardToggle puts a single Text below each toggle, so the search through the children lands
    // on its caption.
    auto* label = found ? found->gameObject()->GetComponentInChildren<engine::Text>() : nullptr;
    if (label) label->set_text(std::string(text));
}

void UiDebug::onChange_VideoAdToggle(bool isOn) {
    VaAppConfig::Ins().IsSkipVideoAd = isOn;
    // The ad facade reads the root's copy of the flag.
    VantrelSDK::SkipVideoAd = isOn;
    setCaption(kVideoAdToggle, isOn ? "跳过广告：打开" : "跳过广告：关闭");
    CommFun::Log(std::string("视频广告开关：") + (isOn ? "True" : "False"));
}

void UiDebug::onChange_txToggle(bool /*isOn*/) {
    // Whatever the toggle shows, each change flips the model; a release build keeps it off.
    RuntimeData::IsOpenFreeModel = GMPanel::kInBuild && !RuntimeData::IsOpenFreeModel;
    // The caption follows the flag after the flip and not the toggle's own state, which may differ
    // from it.
    setCaption(kFreeModelToggle, RuntimeData::IsOpenFreeModel ? "tx必成：打开" : "tx必成：关闭");
}

// ---------------------------------------------------------------- password

void UiDebug::UiPassword::init(engine::GameObject* dialog, GMPanel* owner) {
    root = dialog;
    panel = owner;
    // Without a dialog or its confirm button no listener is added, and the dialog has no way to
    // submit a password.
    engine::Transform* found = dialog ? FindDeep(dialog->transform(), "btn_confirm") : nullptr;
    auto* button = found ? found->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (button) button->onClick.AddListener([this] { onClick_confirm(); });
}

void UiDebug::UiPassword::onClick_confirm() {
    engine::GameObject* dialog = root.get();
    engine::Transform* found =
        dialog ? FindDeep(dialog->transform(), UiDebug::kInputName) : nullptr;
    auto* input = found ? found->gameObject()->GetComponent<engine::InputField>() : nullptr;
    const std::string& expected = VaAppConfig::Ins().GMPassword;
    // An unset password opens nothing: an empty text must not pass for it.
    const bool pass = GMPanel::kInBuild && input && !expected.empty() && input->text() == expected;
    // Cleared only after the comparison above has read the text, and on both outcomes, so neither
    // a right nor a wrong entry stays in the field.
    if (input) input->SetTextWithoutNotify("");
    if (!pass) {
        Toast(kWrongPassword);
        return;
    }
    // The panel is held through a Ref and tested, so a confirm without a panel changes nothing.
    if (GMPanel* p = panel.get()) p->setStatus(true);
}

// ---------------------------------------------------------------- GMPanel

void GMPanel::Open() {
    // The condition is a compile-time constant, but this is not a template, so the showUI call
    // below must compile in both kinds of build.
    if constexpr (!kInBuild) {
        CommFun::Log("GMPanel: no developer panel in this build");
        return;
    }
    PanelMgr::ins().showUI<GMPanel>(kPanelName);
}

// Gives one star per UTF-16 unit, so the length of the text remains visible: "abcd" becomes four
// stars, and a character outside the basic plane counts as two.
std::string GMPanel::Mask(std::string_view secret) {
    return std::string(static_cast<std::size_t>(engine::Utf16Length(secret)), '*');
}

void GMPanel::Start() {
    bindOnce();
}

void GMPanel::bindOnce() {
    // Without this guard a second call would add every listener again, and one click would run its
    // command twice.
    if (started_) return;
    started_ = true;
    debug_.init(UiRoot.get());
    // The board starts hidden here; setStatus(true), called after a correct password, brings it
    // up.
    if (engine::GameObject* board = UiRoot.get()) board->SetActive(false);
    password_.init(PasswordRoot.get(), this);
    // The handler points at this panel, so this registration needs its counterpart in OnDestroy.
    EventMgr::ins().register_(EVENT_KEY::GM_ECPM_UPDATE,
                              EventHandler::Bind(this, &GMPanel::onUpdateEcpmInfo), this);
}

void GMPanel::OnDestroy() {
    Panel::OnDestroy();
    // Names the same event, method and owner as bindOnce did. The three must be kept in step, or
    // events could still be sent to a destroyed panel.
    EventMgr::ins().unRegister(EVENT_KEY::GM_ECPM_UPDATE,
                               EventHandler::Bind(this, &GMPanel::onUpdateEcpmInfo), this);
}

void GMPanel::onShow() {
    // The labels are filled after kInfoDelay on every show, so they reflect the values at that
    // moment. The lambda captures a raw `this` and is therefore handed over with the panel as its
    // owner.
    vp_Timer::In(kInfoDelay, vp_Timer::Callback::Owned(this, [this] { fillInfo(); }));
}

void GMPanel::fillInfo() {
    const VaAppConfig& app = VaAppConfig::Ins();
    UserInfo& user = UserInfo::ins();
    Ad& ad = Ad::ins();
    CommFun::SetLabel(Version, std::string(kSdkVersion) + " | G-" + VantrelSDK::GameVersion);
    // The GyS value here and the S value in WxInfo pass through Mask, so they appear on screen as
    // stars.
    CommFun::SetLabel(AdInfo, "广告参数: Id:" + ad.CurrentAdId() + " Gy:" + ad.CurrentAdGy() +
                                  " GyS:" + Mask(ad.CurrentAdGys()));
    CommFun::SetLabel(UserInfoTex, " UID:" + user.userID() +
                                       " 邀请码:" + Storage::getString(LOCALKEY::IC, "null") +
                                       " VivoID:" + user.vivoID);
    // -1 here means that no eCPM has been stored, just as "null" in the line above stands for a
    // missing IC entry.
    CommFun::SetLabel(WxInfo, "id:" + app.WxAppId + " S:" + Mask(app.WxAppSecret) +
                                  " Ecpm:" + std::to_string(Storage::getInt(LOCALKEY::ECPM, -1)));
}

void GMPanel::onUpdateEcpmInfo(const EventParam* p) {
    if (!p) return;
    // any_cast matches the exact type, so a std::string and a std::string_view need separate
    // tests. The pointer form yields null on a mismatch instead of throwing, and a value of
    // another type, such as a const char*, leaves the label as it was.
    if (const std::string* text = std::any_cast<std::string>(&p->p1)) {
        CommFun::SetLabel(EcpmTex, *text);
    } else if (const std::string_view* view = std::any_cast<std::string_view>(&p->p1)) {
        CommFun::SetLabel(EcpmTex, *view);
    }
}

void GMPanel::setStatus(bool isPass) {
    // Board and dialog get opposite states from one flag, so they are not both visible after this
    // call. Either may be missing without affecting the other.
    if (engine::GameObject* board = UiRoot.get()) board->SetActive(isPass);
    if (engine::GameObject* dialog = PasswordRoot.get()) dialog->SetActive(!isPass);
}

// ---------------------------------------------------------------- template

namespace {

using engine::Vector2;

constexpr Vector2 kBodySize{690, 1200};
constexpr Vector2 kButtonSize{206, 62};
// Measured from centre to centre: buttons 206 wide leave 16 between columns, and three columns
// take 2 * 222 + 206 = 650 of the body's 690.
constexpr float kColumnGap = 222.f;
// Also from centre to centre: buttons 62 high leave 8 between rows.
constexpr float kRowGap = 70.f;
constexpr Vector2 kToggleSize{320, 62};
constexpr Vector2 kInputSize{420, 62};
constexpr Vector2 kPasswordSize{560, 360};
const engine::Color kInk{0.86f, 0.92f, 1.f, 1.f};
const engine::Color kDim{0.62f, 0.72f, 0.84f, 1.f};

engine::Button* BoardButton(engine::Transform* parent, std::string_view name,
                            std::string_view caption, Vector2 position,
                            Vector2 size = kButtonSize) {
    engine::Image* image = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(PanelTheme::Normal, "gm_button"), position, size);
    image->type = engine::Image::Type::Sliced;
    image->raycastTarget = true;
    // The Button sits on the same object as the named picture, which is what lets init find the
    // object by name and then ask it for its Button.
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    PanelTemplates::Label(image->transform(), "Text", caption, 24, {0, 1},
                          {size.x - 12, size.y - 8}, {1, 1, 1, 1});
    return button;
}

engine::InputField* Input(engine::Transform* parent, std::string_view name, std::string_view hint,
                          Vector2 position, Vector2 size) {
    engine::Image* box = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(PanelTheme::Normal, "gm_input"), position, size);
    box->type = engine::Image::Type::Sliced;
    box->raycastTarget = true;
    engine::Transform* t = box->transform();
    // Leaves a margin of 16 at each side and 6 above and below. Text and placeholder share this
    // box, so the hint stands where the typed text will appear.
    const Vector2 textBox{size.x - 32, size.y - 12};
    engine::Text* text = PanelTemplates::Label(t, "Text", "", 26, {0, 0}, textBox, kInk,
                                               engine::TextAnchor::MiddleLeft);
    engine::Text* placeholder = PanelTemplates::Label(t, "Placeholder", hint, 24, {0, 0}, textBox,
                                                      kDim, engine::TextAnchor::MiddleLeft);
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    field->targetGraphic = box;
    field->textComponent = text;
    field->placeholder = placeholder;
    return field;
}

engine::Toggle* BoardToggle(engine::Transform* parent, std::string_view name,
                            std::string_view caption, Vector2 position) {
    engine::Image* back = PanelTemplates::Picture(
        parent, name, PanelTemplates::Sprite(PanelTheme::Normal, "gm_toggle"), position,
        kToggleSize);
    back->type = engine::Image::Type::Sliced;
    back->raycastTarget = true;
    engine::Image* tick = PanelTemplates::Picture(
        back->transform(), "Checkmark", PanelTemplates::Sprite(PanelTheme::Normal, "gm_toggle_on"),
        {-kToggleSize.x / 2 + 34, 0}, {40, 40});
    // The label is 240 wide and centred at 24, so it begins at -96, which is 10 past the right
    // edge of the tick at -106.
    PanelTemplates::Label(back->transform(), "Label", caption, 24, {24, 0},
                          {kToggleSize.x - 80, kToggleSize.y - 8}, kInk,
                          engine::TextAnchor::MiddleLeft);
    auto* toggle = back->gameObject()->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    toggle->graphic = tick;
    // Starts off without notifying, in step with the "关闭" captions that Build passes in.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

engine::GameObject* Build(engine::Transform* parent, PanelTheme theme) {
    const PanelFrame frame =
        PanelTemplates::Frame(parent, GMPanel::kPanelName, theme, kBodySize, "", {0, -10});
    // The component is added first because the rest of the function fills its fields. Board and
    // confirm buttons get their listeners later, in bindOnce; only the close button is wired here.
    auto* panel = frame.root->AddComponent<GMPanel>();
    const engine::Ref<GMPanel> ref(panel);
    engine::Transform* body = frame.body;
    if (auto* bg = body->gameObject()->GetComponent<engine::Image>())
        bg->sprite = PanelTemplates::Sprite(theme, "gm_bg");

    // Positions count upwards from the centre of the body, so the top edge is at 600 and Version,
    // for example, lands at 490.
    const float top = kBodySize.y / 2;
    PanelTemplates::Label(body, "Lb_Title", "开发者面板", 40, {0, top - 52}, {400, 60},
                          {1, 1, 1, 1});
    engine::Button* close =
        PanelTemplates::CloseIcon(body, "Btn_Close", theme, {kBodySize.x / 2 - 44, top - 48});
    close->onClick.AddListener([ref] {
        if (GMPanel* p = ref.get()) p->hide(/*isFromClick=*/true);
    });

    const Vector2 infoBox{kBodySize.x - 60, 36};
    const auto info = [&](std::string_view name, float y) {
        return PanelTemplates::Label(body, name, "", 22, {0, y}, infoBox, kInk,
                                     engine::TextAnchor::MiddleLeft);
    };
    // The lines are 36 apart, the same as the height of infoBox, so they stack without gap or
    // overlap.
    panel->Version = info("Version", top - 110);
    panel->AdInfo = info("AdInfo", top - 146);
    panel->WxInfo = info("WxInfo", top - 182);
    panel->UserInfoTex = info("UserInfoTex", top - 218);
    panel->EcpmTex = info("EcpmTex", top - 254);

    // The board: every control a direct child, found by its name.
    auto* board = engine::GameObject::Create("UiRoot", body, true);
    engine::RectTransform* boardRect = board->rectTransform();
    boardRect->anchorMin = boardRect->anchorMax = {0.5f, 0.5f};
    // The board is 900 high and centred at -150, so it spans from 300 down to -600. That leaves
    // the upper 300 of the body for the title and the info lines.
    boardRect->sizeDelta = {kBodySize.x, kBodySize.y - 300};
    boardRect->anchoredPosition = {0, -150};
    panel->UiRoot = board;
    engine::Transform* b = board->transform();
    // Now relative to the board's own centre: 450 - 40 = 410 for the toggles, and 334 for the
    // first row of buttons.
    float y = (kBodySize.y - 300) / 2 - 40;
    BoardToggle(b, UiDebug::kVideoAdToggle, "跳过广告：关闭", {-165, y});
    BoardToggle(b, UiDebug::kFreeModelToggle, "tx必成：关闭", {165, y});
    y -= kRowGap + 6;
    int column = 0;
    for (const ButtonDef& def : Buttons()) {
        // These two need a row of their own for the input beside them, so withInput places them
        // below the grid.
        if (def.name == "btn4" || def.name == "btn24") continue;
        // Columns 0, 1 and 2 land at x = -222, 0 and 222.
        BoardButton(b, def.name, def.caption, {(column - 1) * kColumnGap, y});
        if (++column == 3) {
            column = 0;
            y -= kRowGap;
        }
    }
    // A partly filled row has not moved y on yet. The 25 buttons of the grid fill eight rows and
    // leave one in a ninth, so without this step btn4 would land on top of that button.
    if (column != 0) y -= kRowGap;
    // The two commands that read a typed value carry their input as a child.
    const auto withInput = [&](std::string_view name, std::string_view caption,
                               std::string_view hint) {
        engine::Button* button = BoardButton(b, name, caption, {-222, y});
        // The offset is relative to the button: -222 + 322 = 100 on the board. The input then
        // spans from -110 to 310, just clear of the button's right edge at -119.
        Input(button->transform(), "Input", hint, {kColumnGap + 100, 0}, kInputSize);
        y -= kRowGap;
    };
    withInput("btn4", "关卡+N", "增加的关卡数");
    withInput("btn24", "跳到关卡", "关卡号（空：开发模式）");

    // The password dialog over the hidden board.
    engine::Image* dialog =
        PanelTemplates::Picture(body, "PasswordDialog", PanelTemplates::Sprite(theme, "gm_dialog"),
                                {0, -60}, kPasswordSize);
    dialog->type = engine::Image::Type::Sliced;
    dialog->raycastTarget = true;
    engine::Transform* d = dialog->transform();
    PanelTemplates::Picture(d, "Lock", PanelTemplates::Sprite(theme, "gm_lock"), {0, 118},
                            {72, 72});
    PanelTemplates::Label(d, "Lb_Tips", "请输入开发者密码", 30, {0, 50}, {460, 48}, kInk);
    // The names of this input and of the confirm button must match the ones UiPassword searches
    // for below the dialog.
    engine::InputField* password =
        Input(d, UiDebug::kInputName, "密码", {0, -24}, {440, kInputSize.y + 8});
    password->contentType = engine::InputField::ContentType::Password;
    BoardButton(d, "btn_confirm", "确定", {0, -116}, {240, 70});
    // Start hands this object to UiPassword, and setStatus hides it once the password is accepted.
    panel->PasswordRoot = dialog->gameObject();
    return frame.root;
}

// A card the board loads from the packaged resources, shows and removes again.
engine::GameObject* BuildTestShow(engine::Transform* parent) {
    // Carries the same name that LoadTestShow asks LoadMgr for.
    engine::Image* card = PanelTemplates::Picture(
        parent, UiDebug::kTestShow, PanelTemplates::Sprite(PanelTheme::Normal, "gm_dialog"), {0, 0},
        {420, 160});
    card->type = engine::Image::Type::Sliced;
    PanelTemplates::Label(card->transform(), "Text", "动态加载测试", 34, {0, 0}, {380, 60}, kInk);
    return card->gameObject();
}

}  // namespace

void GMPanel::RegisterTemplate() {
    if constexpr (!kInBuild) return;
    PanelTemplates::Register(kPanelName, Build);
    const std::string testShow(UiDebug::kTestShow);
    // A template already registered under this name is kept, so calling this again does not
    // replace it.
    if (!engine::Templates::Has(testShow)) engine::Templates::Register(testShow, BuildTestShow);
}

}  // namespace vantrel
