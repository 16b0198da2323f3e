// The notice once per id (across restarts), a notice with too few entries, the tips panel's
// remote texts and copy buttons, and the help button's visibility.
#include <string>
#include <vector>

#include "engine/device/Clipboard.h"
#include "engine/store/Settings.h"
#include "engine/ui/Toggle.h"
#include "framework/Storage.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/panels/NotifyPanel.h"
#include "sdk/panels/ToastTipCompt.h"
#include "sdk/panels/WxTipPanel.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using StorageMgr::Storage;
using vantrel::NotifyPanel;

class NoticeTest : public panels_test::PackagedPanelFixture {
  protected:
    // Shows the notice the way the start-up does, and closes it with the toggle as given.
    bool OfferAndClose(bool dontShowAgain) {
        // A notice that is not due returns false before any panel opens, so the result tells
        // whether the player was offered it.
        if (!vantrel::RuntimeData::IsShowNotify()) return false;
        mgr().ShowNotifyPanel();
        Settle();
        auto* panel = mgr().getExistUI<NotifyPanel>("NotifyPanel");
        // The toggle is set before the click, because the choice has to be in place when the panel
        // is confirmed.
        panel->tog_isclose->set_isOn(dontShowAgain);
        Click("NotifyPanel", "UI/Body/Btn_Confirm");
        Settle();
        return true;
    }
    // A new run: nothing of the last one but what was stored.
    void Restart() {
        // Stored values are flushed first, as they are all that may survive. The manager and the
        // root are then replaced, so panel pointers from before a restart must not be used, and
        // the bundle is loaded again for the next panel.
        Storage::flush();
        mgr()._reset();
        engine::Object::DestroyImmediate(root_);
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, true);
        Reload();
    }
};

TEST_F(NoticeTest, ANoticeIsOfferedUntilThePlayerAsksNotToSeeItAgain) {
    // The entries are split at the semicolons into id, title and content. The id n1 also forms the
    // storage key nf-n1 checked below.
    UseConfig({{"NotifyMsg", "n1;版本公告;新关卡上线啦"}});
    ASSERT_TRUE(OfferAndClose(false));
    // The panel is closed by now; the texts can still be read because TextAt looks the object up
    // under the root without asking whether it is active.
    EXPECT_EQ(TextAt("NotifyPanel/UI/Body/Title/Lb_Title"), "版本公告");
    EXPECT_EQ(TextAt("NotifyPanel/UI/Body/Lb_Content"), "新关卡上线啦");
    Restart();
    // The first close left the toggle off, so the notice is offered again after the restart. This
    // time it is on, which stores the flag.
    ASSERT_TRUE(OfferAndClose(true));
    EXPECT_TRUE(Storage::getBool("nf-n1", false));
    Restart();
    EXPECT_FALSE(OfferAndClose(false));
    // The stored flag belongs to n1 only, so a notice with the id n2 is offered although the
    // player declined the previous one.
    UseConfig({{"NotifyMsg", "n2;新公告;活动开始"}});
    EXPECT_TRUE(OfferAndClose(false));
}

TEST_F(NoticeTest, ANoticeWithTooFewEntriesKeepsTheTemplateTexts) {
    // Only an id and a title are given. The error is logged and even the supplied title is not
    // used: the template's own stays.
    UseConfig({{"NotifyMsg", "n1;只有标题"}});
    mgr().ShowNotifyPanel();
    EXPECT_TRUE(Logged("OnCommError: code = 10002, msg = NotifyPanel:"));
    EXPECT_EQ(TextAt("NotifyPanel/UI/Body/Title/Lb_Title"), "公告");
    EXPECT_NE(TextAt("NotifyPanel/UI/Body/Lb_Content"), "");
    EXPECT_FALSE(mgr().getExistUI<NotifyPanel>("NotifyPanel")->IsShowBanner);
}

TEST_F(NoticeTest, TheTipsPanelShowsTheRemoteTextsAndCopiesThem) {
    struct Case {
        const char* name;
        nlohmann::ordered_json config;
        std::string content;
    };
    const std::string templateText = "遇到问题？欢迎加入玩家交流群，客服会尽快为您解答。";
    // In the first row the group id replaces %s, so 加群%s领福利 with 123456 reads 加群123456领福利. The
    // second row has no remote text and must show the template's.
    const std::vector<Case> cases = {
        {"remote text",
         {{"WxPanelContent", "加群%s领福利"},
          {"ChatGroupID", "123456"},
          {"WxOfficialName", "可哇乐园"}},
         "加群123456领福利"},
        {"no remote text",
         {{"ChatGroupID", "123456"}, {"WxOfficialName", "可哇乐园"}},
         templateText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        UseConfig(c.config);
        mgr().showUI("WxTipPanel");
        Settle();
        EXPECT_EQ(TextAt("WxTipPanel/UI/Body/Lb_Content"), c.content);
        EXPECT_EQ(TextAt("WxTipPanel/UI/Body/Lb_AppName"), "可哇乐园");
        Click("WxTipPanel", "UI/Body/Btn_CopyGroup");
        EXPECT_EQ(engine::Clipboard::Get(), "123456");
        EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), "复制【123456】成功!");
        Click("WxTipPanel", "UI/Body/Btn_CopyWxName");
        // The clipboard still held the group id from the click before, so this also proves that
        // the second button replaced it.
        EXPECT_EQ(engine::Clipboard::Get(), "可哇乐园");
        Click("WxTipPanel", "UI/Body/Btn_Confirm");
        Settle();
        EXPECT_FALSE(mgr().IsOpened("WxTipPanel"));
    }
}

TEST_F(NoticeTest, TheHelpButtonShowsWhenHelpIsOnAndItsNameMayShow) {
    struct Case {
        const char* name;
        nlohmann::ordered_json config;
        std::vector<std::string> scoreNames;
        bool shown;
    };
    // In cash mode the help switch alone decides, even with an empty name list. In review mode the
    // switch is not enough: the button's name must also be in ScorePanelNames.
    const std::vector<Case> cases = {
        {"cash mode, help on", {{"IsOpenHelp", 1}, {"IsOpenRedBag", 1}}, {}, true},
        {"cash mode, help off", {{"IsOpenHelp", 0}, {"IsOpenRedBag", 1}}, {}, false},
        {"review mode, not listed", {{"IsOpenHelp", 1}, {"isScoreModel", 1}}, {}, false},
        {"review mode, listed", {{"IsOpenHelp", 1}, {"isScoreModel", 1}}, {"HelpBtn"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseConfig(c.config);
        UseSettings({{"ScorePanelNames", c.scoreNames}});
        // The object's name is what the review list is matched against, so it has to be HelpBtn as
        // in the last row.
        auto* go = engine::GameObject::Create("HelpBtn", nullptr, true);
        auto* help = go->AddComponent<vantrel::HelpBtnCompt>();
        // Config, settings and component are in place before the event. No frame runs before the
        // check, so the visibility must be settled while the event is being sent.
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
        EXPECT_EQ(go->activeSelf(), c.shown);
        if (c.shown) {
            help->onOpenWxTips();
            EXPECT_TRUE(mgr().IsOpened("WxTipPanel"));
            // The fixture collects sounds over the whole test, so only the latest one is compared.
            EXPECT_EQ(sounds_.back(), 104);
            Settle();
            // Closed again so that a later row cannot find the panel still open from this one.
            mgr().getExistUI("WxTipPanel")->hide(false);
            Settle();
        }
        // Removed at once, so that this button is gone before the next row creates its own and
        // sends the event again.
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
