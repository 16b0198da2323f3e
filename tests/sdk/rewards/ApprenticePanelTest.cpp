// The referral panel: tabs filled from a recorded summary with pooled rows, the income and
// reward rows' amounts, the slide direction, the master-code binding, the withdraw routing,
// grand-apprentices, review mode, copy and share, the refresh after a withdrawal, a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Clipboard.h"
#include "engine/device/SystemActions.h"
#include "engine/render/Display.h"
#include "engine/text/Url.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/vendors/ShareLoginClient.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/rewards/ApprenticeCompt.h"
#include "tests/sdk/rewards/ReferralFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using rewards_test::Json;
using vantrel::ApprenticeCompt;
using vantrel::ApprenticeToggle;

// The panel's name is also the root of its path in the scene. kList ends in a slash, so a tab's
// name and "View" can be appended to it directly.
constexpr const char* kPanel = "ApprenticePanel";
constexpr const char* kList = "ApprenticePanel/UI/Body/ListRoot/";

// Makes one referral record whose texts all derive from i, so a row can be matched to the record
// it was filled from. Name and FName differ on purpose of use: latest-reward rows show the first,
// income rows the second. Type 1 gives the 徒弟 label and type 2 the 徒孙 label.
Json Entry(int i, int type = 1, double amount = 0.5) {
    return {{"id", "u" + std::to_string(i)},
            {"Name", "友" + std::to_string(i)},
            {"Head", ""},
            {"time", 1'767'000'000 + i},
            {"type", type},
            {"amount", amount},
            {"fid", "f" + std::to_string(i)},
            {"FName", "朋友" + std::to_string(i)},
            {"FHead", ""},
            {"fcount", i}};
}

// Records run from 0 to n - 1 in order, so row i is expected to hold id "u" + i.
Json Entries(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(Entry(i));
    return list;
}

// The held summary, the children data and the opened addresses are static and outlive a panel, so
// the fixture clears its share of them on both sides of a test. Tests script the backend through
// Summary() and Children() before calling Open(), because the panel asks for its data while
// opening.
class ApprenticePanelTest : public rewards_test::ReferralFixture {
  protected:
    void SetUp() override {
        ReferralFixture::SetUp();
        ApprenticeCompt::_resetForTests();
        vantrel::VantrelSDK::InvitChildrenData.reset();
        engine::SystemActions::ClearOpenedUrls();
        // The link tests expect is this setting followed by the stored "IC" code: ".../i?c=" and
        // "K7Q2" give ".../i?c=K7Q2".
        UseSettings({{"InvitationUrl", "https://kovakova.example/i?c="}});
        StorageMgr::Storage::setString("IC", "K7Q2");
        UseCash();
    }
    void TearDown() override {
        ApprenticeCompt::_resetForTests();
        vantrel::VantrelSDK::InvitChildrenData.reset();
        engine::SystemActions::ClearOpenedUrls();
        ReferralFixture::TearDown();
    }
    // Returns the live panel, or null if it did not come up, so callers check the pointer before
    // use. The second of settling lets the opening finish before anything is read.
    ApprenticeCompt* Open() {
        mgr().showUI(kPanel);
        Settle(1.f);
        return mgr().getExistUI<ApprenticeCompt>(kPanel);
    }
    // Row i of a tab's pool, shown or not.
    bool RowShown(std::string_view tab, int i) const {
        return Shown(std::string(kList) + std::string(tab) + "View/Content/" + RowName(tab, i));
    }
    // Counts rows by their own active flag, not by whether they can be seen, so the result also
    // holds for a tab that is off screen. Empty pool slots count as 0.
    int ShownRows(ApprenticeCompt* panel, std::string_view tab) const {
        int n = 0;
        for (const auto& row : panel->itemListDict[std::string(tab)])
            n += row && row->gameObject()->activeSelf();
        return n;
    }
    bool NoData(std::string_view tab) const {
        return Shown(std::string(kList) + std::string(tab) + "View/NoDataTip");
    }
    static std::string RowName(std::string_view tab, int /*i*/) {
        if (tab == ApprenticeToggle::LatestReward) return "LatestRewardItem";
        if (tab == ApprenticeToggle::IncomeBreakdown) return "IncomeBreakdownItem";
        if (tab == ApprenticeToggle::MyApprentice) return "MyApprenticeItem";
        return "GrandsonApprenticeItem";
    }
    // Switches through the toggle, so the panel's own listener does the work. A missing toggle
    // fails the test, but gtest's ASSERT only returns from this helper. Callers must let time pass
    // before they expect the slide to be over.
    void SelectTab(std::string_view tab) {
        engine::Transform* t = root_->transform()->Find(std::string(kPanel) +
                                                        "/UI/Body/toggleGroup/" + std::string(tab));
        ASSERT_TRUE(t);
        t->gameObject()->GetComponent<engine::Toggle>()->set_isOn(true);
    }
    // A missing view gives -9999, which equals none of the positions tests expect (0, 720 and
    // -720), so it shows up as a failed comparison.
    float ViewX(std::string_view tab) const {
        engine::Transform* t =
            root_->transform()->Find(std::string(kList) + std::string(tab) + "View");
        return t ? t->gameObject()->rectTransform()->anchoredPosition.x : -9999.f;
    }
    // Expected texts pass through the SDK's own converter, so cases can keep marks such as %t and
    // %y instead of fixing the wording on screen.
    static std::string Word(const std::string& text) {
        return vantrel::CommFun::ConverMinganStr(text);
    }
    // Puts the value in place of the first "%s" and then converts the whole text. The text must
    // contain "%s": without it find returns npos and replace throws std::out_of_range.
    static std::string Fill(std::string text, const std::string& value) {
        text.replace(text.find("%s"), 2, value);
        return Word(text);
    }

    // The referral queries of that command asked so far, as "queryId:pic".
    std::vector<std::string> Asked(const std::string& cmd) const {
        // Log entries have the form "command:queryId:pic". The colon is part of the prefix test,
        // so a command never matches a longer one that starts the same way. For example
        // "queryInvitChildren:u1:" becomes "u1:", and a binding, which has no query id, becomes
        // ":GOOD1".
        std::vector<std::string> out;
        for (const std::string& a : referral_->asked)
            if (a.rfind(cmd + ":", 0) == 0) out.push_back(a.substr(cmd.size() + 1));
        return out;
    }
    int SummaryAsks() const { return static_cast<int>(Asked("queryInvitRewards").size()); }
    // An empty optional makes the summary query fail, which is how tests play a backend without an
    // answer.
    std::optional<Json>& Summary() { return referral_->summary; }
    // Keyed by the user whose apprentices are asked for. An id without an entry makes that query
    // fail.
    std::map<std::string, Json>& Children() { return referral_->children; }
};

TEST_F(ApprenticePanelTest, TabsAreFilledFromTheSummaryWithTenPooledRows) {
    // The three lists cover the pool's cases: 12 entries overflow its ten rows, an empty list
    // hides them all, and 9 apprentices leave one row unused.
    Summary() = Json{
        {"result", 0}, {"invitBalance", 0.29}, {"invitRewards", 12.5},   {"fcount", 3},
        {"pid", "p1"}, {"pic", "MASTER9"},     {"allLogs", Entries(12)}, {"myLogs", Json::array()}};
    Children()[vantrel::UserInfo::ins().userID()] = Json{{"children", Entries(9)}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->curToggle, ApprenticeToggle::LatestReward);

    // 12 entries: the ten pooled rows shown, odd rows with their bottom line.
    ASSERT_EQ(panel->itemListDict[std::string(ApprenticeToggle::LatestReward)].size(), 10u);
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::LatestReward), 10);
    const auto& rows = panel->itemListDict[std::string(ApprenticeToggle::LatestReward)];
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->bottomLine->activeSelf(), i % 2 == 1);
        // Rows keep the summary's order from the front, so u10 and u11 are the entries left out.
        EXPECT_EQ(rows[i]->info.id, "u" + std::to_string(i));
    }
    EXPECT_FALSE(NoData(ApprenticeToggle::LatestReward));

    // The labels are built from the summary's raw numbers: 0.29 must read "0.29", with no rounding
    // noise from the double.
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "0.29"));
    EXPECT_EQ(panel->totalGrandLabel->text(), Fill(vantrel::Language::G_TOTAL_GRAND(), "12.5"));
    EXPECT_EQ(panel->totalApprenticeLabel->text(),
              Fill(vantrel::Language::G_TOTAL_APPRENTICE(), "3"));
    EXPECT_EQ(panel->myInvitationCodeLabel->text(),
              Fill(vantrel::Language::G_MY_INVIT_CODE(), "K7Q2"));
    EXPECT_EQ(panel->myInvitationUrlLabel->text(),
              Fill(vantrel::Language::G_MY_INVIT_URL(), "https://kovakova.example/i?c=K7Q2"));
    // A user with a master sees the master's code and cannot change it.
    EXPECT_EQ(panel->masterInvitationCode->text(), "MASTER9");
    EXPECT_TRUE(panel->masterInvitationCode->readOnly);
    // UserInfo's pid() holds the master's invitation code, taken from the answer's "pic". It is
    // not the answer's "pid", which is "p1" here.
    EXPECT_EQ(vantrel::UserInfo::ins().pid(), "MASTER9");
    ASSERT_TRUE(vantrel::VantrelSDK::ApprenticeData);

    // Empty income list: every row hidden and the tip shown; 9 apprentices: 9 rows.
    SelectTab(ApprenticeToggle::IncomeBreakdown);
    // Settling lets the tab change finish before its rows and tip are read.
    Settle();
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::IncomeBreakdown), 0);
    EXPECT_TRUE(NoData(ApprenticeToggle::IncomeBreakdown));
    SelectTab(ApprenticeToggle::MyApprentice);
    Settle();
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::MyApprentice), 9);
    EXPECT_FALSE(NoData(ApprenticeToggle::MyApprentice));
    // No apprentice looked at yet: no grand-apprentices.
    SelectTab(ApprenticeToggle::GrandsonApprentice);
    Settle();
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::GrandsonApprentice), 0);
    EXPECT_TRUE(NoData(ApprenticeToggle::GrandsonApprentice));

    // Closing and opening again shows the panel as it was, without asking again.
    panel->hide(false);
    Settle();
    // hide(false) keeps the instance, so opening again must return the same pointer, still on the
    // tab that was selected last.
    ASSERT_EQ(Open(), panel);
    EXPECT_EQ(SummaryAsks(), 1);
    EXPECT_EQ(panel->curToggle, ApprenticeToggle::GrandsonApprentice);
}

TEST_F(ApprenticePanelTest, IncomeAndRewardRowsShowTheirAmounts) {
    // The same records feed both lists, so each one is checked in two kinds of row. In a double
    // 0.29 * 100 falls just below 29, so an amount cut down to hundredths would read 0.28 and fail
    // here.
    Json logs = Json::array({Entry(0, 1, 0.5), Entry(1, 2, 0.25), Entry(2, 1, 0.29)});
    Summary() = Json{{"result", 0}, {"myLogs", logs}, {"allLogs", logs}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    SelectTab(ApprenticeToggle::IncomeBreakdown);
    Settle();
    // award is the record's amount, and tx is the sum it was earned from, worked out backwards by
    // type. Type 1 is half of it, so 0.5 gives 1.0 and 0.29 gives 0.58; type 2 is a quarter, so
    // 0.25 gives 1.0. Whole sums keep one decimal.
    struct Case {
        const char* tx;
        const char* award;
        const char* kind;
    };
    const Case cases[] = {
        {"1.0", "0.5", "徒弟%t"}, {"1.0", "0.25", "徒孙%t"}, {"0.58", "0.29", "徒弟%t"}};
    const auto& income = panel->itemListDict[std::string(ApprenticeToggle::IncomeBreakdown)];
    const auto& latest = panel->itemListDict[std::string(ApprenticeToggle::LatestReward)];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The pool stores rows by their base type; the tab's key decides which concrete row is
        // inside, and a wrong one makes the cast null.
        auto* row = dynamic_cast<vantrel::IncomeBreakdownItem*>(income[i].get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Tx->text(), Word(std::string("%t：") + cases[i].tx + "%y"));
        EXPECT_EQ(row->award->text(), Word(std::string("奖励：") + cases[i].award + "%y"));
        EXPECT_EQ(row->userName->text(), "朋友" + std::to_string(i));  // the paying friend
        auto* reward = dynamic_cast<vantrel::LatestRewardItem*>(latest[i].get());
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->award->text(), Word(std::string("奖励：") + cases[i].award + "%y"));
        EXPECT_EQ(reward->apprenticeType->text(), Word(cases[i].kind));
        EXPECT_EQ(reward->userName->text(), "友" + std::to_string(i));
    }
}

TEST_F(ApprenticePanelTest, DatesShowTodayOnTheServerDay) {
    // Fixing the server clock makes "today" independent of the machine's date.
    vantrel::DataTimeHelper::set_ServerTime(1'767'268'800);
    const vantrel::DateTime now = vantrel::DataTimeHelper::ServerTimeDate();
    EXPECT_EQ(ApprenticeCompt::DateText(1'767'268'800), "今天");
    // 400 days is longer than any calendar year, so this moment falls in an earlier year whatever
    // the time zone.
    const std::int64_t lastYear = 1'767'268'800 - 400LL * 86400;
    const vantrel::DateTime then = vantrel::DataTimeHelper::GetTimeBySec(lastYear);
    ASSERT_NE(then.year, now.year);
    char expected[48];
    // Only minutes and seconds are padded to two digits; month, day and hour are not, as in
    // 2024/3/7 9:05:03.
    std::snprintf(expected, sizeof expected, "%d/%d/%d %d:%02d:%02d", then.year, then.month,
                  then.day, then.hour, then.minute, then.second);
    EXPECT_EQ(ApprenticeCompt::DateText(lastYear), expected);
}

// A tab later in the order enters from the right at 720 and pushes the old one out to -720; an
// earlier tab does the reverse.
TEST_F(ApprenticePanelTest, TabsSlideInFromTheSideOfTheirOrder) {
    Summary() = Json{{"result", 0}, {"allLogs", Entries(2)}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    // The first showing places the tab at once, the others a screen to the right.
    EXPECT_EQ(ViewX(ApprenticeToggle::LatestReward), 0.f);
    EXPECT_EQ(ViewX(ApprenticeToggle::MyApprentice), 720.f);
    struct Case {
        std::string_view to;
        float enterFrom;  // where the new tab starts
        std::string_view from;
        float leaveTo;  // where the old one ends
    };
    const Case cases[] = {
        {ApprenticeToggle::MyApprentice, 720.f, ApprenticeToggle::LatestReward, -720.f},
        {ApprenticeToggle::LatestReward, -720.f, ApprenticeToggle::MyApprentice, 720.f},
        {ApprenticeToggle::GrandsonApprentice, 720.f, ApprenticeToggle::LatestReward, -720.f},
        {ApprenticeToggle::IncomeBreakdown, -720.f, ApprenticeToggle::GrandsonApprentice, 720.f},
    };
    // The cases form a chain: each one leaves the tab the previous one selected, so they cannot be
    // reordered. In the last, the income tab has waited at 720 since opening yet must start at
    // -720, which shows that the start is set on every selection and not left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + std::string(c.to));
        SelectTab(c.to);
        // Read before any step, so this is the starting position, set while the toggle's change is
        // being handled.
        EXPECT_EQ(ViewX(c.to), c.enterFrom);
        // The extra tenth of a second carries the slide past its end, so the positions can be
        // compared exactly.
        StepSeconds(ApprenticeCompt::kSlideSeconds + 0.1f);
        EXPECT_EQ(ViewX(c.to), 0.f);
        EXPECT_EQ(ViewX(c.from), c.leaveTo);
    }
}

TEST_F(ApprenticePanelTest, AMasterCodeBindsOnceOrIsClearedWhenRefused) {
    // An empty "pic" means the user has no master yet, which leaves the field open for typing.
    Summary() = Json{{"result", 0}, {"pic", ""}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    engine::InputField* field = panel->masterInvitationCode.get();
    EXPECT_FALSE(field->readOnly);

    referral_->bindAnswer.reset();  // refused
    field->set_text("BADCODE");
    // The end of typing is played by invoking the event by hand; this is what sends the code to be
    // bound.
    field->onEndEdit.Invoke(field->text());
    Step(2);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->readOnly);
    EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), std::string(ApprenticeCompt::kWrongCode));

    referral_->bindAnswer = Json{{"result", 0}, {"pic", "GOOD1"}, {"pid", "p9"}};
    field->set_text("GOOD1");
    field->onEndEdit.Invoke(field->text());
    // No step comes before these checks, so an accepted code must be in place by the time the
    // event returns.
    EXPECT_EQ(field->text(), "GOOD1");
    EXPECT_TRUE(field->readOnly);
    EXPECT_EQ(vantrel::UserInfo::ins().pid(), "GOOD1");
    // A bound field asks nothing more.
    field->onEndEdit.Invoke(field->text());
    // The refused and the accepted code were each sent once. The third end of typing added
    // nothing, because a bound field sends no query.
    EXPECT_EQ(Asked("setParentInviteCode"), (std::vector<std::string>{":BADCODE", ":GOOD1"}));
}

TEST_F(ApprenticePanelTest, TheWithdrawButtonRoutesByTheHeldBalance) {
    struct Case {
        const char* name;
        std::optional<Json> summary;
        const char* opens;
    };
    // The route depends on the balance in whole fen: 0.001 is 0.1 fen and rounds to 0, so it
    // counts as empty, while 0.3 is 30 fen. A summary that never arrived is not the same as a zero
    // balance and still leads to the withdraw panel.
    const std::vector<Case> cases = {
        {"balance 0: invite instead", Json{{"result", 0}, {"invitBalance", 0}}, "ScanCodePanel"},
        {"balance 0.001 rounds to 0 fen", Json{{"result", 0}, {"invitBalance", 0.001}},
         "ScanCodePanel"},
        {"a balance: withdraw", Json{{"result", 0}, {"invitBalance", 0.3}}, "ApprenticeTxPanel"},
        {"no summary yet: withdraw", std::nullopt, "ApprenticeTxPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The held summary is static. Dropping it keeps the last case from inheriting the 0.3 of
        // the one before it.
        vantrel::VantrelSDK::ApprenticeData.reset();
        Summary() = c.summary;
        mgr().ResetAB();
        Reload();
        ASSERT_NE(Open(), nullptr);
        // Forgets the sounds made while opening, so the check below hears only the click.
        sounds_.clear();
        Click(kPanel, "UI/Body/Btn_Tx");
        Settle();
        EXPECT_TRUE(mgr().IsOpened(c.opens));
        EXPECT_FALSE(sounds_.empty());
    }
}

TEST_F(ApprenticePanelTest, LookingAtAnApprenticeShowsItsApprentices) {
    Summary() = Json{{"result", 0}};
    // The user's own list holds u0 and u1. Only u1 gets a list of its own below, so looking at u1
    // succeeds and looking at u0 fails.
    Children()[vantrel::UserInfo::ins().userID()] = Json{{"children", Entries(2)}};
    Children()["u1"] = Json{{"children", Json::array({Entry(7), Entry(8), Entry(9)})}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    SelectTab(ApprenticeToggle::MyApprentice);
    Settle();
    auto* row = dynamic_cast<vantrel::MyApprenticeItem*>(
        panel->itemListDict[std::string(ApprenticeToggle::MyApprentice)][1].get());
    ASSERT_NE(row, nullptr);
    // Record 1 has an fcount of 1, and the row shows that count.
    EXPECT_EQ(row->apprentice->text(), "他收徒：1人");
    // The row's button asks for the apprentices of that row's user. When the answer comes, the
    // panel fills the grand-apprentice tab and moves to it by itself.
    row->checkBtn->onClick.Invoke();
    Settle();
    EXPECT_EQ(Asked("queryInvitChildren").back(), "u1:");
    EXPECT_TRUE(row->checkBtn->interactable());
    EXPECT_EQ(panel->curToggle, ApprenticeToggle::GrandsonApprentice);
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::GrandsonApprentice), 3);
    EXPECT_FALSE(NoData(ApprenticeToggle::GrandsonApprentice));
    // Another user's list never replaces the user's own.
    EXPECT_EQ(vantrel::RuntimeData::ApprenticeCount(), std::optional<int>(2));
    // The static list still has the user's own two apprentices, not the three just shown for u1.
    EXPECT_EQ(ApprenticeCompt::myApprenticeData.size(), 2u);

    // A failed look only frees the button again.
    SelectTab(ApprenticeToggle::MyApprentice);
    Settle();
    auto* other = dynamic_cast<vantrel::MyApprenticeItem*>(
        panel->itemListDict[std::string(ApprenticeToggle::MyApprentice)][0].get());
    // Row 0 is u0, whose query has no answer. The panel must stay on this tab and the button must
    // become usable again.
    other->checkBtn->onClick.Invoke();
    Settle();
    EXPECT_TRUE(other->checkBtn->interactable());
    EXPECT_EQ(panel->curToggle, ApprenticeToggle::MyApprentice);
}

TEST_F(ApprenticePanelTest, CopyAndShareOutsideReviewModeCopyTheLinkThenOpenTheMessagingApp) {
    Summary() = Json{{"result", 0}};
    ASSERT_NE(Open(), nullptr);
    const std::string link = "https://kovakova.example/i?c=K7Q2";
    for (const char* button : {"Btn_Copy", "Btn_Pyq", "Btn_ShareFriend"}) {
        SCOPED_TRACE(button);
        // The clipboard and the opened addresses are emptied for each button, so what is found
        // afterwards came from this click.
        engine::Clipboard::Set("");
        engine::SystemActions::ClearOpenedUrls();
        Click(kPanel, std::string("UI/Body/") + button);
        EXPECT_EQ(engine::Clipboard::Get(), link);
        EXPECT_EQ(TextAt("ToastTip/Lb_Tips"), vantrel::Language::G_COPY_URL_SUCCESS());
        // The app is opened only after kJumpDelay, so the test waits a little longer than that.
        // Plain copying must still have opened nothing by then, while each share button has opened
        // one address.
        StepSeconds(ApprenticeCompt::kJumpDelay + 0.2f);
        EXPECT_EQ(engine::SystemActions::OpenedUrls().size(),
                  std::string(button) == "Btn_Copy" ? 0u : 1u);
    }
}

TEST_F(ApprenticePanelTest, ReviewModeOpensOnTheApprenticesAndSharesThroughThePlatform) {
    // These flags select review mode. They are set before Reload() and Open(), so the panel is
    // built with them.
    UseConfig({{"IsOpenRedBag", 0}, {"isScoreModel", 1}, {"IsOpenFission", 1}});
    Reload();
    // The platform sharing client is a component that has to exist before the share buttons are
    // clicked. Its game object owns it; the pointer is only used to read the recorded requests.
    auto* client =
        engine::GameObject::Create("ShareLoginClient")->AddComponent<engine::ShareLoginClient>();
    Summary() = Json{{"result", 0}};
    Children()[vantrel::UserInfo::ins().userID()] = Json{{"children", Entries(1)}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->curToggle, ApprenticeToggle::MyApprentice);
    EXPECT_EQ(ShownRows(panel, ApprenticeToggle::MyApprentice), 1);
    // A marker text shows that sharing in this mode leaves the clipboard alone.
    engine::Clipboard::Set("untouched");
    Click(kPanel, "UI/Body/Btn_Pyq");
    Click(kPanel, "UI/Body/Btn_ShareFriend");
    Settle();
    EXPECT_EQ(client->ShareRequests().size(), 2u);
    EXPECT_EQ(engine::Clipboard::Get(), "untouched");
}

TEST_F(ApprenticePanelTest, AWithdrawalElsewhereRefreshesTheTotals) {
    Summary() = Json{{"result", 0}, {"invitBalance", 2.0}, {"invitRewards", 3.0}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    (*vantrel::VantrelSDK::ApprenticeData)["invitBalance"] = 0.7;
    // The held summary was changed in place while the backend would still answer 2.0. Showing 0.7
    // with the query count still at 1 proves that the event redraws from the held data.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_APPRENTICE_BALANCE);
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "0.7"));
    EXPECT_EQ(SummaryAsks(), 1);
}

// With no held summary, the same event that otherwise only redraws has to ask the backend again.
TEST_F(ApprenticePanelTest, AFailedSummaryLeavesTheBalanceAtZeroAndIsAskedAgainOnARefresh) {
    Summary().reset();
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "0.0"));
    // Either sign of an empty list will do: the tip is shown, or no row is active.
    EXPECT_TRUE(NoData(ApprenticeToggle::LatestReward) ||
                ShownRows(panel, ApprenticeToggle::LatestReward) == 0);
    EXPECT_FALSE(vantrel::VantrelSDK::ApprenticeData);
    Summary() = Json{{"result", 0}, {"invitBalance", 1.25}};
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::UPDATE_APPRENTICE_BALANCE);
    // The second query and the new label are checked right after the event, with no step between,
    // so the refresh must be complete when send() returns.
    EXPECT_EQ(SummaryAsks(), 2);
    EXPECT_EQ(panel->balanceLabel->text(), Fill(vantrel::Language::G_BALANCE2(), "1.25"));
}

TEST_F(ApprenticePanelTest, RowsShowWebAvatarsAndKeepTheirOwnPictureOtherwise) {
    TestHttpServer server;
    // The 6 by 6 size serves as the picture's mark: a sprite 6 wide later shows that the row took
    // the downloaded image.
    engine::TexturePtr picture = engine::Texture::Create(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) picture->SetPixel(x, y, {0.1f, 0.7f, 0.3f, 1});
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    server.ServeText("/head/a.png", std::string(png.begin(), png.end()), 200, "image/png");
    // One record for each outcome: a picture that loads, an address that is not a web address, and
    // a web address with no file behind it.
    Json logs = Json::array({Entry(0), Entry(1), Entry(2)});
    // The addresses come URL-encoded.
    logs[0]["Head"] = engine::UrlEncode(server.Url("/head/a.png"));
    logs[1]["Head"] = engine::UrlEncode("file:///etc/passwd");
    logs[2]["Head"] = engine::UrlEncode(server.Url("/missing.png"));
    Summary() = Json{{"result", 0}, {"allLogs", logs}};
    ApprenticeCompt* panel = Open();
    ASSERT_NE(panel, nullptr);
    const auto& rows = panel->itemListDict[std::string(ApprenticeToggle::LatestReward)];
    const engine::SpritePtr fallback =
        vantrel::PanelTemplates::Sprite(vantrel::PanelTheme::Normal, "avatar_default");
    // The picture travels over a real local connection, so the wait runs on real time and not on a
    // fixed number of steps.
    ASSERT_TRUE(StepUntilReal([&] { return rows[0]->userIcon->sprite() != fallback; }));
    EXPECT_EQ(rows[0]->userIcon->sprite()->texture->width(), 6);
    // Two requests are expected, for the good and the missing picture; the file address is refused
    // before any request is made. The steps that follow give the failed answer time to reach its
    // row, since an unchanged icon proves nothing before that.
    ASSERT_TRUE(StepUntilReal([&] { return server.RequestCount() >= 2; }));
    Step(5);
    EXPECT_EQ(rows[1]->userIcon->sprite(), fallback);
    EXPECT_EQ(rows[2]->userIcon->sprite(), fallback);
    EXPECT_TRUE(Logged("avatar: refused, not a web address"));
}

TEST_F(ApprenticePanelTest, ScreenshotShowsThePanelWithRowsInBothBundles) {
    ASSERT_TRUE(engine::Display::Init(true));
    Json logs = Json::array();
    // Types alternate between 1 and 2 and amounts run from 0.5 to 5.5, so both kinds of row appear
    // in the picture.
    for (int i = 0; i < 6; ++i) logs.push_back(Entry(i, 1 + i % 2, 0.5 + i));
    for (bool review : {false, true}) {
        SCOPED_TRACE(review);
        // Both held answers are dropped, so the second pass does not start with the data of the
        // first.
        vantrel::VantrelSDK::ApprenticeData.reset();
        vantrel::VantrelSDK::InvitChildrenData.reset();
        UseCash({{"IsOpenFission", 1},
                 {"IsOpenRedBag", review ? 0 : 1},
                 {"isScoreModel", review ? 1 : 0}});
        Reload();
        Summary() = Json{{"result", 0}, {"invitBalance", 1.5}, {"invitRewards", 8.8}, {"fcount", 6},
                         {"pic", ""},   {"allLogs", logs},     {"myLogs", logs}};
        Children()[vantrel::UserInfo::ins().userID()] = Json{{"children", logs}};
        ASSERT_NE(Open(), nullptr);
        Step(2);
        const std::filesystem::path path =
            std::filesystem::path(KOVA_TEST_BIN_DIR) /
            (review ? "apprentice-panel-score.png" : "apprentice-panel.png");
        ASSERT_TRUE(engine::Display::SaveScreenshot(path.string()));
        // The saved file is read back, so the pixel checks cover the written image itself.
        engine::TexturePtr shot = engine::Texture::Load(path.string());
        ASSERT_TRUE(shot);
        // Offsets count from the centre of the 720 by 1280 picture, with y upwards: at(0, -560)
        // reads pixel (360, 80) near the bottom and at(0, 600) reads (360, 1240) in the title.
        auto at = [&](int x, int y) { return shot->GetPixel(360 + x, 640 + y); };
        // The list window's light background under the rows, the title ribbon's colour.
        const engine::Color list = at(0, -560);
        // Three channels add up to 3 at most, so a sum above 2.6 means a nearly white background.
        EXPECT_GT(list.r + list.g + list.b, 2.6f);
        const engine::Color ribbon = at(0, 600);
        // The two bundles are told apart by the ribbon: clearly more blue than red in review mode,
        // the other way round otherwise. The margin of 0.3 allows for small differences in shade.
        if (review) {
            EXPECT_GT(ribbon.b, ribbon.r + 0.3f);
        } else {
            EXPECT_GT(ribbon.r, ribbon.b + 0.3f);
        }
        mgr().getExistUI(kPanel)->hide(false);
        Settle();
    }
    engine::Display::Shutdown();
}

}  // namespace
