// The panel manager and the panel base: the order of calls of an opening and a closing,
// failures in hide callbacks, duplicate openings and the name stack, missing bundle, template
// or component, the safety timer, panels switched off by other means, the bundle switch, the
// strip choice and the envelope fly-in count.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "sdk/core/EventMgr.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using vantrel::EVENT_KEY;
using vantrel::Panel;
using vantrel::PanelMgr;

// Points to the running test's own log and is null between tests, so a hook that runs outside a
// test writes nothing.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& what) {
    if (g_log) g_log->push_back(what);
}

// A panel that writes each of its hooks to the test's log.
class RecordingPanel : public Panel {
  public:
    void onShow() override { Note("onShow"); }
    // The note is written before the throw, so the log shows that the hook was entered even in the
    // case where it fails.
    void onHide() override {
        Note("onHide");
        if (throwOnHide) throw std::runtime_error("panel hide broke");
    }
    // Writes a value that the opener's fill later overwrites; whichever text is left in value
    // tells which of the two ran last.
    void onInit() override {
        Note("onInit");
        value = "from onInit";
    }
    // Returns false and drops the callback. The tests then see the UI child grow from scale 0 to 1
    // within kShowSeconds, without any animation supplied by this class.
    bool ShowAnimation(Callback) override { return false; }
    bool throwOnHide = false;
    std::string value;
};

// Builds the smallest object that works as a panel here: the component, a Mask child with an Image
// and an empty UI child. The tests read the two children through maskImg and ui. The object starts
// with the template's name; an opened panel carries the name it was opened under.
engine::GameObject* BuildRecording(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("RecordingTpl", parent, true);
    go->AddComponent<RecordingPanel>();
    auto* mask = engine::GameObject::Create("Mask", go->transform(), true);
    mask->AddComponent<engine::Image>();
    engine::GameObject::Create("UI", go->transform(), true);
    return go;
}

class PanelMgrTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        g_log = &log_;
        engine::Templates::Register("RecordingTpl", BuildRecording);
        // A bare object without a panel component, for the case where the template can be built
        // but holds no panel.
        engine::Templates::Register("PlainTpl", [](engine::Transform* parent) {
            return engine::GameObject::Create("PlainTpl", parent, true);
        });
        // Rec and Rec2 share one template, so two panels of the same type can be open under
        // different names. Ghost points to a template name that this set-up does not register.
        UseOwnBundle({{"Rec", "RecordingTpl"},
                      {"Rec2", "RecordingTpl"},
                      {"Plain", "PlainTpl"},
                      {"Ghost", "NotRegisteredTpl"}});
        // p1 carries the panel's name and must hold a std::string, because any_cast throws on any
        // other type.
        vantrel::EventMgr::ins().register_(
            EVENT_KEY::UI_SHOW, vantrel::EventHandler([this](const vantrel::EventParam* p) {
                log_.push_back("UI_SHOW " + std::any_cast<std::string>(p->p1));
            }));
        // The handler asks the manager while the event is being sent, so the last word of the
        // entry shows whether the closing panel has already left the set of open ones. p2 is a
        // bool that follows the panel's IsAutoOpenRedBag and not the argument of hide: hide(false)
        // on an untouched panel still logs "auto".
        vantrel::EventMgr::ins().register_(
            EVENT_KEY::UI_HIDE, vantrel::EventHandler([this](const vantrel::EventParam* p) {
                log_.push_back("UI_HIDE " + std::any_cast<std::string>(p->p1) +
                               (std::any_cast<bool>(p->p2) ? " auto" : " noauto") +
                               (mgr().IsHavaOpendUI() ? " others-open" : " none-open"));
            }));
    }
    // The log is disconnected first, so hooks that run while the base fixture takes the panels
    // down add nothing to it.
    void TearDown() override {
        g_log = nullptr;
        PanelFixture::TearDown();
    }

    // Opens a panel with all three opener callbacks logging, then looks it up by name. The result
    // is null when nothing could be built, and the existing panel when the name was already open;
    // in both cases the fill does not run.
    RecordingPanel* Open(const std::string& name = "Rec") {
        mgr().showUI<RecordingPanel>(
            name,
            [this](RecordingPanel& p) {
                log_.push_back("callback");
                p.value = "from callback";
            },
            [this] { log_.push_back("opener onShow"); },
            [this] { log_.push_back("opener onHide"); });
        return mgr().getExistUI<RecordingPanel>(name);
    }
    // Compares whole entries, so counting "onShow" leaves out "opener onShow".
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log_.begin(), log_.end(), entry));
    }

    std::vector<std::string> log_;
};

TEST_F(PanelMgrTest, OneOpeningAndClosingRunInTheFixedOrder) {
    RecordingPanel* panel = Open();
    ASSERT_TRUE(panel);
    // The opener's fill runs before any frame: what it sets is what is first drawn.
    EXPECT_EQ(log_, (std::vector<std::string>{"onInit", "callback"}));
    // onInit had set "from onInit" before, so this text proves that the fill runs after onInit and
    // that nothing resets the value afterwards.
    EXPECT_EQ(panel->value, "from callback");
    EXPECT_EQ(panel->ui->localScale().x, 0.f);
    EXPECT_TRUE(mgr().IsOpened("Rec"));
    EXPECT_EQ(panel->gameObject()->name(), "Rec");
    EXPECT_EQ(panel->transform()->parent(), root_->transform());
    // The root became the canvas of the panels, over the game's.
    ASSERT_TRUE(root_->GetComponent<engine::Canvas>());

    // The second half of the opening waits for the animation: the panel's hook, the opener's
    // callback and the event come only after these frames, in that order.
    StepSeconds(Panel::kShowSeconds);
    EXPECT_EQ(log_, (std::vector<std::string>{"onInit", "callback", "onShow", "opener onShow",
                                              "UI_SHOW Rec"}));
    EXPECT_FLOAT_EQ(panel->ui->localScale().x, 1.f);
    EXPECT_NEAR(panel->maskImg->alpha(), Panel::kMaskAlpha, 1e-3);

    // Emptied so that the closing is compared on its own, without the entries of the opening.
    log_.clear();
    panel->hide(true);
    panel->hide(true);  // a second tap while it closes changes nothing
    StepSeconds(Panel::kHideSeconds);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"opener onHide", "onHide", "UI_HIDE Rec auto none-open"}));
    // A closed panel is switched off, not destroyed, which is why the pointer from the opening can
    // still be used here.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(mgr().IsOpened("Rec"));
    Step(60);
    EXPECT_EQ(Count("opener onShow"), 0);  // no late opening end after the close
}

// Both rows use the name Rec one after the other, so the second row also shows that a closing with
// a failed callback leaves the name free for the next opening.
TEST_F(PanelMgrTest, FailuresAtTheEndOfAHideStillCloseThePanel) {
    struct Case {
        const char* name;
        bool openerThrows;
        bool panelThrows;
        std::vector<std::string> expected;
    };
    // The opener's callback runs before the panel's own hook. If the opener throws, onHide is
    // skipped; if the panel throws, both entries are present. UI_HIDE is sent either way, and the
    // panel no longer counts as open by then.
    const std::vector<Case> cases = {
        {"opener's hide callback throws",
         true,
         false,
         {"opener onHide", "UI_HIDE Rec noauto none-open"}},
        {"panel's onHide throws",
         false,
         true,
         {"opener onHide", "onHide", "UI_HIDE Rec noauto none-open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        ClearLog();
        mgr().showUI<RecordingPanel>(
            "Rec", [&](RecordingPanel& p) { p.throwOnHide = c.panelThrows; }, nullptr,
            [&] {
                log_.push_back("opener onHide");
                if (c.openerThrows) throw std::runtime_error("opener broke");
            });
        auto* panel = mgr().getExistUI<RecordingPanel>("Rec");
        // Switched off to get "noauto" in the event, the opposite of the default seen in the other
        // tests.
        panel->IsAutoOpenRedBag = false;
        StepSeconds(Panel::kShowSeconds);
        log_.clear();
        panel->hide(false);
        StepSeconds(Panel::kHideSeconds);
        EXPECT_EQ(log_, c.expected);
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        EXPECT_FALSE(mgr().IsOpened("Rec"));
        // Both kinds of failure are reported under the same code with the panel's name. The text
        // after "Err:" is left out of the check because it differs between the rows.
        EXPECT_TRUE(Logged("OnCommError: code = 10004, msg = Name:Rec | Err:"));
        bool reported = false;
        for (const auto& e : Events())
            if (e.dump().find("pb_hide_panel_err") != std::string::npos) reported = true;
        EXPECT_TRUE(reported);
        // Keeps this panel from throwing in a hide after the test; the next row sets the flag
        // again in its fill.
        panel->throwOnHide = false;
    }
}

TEST_F(PanelMgrTest, ADuplicateOpeningAnswersAtOnceAndLeavesThePanelAlone) {
    RecordingPanel* panel = Open();
    StepSeconds(Panel::kShowSeconds);
    log_.clear();
    // No frame is stepped between the openings, so every answer must come from inside showUI. The
    // log has no "callback" entry, which shows that a refused opening does not touch the panel's
    // content.
    for (int i = 0; i < 3; ++i) Open();
    EXPECT_EQ(log_, (std::vector<std::string>{"opener onShow", "opener onHide", "opener onShow",
                                              "opener onHide", "opener onShow", "opener onHide"}));
    EXPECT_EQ(panel->value, "from callback");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Four openings of the same name: the stack keeps the last three.
    EXPECT_EQ(mgr().PanelStack(), (std::vector<std::string>{"Rec", "Rec", "Rec"}));
    // The message ends with the name stack, each name followed by a comma, so three kept names
    // read "Rec,Rec,Rec,".
    EXPECT_TRUE(Logged("OnCommError: code = 10005, msg = Name:Rec | Err:重复打开,Rec,Rec,Rec,"));
    // One event is expected for each refused opening: four openings less the first give 3.
    int refused = 0;
    for (const auto& e : Events())
        if (e.dump().find("重复打开:Rec") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 3);
}

TEST_F(PanelMgrTest, OpeningsThatCannotBuildAPanelReportAndAnswerTheOpener) {
    struct Case {
        const char* name;
        std::string panel;
        bool dropBundle;
        std::string logged;
    };
    // A name without a template and a template that is not registered both end in code 10008 with
    // Err:0, while a dropped bundle gives Err:1. The bundle row has to stay last, because ResetAB
    // takes the bundle away and nothing in the loop loads it again.
    const std::vector<Case> cases = {
        {"no template in the bundle", "Missing", false,
         "OnCommError: code = 10008, msg = Get[Missing] Err:0"},
        {"template not registered", "Ghost", false,
         "OnCommError: code = 10008, msg = Get[Ghost] Err:0"},
        {"template without the component", "Plain", false, "没监测到panel,请检查继承关系!"},
        {"no bundle", "Rec", true, "OnCommError: code = 10008, msg = Get[Rec] Err:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done before the logs are emptied, so that whatever the switch itself writes is not taken
        // for part of the opening.
        if (c.dropBundle) mgr().ResetAB();
        log_.clear();
        ClearLog();
        Open(c.panel);
        // The opener's fill never runs, its show and hide callbacks do, after the report.
        EXPECT_EQ(log_, (std::vector<std::string>{"opener onShow", "opener onHide"}));
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_FALSE(mgr().getExistUI(c.panel));
        EXPECT_FALSE(mgr().IsHavaOpendUI());
        // Also covers the template without a component: no object of that name may stay behind
        // under the root.
        EXPECT_FALSE(root_->transform()->Find(c.panel));
    }
}

TEST_F(PanelMgrTest, TheSafetyTimerEndsAnOpeningWhoseTweenNeverFinishes) {
    RecordingPanel* panel = Open();
    // Removes the opening's tween before its first frame, so only the safety timer can bring this
    // opening to an end.
    engine::Tweens::KillAll();
    StepSeconds(Panel::kShowSeconds);
    EXPECT_EQ(Count("onShow"), 0);
    // By now kShowSeconds and kSafeSeconds have both passed, so the timer must have fired, whether
    // it counts from the start of the opening or from its planned end.
    StepSeconds(Panel::kSafeSeconds);
    EXPECT_EQ(Count("onShow"), 1);
    EXPECT_EQ(Count("opener onShow"), 1);
    // The timer must also put the picture into its final state. Otherwise the panel would count as
    // shown while its UI is still at scale 0.
    EXPECT_FLOAT_EQ(panel->ui->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(panel->rootGroup->alpha(), 1.f);
    EXPECT_TRUE(Logged("_playShowAni 3"));
    // More frames check that the end of the opening does not run a second time.
    Step(120);
    EXPECT_EQ(Count("onShow"), 1);
}

TEST_F(PanelMgrTest, APanelSwitchedOffByOtherMeansOpensAgain) {
    RecordingPanel* panel = Open();
    StepSeconds(Panel::kShowSeconds);
    // Bypasses hide, so the opener has not been answered yet. IsOpened is false at once all the
    // same, without a frame in between.
    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(mgr().IsOpened("Rec"));
    log_.clear();
    RecordingPanel* again = Open();
    // The switched-off object is used again instead of a new one being built, yet onInit and the
    // fill run as for a first opening.
    EXPECT_EQ(again, panel);
    // The first opener is answered before the second opening takes over.
    EXPECT_EQ(log_, (std::vector<std::string>{"opener onHide", "onInit", "callback"}));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

TEST_F(PanelMgrTest, TheBundleSwitchDestroysOpenPanelsAndAnswersTheirOpeners) {
    int bundleChanged = 0;
    vantrel::EventMgr::ins().register_(
        EVENT_KEY::AB_CHANGED,
        vantrel::EventHandler([&](const vantrel::EventParam*) { ++bundleChanged; }));
    // Held by Ref because the object is destroyed during the test: the Ref then tests as false,
    // where a plain pointer would dangle.
    engine::Ref<RecordingPanel> first = Open();
    StepSeconds(Panel::kShowSeconds);
    log_.clear();
    mgr().ResetAB();
    // The opener is answered inside ResetAB, before any frame. The panel's own onHide and the
    // UI_HIDE event do not occur on this path.
    EXPECT_EQ(log_, (std::vector<std::string>{"opener onHide"}));
    EXPECT_EQ(bundleChanged, 1);
    EXPECT_FALSE(mgr().IsHavaOpendUI());
    EXPECT_FALSE(mgr().getExistUI("Rec"));
    // The manager forgets the panel at once; the object itself is checked for destruction after a
    // frame.
    Step();
    EXPECT_FALSE(first);
    // The destruction that follows must not answer the opener again.
    EXPECT_EQ(Count("opener onHide"), 1);

    bool loaded = false;
    // After a switch the bundle has to be loaded before a panel can be opened. Here the loaded
    // callback runs before PreLoadAB returns.
    mgr().PreLoadAB([&] { loaded = true; });
    EXPECT_TRUE(loaded);
    RecordingPanel* second = Open();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->gameObject()->activeSelf());
}

TEST_F(PanelMgrTest, APanelDestroyedWhileOpenFreesItsNameAndAnswersItsOpener) {
    RecordingPanel* panel = Open();
    StepSeconds(Panel::kShowSeconds);
    log_.clear();
    // Destroyed without telling the manager, which must notice by itself within two frames. The
    // panel pointer must not be used from here on.
    engine::Object::Destroy(panel->gameObject());
    Step(2);
    EXPECT_EQ(log_, (std::vector<std::string>{"opener onHide"}));
    EXPECT_FALSE(mgr().IsHavaOpendUI());
    ASSERT_TRUE(Open());
}

TEST_F(PanelMgrTest, TheStripBelowAPanelFollowsItsSwitches) {
    std::vector<std::string> calls;
    vantrel::PanelStripServices strip;
    // Each service only writes its name, so the order of the calls can be compared as a list.
    strip.hidePushGames = [&] { calls.push_back("hidePush"); };
    strip.showPushGames = [&] { calls.push_back("showPush"); };
    strip.nativeHideAll = [&] { calls.push_back("hideNative"); };
    strip.nativeShow = [&] { calls.push_back("native"); };
    strip.nativeShowShort = [&] { calls.push_back("short"); };
    strip.bannerHide = [&] { calls.push_back("hideBanner"); };
    Panel::SetStripServices(strip);
    // Whatever was on screen is hidden before the new choice is shown. IsShowBanner alone leads to
    // the short native ad, and IsShowNative takes precedence over it. With all three switches off,
    // only the cross-promotion strip is hidden.
    struct Case {
        const char* name;
        bool push, native, banner;
        std::vector<std::string> onShow;
    };
    // Without a configuration the cross-promotion strip cannot show.
    const std::vector<Case> cases = {
        {"defaults: short native", false, false, true, {"hidePush", "hideNative", "short"}},
        {"native wins over banner", false, true, true, {"hidePush", "hideNative", "native"}},
        {"push unavailable falls to native",
         true,
         true,
         false,
         {"hidePush", "hideNative", "native"}},
        {"nothing", false, false, false, {"hidePush"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().showUI<RecordingPanel>("Rec", [&](RecordingPanel& p) {
            p.IsShowPushGame = c.push;
            p.IsShowNative = c.native;
            p.IsShowBanner = c.banner;
        });
        // Drops what the opening call itself triggered; only the calls made up to the end of the
        // animation are compared.
        calls.clear();
        StepSeconds(Panel::kShowSeconds);
        EXPECT_EQ(calls, c.onShow);
        calls.clear();
        mgr().getExistUI<RecordingPanel>("Rec")->hide(false);
        // These calls come from inside hide, before any frame. Native and banner are hidden
        // whatever the switches say, the cross-promotion strip only if the panel had asked for it.
        std::vector<std::string> onHide = {"hideNative", "hideBanner"};
        if (c.push) onHide.push_back("hidePush");
        EXPECT_EQ(calls, onHide);
        // The closing must finish before the next row, or its opening would be refused as a
        // duplicate.
        StepSeconds(Panel::kHideSeconds);
    }
}

TEST_F(PanelMgrTest, SeveralPanelsStackWithTheLastOnTop) {
    Open("Rec");
    Open("Rec2");
    StepSeconds(Panel::kShowSeconds);
    const auto& children = root_->transform()->children();
    // Asserted first because back() on an empty list is undefined.
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children.back()->gameObject()->name(), "Rec2");
    log_.clear();
    mgr().getExistUI<RecordingPanel>("Rec2")->hide(false);
    StepSeconds(Panel::kHideSeconds);
    // Rec is still open when the event is sent, hence "others-open".
    EXPECT_EQ(log_.back(), "UI_HIDE Rec2 auto others-open");
    EXPECT_TRUE(mgr().IsOpened("Rec"));
}

TEST_F(PanelMgrTest, TheEnvelopeFlyInCountDependsOnTheAmount) {
    std::vector<int> counts;
    vantrel::PanelMgrServices services;
    services.startMulRedBagAni = [&](engine::GameObject*, int count, engine::Vector3,
                                     engine::Vector3, std::function<void()>) {
        counts.push_back(count);
        return true;
    };
    PanelMgr::SetServices(services);
    int skipped = 0;
    // Without the child MulRedBagAni the animation is skipped: the callback runs at once and the
    // service is not called, so this amount leaves no entry in counts.
    mgr().ShowMulRedBagAni(0.58f, {}, {}, [&] { ++skipped; });  // no fixed child yet
    EXPECT_EQ(skipped, 1);
    engine::GameObject::Create("MulRedBagAni", root_->transform(), true);
    mgr().ShowMulRedBagAni(0.57f, {}, {}, nullptr);
    mgr().ShowMulRedBagAni(0.58f, {}, {}, nullptr);
    // The step from 10 to 15 envelopes lies between 0.57 and 0.58. A null end callback is
    // accepted.
    EXPECT_EQ(counts, (std::vector<int>{10, 15}));
}

}  // namespace
