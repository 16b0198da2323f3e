/*
 * Checks CommFun's logging and error reports, along with message ids, the system language and what
 * the log may reveal. A test sets flags through the settings or storage, makes a call, then reads
 * the captured log with Logged and the reported events with Events. The log switch, the event file
 * and the sid counter outlast a single call, so tests reset them wherever an exact result depends
 * on them. Once a release build has switched the log off, debug lines stay hidden until something
 * enables it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/text/Utf.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::CommFun;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class CommFunLog : public sdk_test::SdkCoreFixture {};

// ----------------------------------------------------------------------------- error reports

TEST_F(CommFunLog, OnErrorLogsWholeMessageAndReportsTheFirstHundredCharacters) {
    struct Case {
        std::string name;
        int code;
        std::string message;
        std::string reported;  // the message part of ErrMsg
    };
    const std::string longAscii(250, 'x');
    // 120 characters of which each is one UTF-16 unit but three UTF-8 bytes.
    std::string longChinese;
    for (int i = 0; i < 120; ++i) longChinese += "错";
    std::string hundredChinese;
    for (int i = 0; i < 100; ++i) hundredChinese += "错";
    // A character outside the BMP counts two units and is never cut in half.
    const std::string pairAtCut = std::string(99, 'a') + "😀" + "tail";

    // The limit counts UTF-16 units: the Chinese row keeps 100 characters although they take 300
    // bytes. In the last row 99 letters are followed by a two-unit emoji, so a cut at 100 would
    // fall between its halves; the report stops at 99 instead.
    const Case cases[] = {
        {"short", 10001, "加载配置错误 : timeout", "加载配置错误 : timeout"},
        {"empty", 10004, "", ""},
        {"exactly100", 10002, std::string(100, 'y'), std::string(100, 'y')},
        {"long250", 10007, longAscii, longAscii.substr(0, 100)},
        {"chinese", 10003, longChinese, hundredChinese},
        {"surrogateAtCut", 10006, pairAtCut, std::string(99, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // Events from the previous row would otherwise still be in the file and break the count of
        // exactly one below.
        std::filesystem::remove(data_ / std::string(vantrel::Report::kAnalyticsFile));

        CommFun::OnError(c.code, c.message);

        const std::string code = std::to_string(c.code);
        // The log line carries the message in full, even where the report is cut: the long250 row
        // logs 250 characters and reports 100.
        EXPECT_TRUE(Logged("OnCommError: code = " + code + ", msg = " + c.message));
        const auto events = Events();
        // This is an ASSERT because the lines after it index the first event.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["event"], "pb_comm_err");
        // ErrMsg and the reporter's 19 common pairs.
        ASSERT_EQ(events[0]["attributes"].size(), 20u);
        EXPECT_EQ(events[0]["attributes"]["ErrMsg"], "Code:" + code + "|Msg:" + c.reported);
    }
}

TEST_F(CommFunLog, OnErrorWithoutReporterStillLogs) {
    vantrel::VantrelSDK::_setReport(nullptr);
    CommFun::OnError(10000, "签名有问题");
    EXPECT_TRUE(Logged("OnCommError: code = 10000, msg = 签名有问题"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(CommFunLog, ErrorLogIsRedUnderTheSdkTag) {
    UseSettings({{"tagForLog", "tagX"}});
    CommFun::LogErr("boom");
    // The tag stays outside the colour markup, which wraps the message alone.
    EXPECT_TRUE(Logged("tagX: <color=#DD0000>boom</color>"));
}

// ----------------------------------------------------------------------------- debug log gate

TEST_F(CommFunLog, DebugBuildPrintsWithTagAndColour) {
    UseSettings({{"tagForLog", "tagX"}, {"IsDebug", true}});
    CommFun::Log("plain");
    CommFun::Log("tinted", "#00ff00");
    EXPECT_TRUE(Logged("tagX: plain"));
    EXPECT_TRUE(Logged("tagX: <color=#00ff00>tinted</color>"));
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(CommFunLog, RemoteTestBuildMarksEveryLine) {
    UseSettings({{"IsRemoteTestOpt", true}});
    CommFun::Log("hello", "#123456");
    // The red warning prefix is put on first and the caller's colour wraps the result, hence the
    // two nested colour tags.
    EXPECT_TRUE(Logged("<color=#123456><color=#ff0000>Warning 云测版本: hello</color></color>"));
}

TEST_F(CommFunLog, DeveloperSettingPrintsWithoutIsDebug) {
    // Either flag is enough to let debug lines through; IsDebug is switched off here so that only
    // IsDevelop can account for the output.
    UseSettings({{"IsDebug", false}, {"IsDevelop", true}});
    CommFun::Log("developer line");
    EXPECT_TRUE(Logged("developer line"));
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(CommFunLog, StoredForcedLogPrintsInReleaseBuild) {
    UseSettings({{"IsDebug", false}});
    StorageMgr::Storage::setBool("ForcedLog", true);
    // As the next run starts: the fixture's own start-up already switched a release log off.
    engine::Log::SetEnabled(true);
    // The stored flag and the enabled switch both have to be in place before this call. In the
    // release test below the flag arrives while the log is already off, and the line stays hidden.
    CommFun::Log("forced");
    EXPECT_TRUE(Logged("forced"));
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(CommFunLog, ReleaseBuildSilencesDebugLinesButKeepsWarningsAndErrors) {
    UseSettings({{"IsDebug", false}});
    CommFun::Log("hidden");
    EXPECT_FALSE(Logged("hidden"));
    EXPECT_FALSE(engine::Log::Enabled());

    // Switching the log off silences the info level only. Errors and warnings still arrive, while
    // an Info line is dropped even when it goes straight to the engine's log and not through
    // CommFun.
    CommFun::LogErr("error after the switch-off");
    EXPECT_TRUE(Logged("error after the switch-off"));
    engine::Log::Warning("warning after the switch-off");
    EXPECT_TRUE(Logged("warning after the switch-off"));
    engine::Log::Info("info after the switch-off");
    EXPECT_FALSE(Logged("info after the switch-off"));

    // The remote switch turns ForcedLog on later: the log stays off for this run.
    StorageMgr::Storage::setBool("ForcedLog", true);
    CommFun::Log("too late");
    EXPECT_FALSE(Logged("too late"));

    // The report itself does not depend on the log.
    CommFun::OnError(10005, "x");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]["attributes"]["ErrMsg"], "Code:10005|Msg:x");
}

// ----------------------------------------------------------------------------- ids and facts

TEST_F(CommFunLog, MessageIdsCountUpWithoutGaps) {
    // The counter is static and keeps its value from earlier calls, so it is reset to get exact
    // numbers. nextSid increments first and returns the new value, which leaves sid holding the
    // last id handed out.
    CommFun::sid = 0;
    EXPECT_EQ(CommFun::nextSid(), 1);
    EXPECT_EQ(CommFun::nextSid(), 2);
    EXPECT_EQ(CommFun::sid, 2);
    EXPECT_EQ(CommFun::nextSid(), 3);
}

TEST_F(CommFunLog, PlatformFacts) {
    EXPECT_EQ(CommFun::GetPlatform(), 3);
    EXPECT_FALSE(CommFun::IsIpad());
    EXPECT_FALSE(CommFun::GetVersionByModInfo("ignored").empty());
}

TEST_F(CommFunLog, LanguageFromTheSystemLocale) {
    struct Case {
        const char* lang;
        std::optional<std::string> expected;
    };
    // Only the language part counts: zh_CN and zh_TW both give zh. A language other than Chinese
    // or English gives no value at all; it does not fall back to en.
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh"},         {"zh_TW.UTF-8", "zh"},   {"en_US.UTF-8", "en"},
        {"fr_FR.UTF-8", std::nullopt}, {"de_DE", std::nullopt},
    };
    // These three variables take precedence over LANG in the usual locale lookup, so they are
    // unset; otherwise the settings of the machine running the test could decide the result.
    engine_test::ScopedEnv noLanguage("LANGUAGE", std::nullopt);
    engine_test::ScopedEnv noAll("LC_ALL", std::nullopt);
    engine_test::ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        engine_test::ScopedEnv lang("LANG", std::string(c.lang));
        EXPECT_EQ(CommFun::GetLanguage(), c.expected);
    }
}

// ----------------------------------------------------------------------------- secrets

TEST_F(CommFunLog, SettingsProblemsNameTheFieldNotItsValue) {
    // A copy is spoiled so that settings_ keeps the good AppId for the comparison at the end.
    // LanguageKey gets text where a number is expected, which makes that one field fail.
    nlohmann::ordered_json bad = settings_;
    bad["LanguageKey"] = "the-secret-text-47";
    vantrel::VaAppConfig::Load(bad);
    EXPECT_TRUE(Logged("LanguageKey"));
    EXPECT_FALSE(Logged("the-secret-text-47"));
    // The broken field keeps its default, the others load.
    EXPECT_EQ(vantrel::VaAppConfig::Ins().LanguageKey, 0);
    EXPECT_EQ(vantrel::VaAppConfig::Ins().AppId, settings_["AppId"].get<std::string>());
}

TEST_F(CommFunLog, DescrambleFailureLogsWithoutKeyOrText) {
    // Decoding XORs with the key again, so XORing the wanted bytes here makes them come out as
    // intended. With a key of 5, 0xFF is stored as 0xFA, and 0xFA XOR 5 is 0xFF again.
    const int key = vantrel::VaAppConfig::Ins().LanguageKey;
    // 0xFF 0xFE after the XOR is never UTF-8.
    const std::string raw = {static_cast<char>(0xFF ^ key), static_cast<char>(0xFE ^ key)};
    // Start-up lines are dropped first, since both the count of one and the search for the key's
    // digits must cover this call alone.
    ClearLog();
    EXPECT_EQ(CommFun::DecodeStr(engine::Base64Encode(raw), key), "");
    ASSERT_EQ(CountLogged("DecodeStr"), 1);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find(std::to_string(key)), std::string::npos) << line;
    }
}

}  // namespace
