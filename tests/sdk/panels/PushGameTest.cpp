// Cross-promotion: games read from the configuration with their defaults, only https
// addresses handed to the Android layer, and the download state cleared at the end, on a
// failure, or when the download stalls.
#include <string>

#include "engine/android/AndroidJava.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/panels/PushGameItem.h"
#include "sdk/panels/PushGameMgr.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using vantrel::PushGameItem;
using vantrel::PushGameMgr;
using vantrel::RuntimeData;
using Json = nlohmann::ordered_json;

// The download state lives in statics of RuntimeData and outlasts a test, so it is cleared both
// before and after each one.
class PushGameTest : public panels_test::PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        PushGameMgr::ins().Init();
        RuntimeData::IsDownloadingApp = false;
        RuntimeData::DownLoadData.reset();
        // Empties the recorded Android calls, so that a test counts only its own.
        engine::AndroidStandIn::ClearCalls();
    }
    void TearDown() override {
        RuntimeData::IsDownloadingApp = false;
        RuntimeData::DownLoadData.reset();
        PanelFixture::TearDown();
    }
    // Sends a progress message as the event carries it: a percentage as text, or "-1" for a
    // failure.
    static void Progress(const std::string& text) {
        vantrel::EventParam p;
        p.p1 = text;
        vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::APP_DOWNLOAD_PROGRESS, p);
    }
    // Puts the state of a running download in place directly, without a jump to the Android layer.
    static void MarkDownloading() {
        RuntimeData::IsDownloadingApp = true;
        RuntimeData::DownLoadData = Json{{"AndroidPackage", "com.other.game"}};
    }
};

TEST_F(PushGameTest, ItemsReadEveryMemberWithDefaultsForMissingOnes) {
    const PushGameItem full = PushGameItem::FromJson(
        Json{{"Name", "狗狗消消乐"},
             {"AppId", "g2"},
             {"AndroidPackage", "com.other.game"},
             {"AndroidUrl", "https://dl.example/g2.apk"},
             {"BannerPic", "https://img.example/b.png"},
             {"IsShow", 1},
             {"Weight", 30},
             {"IsCKInstall", 1},
             {"DurationTime", 12},
             {"Sort", 2},
             {"Intial", {{"pic", "https://img.example/i.png"}, {"des", "好玩"}}}});
    EXPECT_EQ(full.Name, "狗狗消消乐");
    EXPECT_EQ(full.AndroidPackage, "com.other.game");
    EXPECT_EQ(full.Weight, 30);
    EXPECT_EQ(full.DurationTime, 12);
    EXPECT_EQ(full.Sort, 2);
    EXPECT_EQ(full.InternalIcon, "https://img.example/i.png");
    EXPECT_EQ(full.Des, "好玩");

    // Members present but missing their values read 0 or none; members of the wrong kind too.
    const PushGameItem sparse =
        PushGameItem::FromJson(Json{{"Name", 7}, {"Weight", "heavy"}, {"Intial", "pic"}});
    // A number as Name, a text as Weight and a text where Intial should be an object are treated
    // like absent values; nothing throws.
    EXPECT_FALSE(sparse.Name);
    EXPECT_EQ(sparse.Weight, 0);
    EXPECT_EQ(sparse.IsShow, 0);
    EXPECT_EQ(sparse.DurationTime, 0);
    EXPECT_FALSE(sparse.InternalIcon);

    // Without any element: listed, 30 s on the strip.
    const PushGameItem none = PushGameItem::FromJson(Json());
    // The defaults depend on whether there is an element at all: IsShow missing from an object
    // reads 0, as in the sparse item above, while a null element gives 1.
    EXPECT_EQ(none.IsShow, 1);
    EXPECT_EQ(none.DurationTime, 30);
}

TEST_F(PushGameTest, OnlyHttpsAddressesReachTheAndroidLayer) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::string handed;
    };
    const Case cases[] = {
        {"https", "https://dl.example/g.apk", "https://dl.example/g.apk"},
        {"plain http", "http://dl.example/g.apk", ""},
        {"file", "file:///sdcard/g.apk", ""},
        {"upper-case scheme trick", "HTTPS://dl.example/g.apk", ""},
        {"missing", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps calls across rows, so without this the expected single call would
        // hold only for the first.
        engine::AndroidStandIn::ClearCalls();
        PushGameItem item;
        item.Name = "g";
        item.AndroidPackage = "com.other.game";
        // The same address goes into both fields, so arguments 2 and 3 must both have passed the
        // check.
        item.AndroidUrl = c.url;
        item.OfficialUrl = c.url;
        PushGameMgr::ins().JumpToShowApp(item);
        const auto calls = engine::AndroidStandIn::CallsOf("jumpToApp");
        // The jump is made even when the address was refused; only the two address arguments are
        // emptied.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args.size(), 4u);
        EXPECT_EQ(engine::JavaText(calls[0].args, 2), c.handed);
        EXPECT_EQ(engine::JavaText(calls[0].args, 3), c.handed);
    }
}

TEST_F(PushGameTest, TheDownloadStateEndsAtTheEndOnAFailureOrWhenItStalls) {
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        bool downloading;
    };
    // A value of 100 or -1 ends the download. Text that is not a number neither ends it nor counts
    // as a failure.
    const Case cases[] = {
        {"progress keeps it", {"10", "55.5"}, true},
        {"finished", {"10", "100"}, false},
        {"failed", {"10", "-1"}, false},
        {"unreadable message ignored", {"10", "abc"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkDownloading();
        for (const std::string& m : c.messages) Progress(m);
        Step();
        EXPECT_EQ(RuntimeData::IsDownloadingApp, c.downloading);
        // The flag and the stored game must change together; one without the other would be a
        // half-cleared state.
        EXPECT_EQ(RuntimeData::DownLoadData.has_value(), c.downloading);
        // Ends the rows that are still downloading, so that each row starts without a running
        // download.
        RuntimeData::IsDownloadingApp = false;
        Progress("100");
    }

    // No progress for three minutes: forgotten; progress in between keeps it alive.
    MarkDownloading();
    // The steps add up to 300 s, more than the limit, but the message "40" restarts the count.
    // After it 150 s is still within 180 s, and 150 + 40 = 190 s is past it.
    Progress("20");
    Step(static_cast<int>(150.f / kFrame));
    Progress("40");
    Step(static_cast<int>(150.f / kFrame));
    EXPECT_TRUE(RuntimeData::IsDownloadingApp);
    Step(static_cast<int>(40.f / kFrame));
    EXPECT_FALSE(RuntimeData::IsDownloadingApp);
    EXPECT_FALSE(RuntimeData::DownLoadData);
}

}  // namespace
