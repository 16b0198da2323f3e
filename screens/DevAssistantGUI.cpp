/*
 * Draws an on-screen panel of developer controls, compiled only when NDEBUG is not defined.
 * OnStart computes the cell sizes, and OnGUI then draws a small switch followed by one button for
 * each entry of Controls, whose action is run on the current board. The drawing calls share a
 * running index: getPos turns it into a cell and Draw advances it, so the order of calls decides
 * where a button lands.
 */
#include "screens/DevAssistantGUI.h"

#ifndef NDEBUG

#include <algorithm>

#include "board/GameControll.h"
#include "board/gameConstData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "framework/ConfigDev.h"
#include "framework/DispathMethod.h"

namespace {

constexpr int kGap = 4;
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceFont = 28;

bool Shown() {
    return ConfigDev::i()->IsTimeScale;
}

// A random cell of the board: drawn 0..8 as the tool always did, kept on the board the level
// has.
GridPos RandomCell() {
    // Range leaves out 9. On a board 7 wide, draws of 7 and 8 are pulled back to 6, so the last
    // column comes up more often.
    const int x = engine::Random::Range(0, 9), y = engine::Random::Range(0, 9);
    // The inner max keeps the upper limit from falling below 0 when the grid size is 0; std::clamp
    // needs its limits in order.
    return {std::clamp(x, 0, std::max(0, gameConstData::gridSizeW - 1)),
            std::clamp(y, 0, std::max(0, gameConstData::gridSizeH - 1))};
}

void TimeScale(float scale) {
    engine::Time::set_timeScale(scale);
}

}  // namespace

const std::vector<DevAssistantGUI::Control>& DevAssistantGUI::Controls() {
    // Built on the first call and kept, so the references OnGUI takes to its entries stay valid.
    static const std::vector<Control> controls = {
        {"1倍速", [](GameControll&) { TimeScale(1.f); }},
        {"0.5倍速", [](GameControll&) { TimeScale(0.5f); }},
        {"0.25倍速", [](GameControll&) { TimeScale(0.25f); }},
        {"0.1倍速", [](GameControll&) { TimeScale(0.1f); }},
        {"步数+1", [](GameControll& gc) { gc.DoRelife(1); }},
        {"步数-1", [](GameControll& gc) { gc.DoRelife(-1); }},
        {"步数+50", [](GameControll& gc) { gc.DoRelife(50); }},
        {"步数-50", [](GameControll& gc) { gc.DoRelife(-50); }},
        {"关卡+1", [](GameControll& gc) { gc.startLevelById(1); }},
        {"关卡-1", [](GameControll& gc) { gc.startLevelById(-1); }},
        {"关卡+50", [](GameControll& gc) { gc.startLevelById(50); }},
        {"关卡-50", [](GameControll& gc) { gc.startLevelById(-50); }},
        {"田消动画",
         [](GameControll& gc) {
             // The two cells are drawn independently and can be the same one.
             const GridPos from = RandomCell();
             const GridPos to = RandomCell();
             gc.createTianXiaoAni("FruitItem01_F", from, to, nullptr, engine::Random::Range(1, 7));
         }},
        {"提示动画", [](GameControll& gc) { gc.clearnTipText(); }},
        {"结算步数",
         [](GameControll& gc) {
             gc.playCompleteAni();
             gc.devGUIOver();
         }},
        {"刷新棋盘", [](GameControll& gc) { gc.refreshGrid(); }},
        {"生成口特效",
         [](GameControll&) { DispathMethod::dispathEvent("createMouthNewCreateNewObjeact"); }},
    };
    return controls;
}

void DevAssistantGUI::OnStart() {
    if (Shown()) Layout(engine::Screen::width(), engine::Screen::height());
}

void DevAssistantGUI::Layout(int width, int height) {
    // x and y are the distance from one cell to the next, w and h the smaller button inside it.
    // With 4 columns on a width of 1080, x is 270 and w is 266.
    x = 水平个数 > 0 ? width / 水平个数 : 0;
    y = 竖直个数 > 0 ? height / 竖直个数 : 0;
    w = x - kGap;
    h = y - kGap;
    index = 0;
    fontStyle.alignment = engine::TextAnchor::MiddleCenter;
    fontStyle.bold = true;
    fontStyle.textColor = engine::Color::white();
    // Multiplies first because these are integers: 720 * 28 / 1080 is 18, while 28 / 1080 alone
    // would be 0.
    fontStyle.fontSize = width * kReferenceFont / kReferenceWidth;
}

engine::Rect DevAssistantGUI::getPos(int i) const {
    // At least one column, as the remainder and division below would fail on 0. With 4 columns,
    // index 6 lands in column 2 of row 1.
    const int columns = std::max(1, 水平个数);
    return {static_cast<float>(x * (i % columns)), static_cast<float>((i / columns) * y),
            static_cast<float>(w), static_cast<float>(h)};
}

void DevAssistantGUI::Draw(engine::Rect rect, const std::function<void()>& fun,
                           const std::string& buttonDes, const std::string& log) {
    engine::GUI::color = engine::Color::white();
    // The button is drawn without text; the green label goes over it in its own style.
    if (engine::GUI::Button(rect, "")) {
        if (fun) fun();
        if (!log.empty()) engine::Log::Info(log);
    }
    engine::GUI::color = engine::Color::green();
    engine::GUI::Label(rect, buttonDes, fontStyle);
    // The colour is shared by all GUI drawing, so it is put back for whatever is drawn next.
    engine::GUI::color = engine::Color::white();
    ++index;
}

void DevAssistantGUI::Button(const std::function<void()>& fun, const std::string& buttonDes,
                             const std::string& log) {
    Draw(getPos(index), fun, buttonDes, log);
}

void DevAssistantGUI::ButtonSwitch(const std::function<void()>& fun, const std::string& buttonDes,
                                   const std::string& log) {
    engine::Rect rect = getPos(index);
    rect.width = static_cast<float>(w / 3);
    Draw(rect, fun, buttonDes, log);
}

void DevAssistantGUI::OnGUI() {
    if (!Shown()) return;
    index = 0;
    // The switch is drawn before the isHide test, so it stays reachable while the panel is hidden,
    // and a click takes effect in the same pass.
    ButtonSwitch([this] { isHide = !isHide; }, "开关");
    if (isHide) return;
    // Skips the rest of the first row, so the controls start under the switch.
    index = 水平个数;
    for (const Control& control : Controls())
        Button(
            [&control] {
                // Without a board a click does nothing, and that includes the speed controls,
                // which do not use it.
                if (GameControll* gc = GameControll::m_instance.get()) control.action(*gc);
            },
            control.label);
}

#endif  // NDEBUG
