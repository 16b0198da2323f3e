// The configuration fetcher against the local fake API server: start-up offline and online,
// the cache across a restart, the signature check, replies that fail in each way, the
// request budget of a run and the switch to review mode.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/crypto/Crypto.h"
#include "framework/Storage.h"
#include "sdk/core/AcquireConfig.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Constants.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/LoadMgr.h"
#include "tests/sdk/core/ApiFixture.h"

namespace {

using vantrel::AcquireConfig;
using vantrel::ConfigData;
using Json = nlohmann::ordered_json;
using StorageMgr::Storage;

// Runs an AcquireConfig against the fake server. The SDK's update hook adds one to updates_ when a
// fetch ends, in success or failure, and the helpers pump frames until that count rises. Logs,
// events and request counts add up over a whole test, so tests that loop over cases compare them
// with a value taken before the case.
class AcquireConfigTest : public sdk_test::ApiFixture {
  protected:
    void SetUp() override {
        ApiFixture::SetUp();
        updates_ = 0;
        // Installed before a fetcher exists, so no update can be missed.
        vantrel::VantrelSDK::_setOnConfigUpdate([this] { ++updates_; });
        vantrel::VantrelSDK::StartTimeStamp = vantrel::DataTimeHelper::getTimestamp();
        fetcher_ = std::make_unique<AcquireConfig>();
    }
    void TearDown() override {
        // The fetcher goes first, while the hook and the base fixture still stand. The hook
        // captures this fixture, so it must be cleared before the fixture ends.
        fetcher_.reset();
        vantrel::VantrelSDK::_setOnConfigUpdate(nullptr);
        ApiFixture::TearDown();
    }

    // A full configuration whose base address is the fake server.
    Json Served(Json extra = Json::object()) const {
        Json config = {{"ServerAddr", server_->BaseUrl()},
                       {"CfgVersion", "2.0.0"},
                       {"IsOpenRedBag", 1},
                       {"isScoreModel", 0},
                       {"sb", "s3cr3t-key"},
                       {"NotifyMsg", "notice one;notice two"},
                       {"TxFailTips", Json::array({"busy"})}};
        // An extra member replaces the one of the same name in its place, and a new name is
        // appended.
        for (const auto& [k, v] : extra.items()) config[k] = v;
        return config;
    }

    // Runs one fetch to its end (the SDK root's hook has run once more).
    bool Fetch() {
        // Taken before the request is sent, so an update that arrives at once is counted too.
        const int before = updates_;
        fetcher_->exe();
        return PumpUntil([&] { return updates_ > before; });
    }
    bool Start() {
        fetcher_->execLocal();
        // Taken after the local layers are loaded, so only an update from init's own fetch ends
        // the wait.
        const int before = updates_;
        fetcher_->init();
        return PumpUntil([&] { return updates_ > before; });
    }

    // Returns the texts of the reported errors with this code, oldest first. An ErrMsg of
    // "Code:10001|Msg:busy" gives "busy" for 10001.
    std::vector<std::string> Errors(int code) const {
        const std::string prefix = "Code:" + std::to_string(code) + "|Msg:";
        std::vector<std::string> messages;
        for (const auto& e : Events()) {
            if (e.value("event", "") != "pb_comm_err") continue;
            const std::string msg = e["attributes"].value("ErrMsg", "");
            // rfind with position 0 is a starts-with test. The "|Msg:" in the prefix keeps a
            // shorter code such as 1000 from matching 10001.
            if (msg.rfind(prefix, 0) == 0) messages.push_back(msg.substr(prefix.size()));
        }
        return messages;
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events())
            if (e.value("event", "") == name) ++n;
        return n;
    }
    // Refers to the current fetcher's data, so a reference kept from here must not be used after
    // fetcher_ is reset or replaced.
    ConfigData& Config() { return *fetcher_->Config(); }
    // A dead base address: the fake server stops serving.
    void GoOffline() { server_->Stop(); }

    int updates_ = 0;
    std::unique_ptr<AcquireConfig> fetcher_;
};

// ---------------------------------------------------------------- start-up

TEST_F(AcquireConfigTest, FirstStartOfflineRunsOnThePackagedDefault) {
    GoOffline();
    // Kept to show that a default with an empty ServerAddr leaves the base address as it was.
    const std::string host = vantrel::Constants::MainHost();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Logged("填充本地配置!"));
    ASSERT_NE(Config().local(), nullptr);
    EXPECT_EQ(Config().lastTimeCache(), nullptr);
    EXPECT_EQ(Config().remote(), nullptr);
    EXPECT_FALSE(Config().IsLoadedNetConf());
    // Our packaged default starts in points mode and names no server of its own.
    EXPECT_TRUE(Config().isScoreModel());
    EXPECT_EQ(Config().ServerAddr(), "");
    EXPECT_EQ(vantrel::Constants::MainHost(), host);

    // The budget is spent in one fetch: the first request and three retries, hence four start
    // events.
    EXPECT_EQ(fetcher_->tryCounter(), AcquireConfig::kRequestBudget);
    EXPECT_EQ(CountLogged("重试请求配置!"), 3);
    const auto failures = Errors(AcquireConfig::kLoadError);
    // The four failed attempts make a single report, a single end event and a single update, all
    // at the end of the fetch.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("加载配置错误 : 通信错误。", 0), 0u) << failures[0];
    EXPECT_EQ(updates_, 1);
    // A failed fetch must not write a cache record, or the next start would take it for an earlier
    // answer.
    EXPECT_FALSE(Storage::getObject(AcquireConfig::CONFIG_CACEH));
    EXPECT_EQ(CountEvents("pb_dl_qd_getcfg_start"), 4);
    EXPECT_EQ(CountEvents("pb_net_cfg_end"), 1);
}

TEST_F(AcquireConfigTest, PackagedDefaultIsCompleteEnoughToRunOffline) {
    // Only the local layers are loaded and no request is sent, so the values below come from the
    // packaged file.
    fetcher_->execLocal();
    const ConfigData& config = Config();
    ASSERT_NE(config.local(), nullptr);
    EXPECT_GT(config.local()->size(), 100u);
    EXPECT_TRUE(Errors(AcquireConfig::kParseError).empty());
    // The secret of the second signature comes only from the server.
    EXPECT_FALSE(config.SB());
    EXPECT_EQ(config.Version(), "1.0.0");
    EXPECT_TRUE(config.TXFailTips());
    EXPECT_TRUE(config.DailyVideoClickLimit());
    EXPECT_TRUE(config.EcpmLvMap());
    EXPECT_GT(config.DailyVideoLimit(), 0);
    // Each getter returns an empty result when the key is missing or cannot be read in that form,
    // so these loops check both the presence and the format of the entry.
    for (const char* key : {"RewardRBRatio", "AutoPopTips"})
        EXPECT_TRUE(config.getStrAryByCache(key, ";")) << key;
    for (const char* key :
         {"DDHB_CDTimer", "LoginBtnOpt", "PushLimitADCT", "PropCfg", "GmAD", "TxAD"})
        EXPECT_TRUE(config.getStrAryByCache(key, ",")) << key;
    for (const char* key : {"wdb_pop_showLimit", "RedBagTakeOutFirstDayCounter", "VideoCfg",
                            "VideoRewardCfg", "tips_ad_ecpmlevel_interval"})
        EXPECT_TRUE(config.getIntAryByCache(key, ",")) << key;
    for (const char* key : {"wdb_content", "hourly_content", "guog_content", "SignAmount"})
        EXPECT_TRUE(config.getComplexConfByCache(key, true)) << key;
    for (const char* key : {"wdb_pop", "apprentice_content"})
        EXPECT_TRUE(config.getComplexConfByCache(key, false)) << key;
    EXPECT_TRUE(config.PushGames());
    // Comes after all the reads, so that a value error reported by one of them is seen here.
    EXPECT_TRUE(Errors(ConfigData::kValueError).empty());
}

TEST_F(AcquireConfigTest, OnlineAnswerIsTakenCachedAndMovesTheBaseAddress) {
    server_->ServeConfig(Served(), /*sbsh=*/0, /*servertime=*/1700000123);
    int completions = 0;
    fetcher_->onComplete = [&](ConfigData& config) {
        ++completions;
        // The callback gets the fetcher's own configuration object and not a copy.
        EXPECT_EQ(&config, fetcher_->Config());
    };
    ASSERT_TRUE(Start());

    // A good answer ends the fetch with its first request.
    ASSERT_EQ(server_->RequestCount("regist"), 1u);
    const auto request = server_->LastRequest("regist");
    EXPECT_TRUE(request.verifyOk);
    EXPECT_EQ(request.Query("appid"), vantrel::Constants::AppID());
    EXPECT_EQ(request.Query("chanel"), vantrel::VaAppConfig::Ins().Channel);
    EXPECT_EQ(request.Query("version"), "1.0.0");
    EXPECT_EQ(request.Query("dzp_act_id"), "33");
    EXPECT_EQ(request.Query("id"), vantrel::UserInfo::ins().userID());
    EXPECT_FALSE(request.Query("msg_id").empty());

    EXPECT_TRUE(Logged("签名正确,更新远端配置,更新缓存配置!"));
    EXPECT_TRUE(Config().IsLoadedNetConf());
    ASSERT_NE(Config().remote(), nullptr);
    EXPECT_EQ(*Config().remote(), Served());
    EXPECT_TRUE(Config().IsOpenRedBag());
    EXPECT_FALSE(Config().isScoreModel());
    // The remote notice is visible; only the cached copy loses it.
    EXPECT_EQ(
        Config().getStrAryByCache("NotifyMsg", ";").value_or(std::vector<std::string>{}).size(),
        2u);
    auto cached = Storage::getObject(AcquireConfig::CONFIG_CACEH);
    ASSERT_TRUE(cached);
    // The stored record still holds NotifyMsg. The notice is missing from the layer that a later
    // start reads back from it, as the restart test shows.
    EXPECT_EQ(*cached, Served());
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());
    EXPECT_EQ(vantrel::DataTimeHelper::ServerTime(), 1700000123);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates_, 1);
    EXPECT_TRUE(Errors(AcquireConfig::kLoadError).empty());
    EXPECT_TRUE(Errors(AcquireConfig::kSignError).empty());
    EXPECT_EQ(CountEvents("pb_fill_cfg_update"), 1);
    EXPECT_EQ(CountEvents("pb_fill_net_cfg"), 1);

    // The completion callback is dropped after its fetch.
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(completions, 1);
}

TEST_F(AcquireConfigTest, ReplyIsLoggedWithoutTheSigningKey) {
    server_->ServeConfig(Served());
    ASSERT_TRUE(Start());
    // Without this flag the test would pass even if the reply were never logged.
    bool sawReply = false;
    for (const std::string& line : LogLines()) {
        // Checked on each line and not only on the reply's, so the key must not turn up in another
        // message either.
        EXPECT_EQ(line.find("s3cr3t-key"), std::string::npos) << line;
        if (line.find("【拉取配置回应】") != std::string::npos) {
            sawReply = true;
            EXPECT_NE(line.find(R"("sb":"***")"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(sawReply);
    // The member is masked at the top level and inside config, while the other members and their
    // order stay as they are.
    const Json reply = {{"sb", "top"}, {"config", {{"sb", "inner"}, {"a", 1}}}};
    EXPECT_EQ(AcquireConfig::RedactedText(reply), R"({"sb":"***","config":{"sb":"***","a":1}})");
}

TEST_F(AcquireConfigTest, ForcedVersionReplacesTheGameVersionInTheRequest) {
    struct Case {
        std::string forced;
        std::string sent;
    };
    vantrel::VantrelSDK::GameVersion = "1.4.2";
    // An empty forced version counts as none, so the game version is sent.
    for (const Case& c : {Case{"", "1.4.2"}, Case{"9.9.9", "9.9.9"}}) {
        SCOPED_TRACE(c.forced);
        Storage::setString("ForcedVersion", c.forced);
        EXPECT_EQ(vantrel::AcquireConfigMakeUrl::makeParam().at("version"), c.sent);
    }
    EXPECT_NE(vantrel::AcquireConfigMakeUrl::exe().find(server_->BaseUrl() + "/regist?"),
              std::string::npos);
}

TEST_F(AcquireConfigTest, RestartOfflineRunsOnTheCachedAnswer) {
    server_->ServeConfig(Served());
    ASSERT_TRUE(Start());
    // Read while the server still runs, to compare with the address that the cache brings back.
    const std::string servedAddr = server_->BaseUrl();

    // A new run: a fresh fetcher, the store read back from its settings, no server.
    fetcher_.reset();
    Storage::_localStorages.clear();
    // Emptied so that the address checked below can only come from the cached record. It must be
    // back after execLocal, before the first request goes out.
    vantrel::Constants::set_MainHost("");
    GoOffline();
    fetcher_ = std::make_unique<AcquireConfig>();
    const int before = updates_;
    fetcher_->execLocal();
    EXPECT_TRUE(Logged("取上次缓存配置!"));
    ASSERT_NE(Config().lastTimeCache(), nullptr);
    EXPECT_FALSE(Config().lastTimeCache()->contains("NotifyMsg"));
    EXPECT_EQ(vantrel::Constants::MainHost(), servedAddr);
    fetcher_->init();
    ASSERT_TRUE(PumpUntil([&] { return updates_ > before; }));

    EXPECT_EQ(Config().remote(), nullptr);
    EXPECT_TRUE(Config().IsOpenRedBag());
    // The cached 2.0.0 wins over the packaged 1.0.0.
    EXPECT_EQ(Config().Version(), "2.0.0");
    // The notice falls through to the packaged default, which has none.
    EXPECT_FALSE(Config().getStrAryByCache("NotifyMsg", ";"));
    // The fetch itself still fails and is reported; the cache only supplies the values.
    EXPECT_EQ(Errors(AcquireConfig::kLoadError).size(), 1u);
}

TEST_F(AcquireConfigTest, BrokenCacheRecordIsReportedAndLeftOut) {
    // Cut off after the comma, so the record exists but cannot be parsed.
    Storage::setString(AcquireConfig::CONFIG_CACEH, "{\"IsOpenRedBag\": 1,");
    fetcher_->execLocal();
    EXPECT_EQ(Config().lastTimeCache(), nullptr);
    const auto errors = Errors(AcquireConfig::kParseError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("解析缓存配置错误!", 0), 0u) << errors[0];
    EXPECT_EQ(CountEvents("pb_parsecfg_err"), 1);
    // A bad cache record must not stop the packaged default from loading.
    ASSERT_NE(Config().local(), nullptr);
}

// ---------------------------------------------------------------- signature

TEST_F(AcquireConfigTest, BadOrMissingSignatureIsRefused) {
    struct Case {
        const char* name;
        // nullopt leaves the "s" member out of the body altogether.
        std::optional<std::string> sign;
    };
    // Has the form of an MD5 hex digest, so it is refused for its value and not for its shape.
    for (const Case& c : {Case{"differs", std::string("0123456789abcdef0123456789abcdef")},
                          Case{"missing", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // With result 0 and a proper config object, the signature is the one thing left to refuse.
        Json body = {{"result", 0}, {"sbsh", 0}, {"servertime", 1700000000}, {"config", Served()}};
        if (c.sign) body["s"] = *c.sign;
        server_->AnswerJson("regist", body);
        const std::size_t requests = server_->RequestCount("regist");
        const std::size_t refusals = Errors(AcquireConfig::kSignError).size();
        // Both cases share one fetcher, so the local layer is loaded only the first time.
        if (!Config().local()) fetcher_->execLocal();
        ASSERT_TRUE(Fetch());
        // A refused answer is still an answer: no retry.
        EXPECT_EQ(server_->RequestCount("regist"), requests + 1);
        const auto errors = Errors(AcquireConfig::kSignError);
        ASSERT_EQ(errors.size(), refusals + 1);
        EXPECT_EQ(errors.back(), "签名有问题");
        EXPECT_EQ(Config().remote(), nullptr);
        EXPECT_FALSE(Config().IsOpenRedBag());  // the packaged default keeps answering
        EXPECT_FALSE(Storage::getObject(AcquireConfig::CONFIG_CACEH));
    }
}

TEST_F(AcquireConfigTest, SignatureCoversTheScalarMembersOnly) {
    const std::string addr = server_->BaseUrl();
    // The signed text joins the values with "-" in ordinal order of their keys. Upper case sorts
    // before lower case, so ServerAddr comes first, then a and b, and the array c is left out. The
    // result is the address followed by "-1-True", and the salt is appended before hashing.
    const Json config = {{"ServerAddr", addr}, {"a", 1}, {"b", true}, {"c", {1, 2}}};
    const std::string salt = vantrel::VaAppConfig::Ins().SignSalt;
    struct Case {
        const char* name;
        std::string signedText;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"ordinal order, boolean as True, array left out", addr + "-1-True", true},
        {"array included", addr + "-1-True-[1,2]", false},
        {"boolean in lower case", addr + "-1-true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fetcher has no remote layer, so an answer taken in an earlier case cannot pass for
        // this one.
        fetcher_ = std::make_unique<AcquireConfig>();
        server_->AnswerJson(
            "regist",
            Json{{"result", 0}, {"s", engine::Md5Hex(c.signedText + salt)}, {"config", config}});
        ASSERT_TRUE(Fetch());
        EXPECT_EQ(Config().remote() != nullptr, c.taken);
    }
}

TEST_F(AcquireConfigTest, SignedAnswerWithoutServerAddrOnlyUpdatesTheVersions) {
    fetcher_->execLocal();
    // ServeConfig signs this answer, so it passes the signature check and the missing ServerAddr
    // alone decides what happens to it.
    server_->ServeConfig(Json{{"CfgVersion", "3.1.0"},
                              {"iosHeadVersion", ""},
                              {"andHeadVerion", "2.5.0"},
                              {"IsOpenRedBag", 1}});
    ASSERT_TRUE(Fetch());
    EXPECT_TRUE(Logged("更新版本信息!"));
    EXPECT_EQ(Config().remote(), nullptr);
    ASSERT_NE(Config().manually(), nullptr);
    // Only version members that are not empty are copied: the empty iosHeadVersion is left out,
    // and so is IsOpenRedBag, which is no version.
    EXPECT_EQ(*Config().manually(), (Json{{"CfgVersion", "3.1.0"}, {"andHeadVerion", "2.5.0"}}));
    // The manual layer wins over the packaged 1.0.0.
    EXPECT_EQ(Config().Version(), "3.1.0");
    EXPECT_FALSE(Config().IsOpenRedBag());
    EXPECT_FALSE(Storage::getObject(AcquireConfig::CONFIG_CACEH));
    EXPECT_TRUE(Errors(AcquireConfig::kSignError).empty());
}

// ---------------------------------------------------------------- failing replies

TEST_F(AcquireConfigTest, FailingRepliesAreRetriedThenReported) {
    struct Case {
        const char* name;
        std::function<void(testing_support::FakeApiServer&)> answer;
        int transportErrors;    // 10006
        int unreadable;         // 10002
        std::string loadError;  // start of the one 10001 text; empty: none
    };
    // Each row fails at another stage. A body that is not JSON gives a transport error for each of
    // the four attempts and then one load error. An HTTP error or a result other than 0 gives the
    // load error alone. A reply with a member of the wrong type gives a parse error for each
    // attempt and no load error.
    const std::vector<Case> cases = {
        {"not JSON", [](auto& s) { s.AnswerText("regist", "<html>oops</html>"); }, 4, 0,
         "加载配置错误 : 通信错误。http error ! msg:<html>oops</html>"},
        {"HTTP error", [](auto& s) { s.AnswerHttpError("regist", 500); }, 0, 0,
         "加载配置错误 : 通信错误。"},
        {"result not 0", [](auto& s) { s.AnswerResult("regist", 7); }, 0, 0,
         "加载配置错误 : 请求出错。"},
        {"config not an object",
         [](auto& s) {
             s.AnswerJson("regist", Json{{"result", 0}, {"s", "x"}, {"config", "text"}});
         },
         0, 4, ""},
        {"result not a number",
         [](auto& s) {
             s.AnswerJson("regist", Json{{"result", "zero"}});
         },
         0, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request budget belongs to the fetcher, so each case needs a new one to get its four
        // requests.
        fetcher_ = std::make_unique<AcquireConfig>();
        fetcher_->execLocal();
        c.answer(*server_);
        const std::size_t requests = server_->RequestCount("regist");
        const std::size_t transport = Errors(10006).size();
        const std::size_t unreadable = Errors(AcquireConfig::kParseError).size();
        const std::size_t load = Errors(AcquireConfig::kLoadError).size();
        const int before = updates_;
        ASSERT_TRUE(Fetch());
        // Gives a stray retry or a second update the chance to show before the counts are read.
        Settle();
        EXPECT_EQ(updates_, before + 1);
        EXPECT_EQ(server_->RequestCount("regist"), requests + 4);
        EXPECT_EQ(Errors(10006).size() - transport, static_cast<std::size_t>(c.transportErrors));
        const auto parseErrors = Errors(AcquireConfig::kParseError);
        EXPECT_EQ(parseErrors.size() - unreadable, static_cast<std::size_t>(c.unreadable));
        if (c.unreadable > 0) {
            EXPECT_EQ(parseErrors.back().rfind("解析远程配置错误!", 0), 0u);
        }
        const auto loadErrors = Errors(AcquireConfig::kLoadError);
        if (c.loadError.empty()) {
            // No load error is added when the attempts ended in parse errors, so the same failure
            // is not reported under two codes.
            EXPECT_EQ(loadErrors.size(), load);
        } else {
            ASSERT_EQ(loadErrors.size(), load + 1);
            EXPECT_EQ(loadErrors.back().rfind(c.loadError, 0), 0u) << loadErrors.back();
        }
        EXPECT_EQ(Config().remote(), nullptr);
        ASSERT_NE(Config().local(), nullptr);
    }
}

TEST_F(AcquireConfigTest, RequestBudgetOfFourIsSharedByEveryFetchOfTheRun) {
    // Start-up succeeds at once; later re-fetches fail and share what is left.
    server_->ServeConfig(Served());
    // A successful request uses up one of the four as well.
    ASSERT_TRUE(Start());
    EXPECT_EQ(server_->RequestCount("regist"), 1u);

    server_->AnswerHttpError("regist", 503);
    ASSERT_TRUE(Fetch());
    // 1 from the start and 3 from this fetch: the first try and two retries, where a fresh budget
    // would have allowed three.
    EXPECT_EQ(server_->RequestCount("regist"), 4u);
    EXPECT_EQ(Errors(AcquireConfig::kLoadError).size(), 1u);
    // The earlier answer keeps answering.
    EXPECT_TRUE(Config().IsOpenRedBag());

    // Budget spent: each later fetch sends one request and is not retried.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Fetch());
        Settle();
    }
    // 4 + 2 = 6: the budget limits retries but never blocks the first request of a fetch. Each of
    // the three failed fetches reports its own load error.
    EXPECT_EQ(server_->RequestCount("regist"), 6u);
    EXPECT_EQ(Errors(AcquireConfig::kLoadError).size(), 3u);
    // The counter keeps rising past the budget and is not held at 4.
    EXPECT_EQ(fetcher_->tryCounter(), 6);

    // A later good answer is still taken.
    server_->ServeConfig(Served({{"CfgVersion", "4.0.0"}}));
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(Config().Version(), "4.0.0");
}

TEST_F(AcquireConfigTest, RequestInFlightIsNotDoubledAndLateAnswerStillLands) {
    fetcher_->execLocal();
    const Json config = Served();
    // The answer is held back for 0.4 s, which leaves time to look at the state while the request
    // is open.
    server_->AnswerLate(
        "regist", 0.4, Json{{"result", 0}, {"s", server_->SignConfig(config)}, {"config", config}});
    fetcher_->init();
    Step();
    ASSERT_TRUE(fetcher_->isRequesting());
    // Until the answer comes (the start-up time-out has let the game go on), the packaged
    // default answers.
    EXPECT_TRUE(Config().isScoreModel());
    // A second call during an open request only logs its notice. It sends nothing and must not run
    // the update hook by itself.
    fetcher_->exe();
    EXPECT_TRUE(Logged("【配置拉取中,请稍后.....】"));
    ASSERT_TRUE(PumpUntil([&] { return updates_ == 1; }));
    // Lets a wrongly doubled request or update appear before both are checked to be exactly one.
    Settle();
    EXPECT_EQ(server_->RequestCount("regist"), 1u);
    EXPECT_EQ(updates_, 1);
    EXPECT_TRUE(Config().IsOpenRedBag());
    EXPECT_TRUE(Storage::getObject(AcquireConfig::CONFIG_CACEH));
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());
}

TEST_F(AcquireConfigTest, ReplyAfterTheFetcherIsGoneIsDropped) {
    server_->AnswerLate("regist", 0.2);
    fetcher_->init();
    Step();
    // Destroyed with its request still open. The SDK's pointer to the configuration must go with
    // it, or it would dangle.
    fetcher_.reset();
    EXPECT_EQ(vantrel::VantrelSDK::Config(), nullptr);
    Settle();
    // Real time has to pass here, because the server holds the reply back for 0.2 s. After 0.3 s
    // it has been sent, and the Settle that follows would deliver it to anything still listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Settle();
    EXPECT_EQ(updates_, 0);
}

// ---------------------------------------------------------------- review mode

TEST_F(AcquireConfigTest, ReviewModeFollowsSbshAndIsDroppedByTheNextAnswer) {
    // Set up before the first answer, so that its name can be checked in both modes.
    vantrel::LoadMgr::ins().init();
    server_->ServeConfig(Served(), /*sbsh=*/1);
    ASSERT_TRUE(Start());
    EXPECT_EQ(fetcher_->sbsh(), 1);
    EXPECT_TRUE(Config().isScoreModel());
    // The answer serves IsOpenRedBag as 1, and the manual layer overrides it with 0.
    EXPECT_FALSE(Config().IsOpenRedBag());
    ASSERT_NE(Config().manually(), nullptr);
    // Exactly these two values are forced, and the rest still comes from the answer.
    EXPECT_EQ(*Config().manually(), (Json{{"IsOpenRedBag", 0}, {"isScoreModel", 1}}));
    EXPECT_EQ(vantrel::LoadMgr::GetABName(), "jf");

    server_->ServeConfig(Served(), /*sbsh=*/0);
    ASSERT_TRUE(Fetch());
    EXPECT_FALSE(Config().isScoreModel());
    // The overrides are removed as a whole. If they stayed, they would keep hiding the values of
    // the new answer.
    EXPECT_EQ(Config().manually(), nullptr);
    EXPECT_EQ(vantrel::LoadMgr::GetABName(), "wz");
}

TEST_F(AcquireConfigTest, StoreReviewWindowAppliesOnlyWithoutATakenAnswer) {
    struct Case {
        const char* name;
        std::string channel;
        int safeTime;
        // False means that a reply arrives but is refused for its signature, so nothing is taken
        // from it.
        bool answerTaken;
        bool review;
    };
    // Only the first row meets all the conditions. Each of the others breaks one of them: an
    // answer is taken, the window is over, or the channel is another one.
    const std::vector<Case> cases = {
        {"in the window, no answer", "AppStore", 99991231, false, true},
        {"in the window, answer decides by sbsh", "AppStore", 99991231, true, false},
        {"window over", "AppStore", 20000101, false, false},
        {"other channel", "desktop", 99991231, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed before the fetcher is made, so that its construction already sees the new
        // settings.
        UseSettings({{"Channel", c.channel}, {"CurrentSafeTime", c.safeTime}});
        fetcher_ = std::make_unique<AcquireConfig>();
        // Cash mode in the cached layer, so only the switch can turn review mode on.
        fetcher_->Config()->SetLastCache(Json{{"IsOpenRedBag", 1}});
        if (c.answerTaken) {
            server_->ServeConfig(Served(), /*sbsh=*/0);
        } else {
            server_->AnswerJson("regist", Json{{"result", 0}, {"s", "bad"}, {"config", Served()}});
        }
        // Fetch is used and not Start, so the packaged default is never loaded. It starts in
        // points mode and would make isScoreModel true in each row.
        ASSERT_TRUE(Fetch());
        EXPECT_EQ(Config().isScoreModel(), c.review);
    }
}

TEST_F(AcquireConfigTest, DevelopBuildsAskTheTestServerAndPinItsAddress) {
    UseSettings({{"IsDevelop", true}, {"MainHostTest", server_->BaseUrl()}});
    // Set to another address, so that the match with the server's address after execLocal can only
    // come from the develop setting.
    vantrel::Constants::set_MainHost("http://127.0.0.1:1");
    fetcher_ = std::make_unique<AcquireConfig>();
    fetcher_->execLocal();
    EXPECT_EQ(Config().ServerAddr(), server_->BaseUrl());
    EXPECT_EQ(vantrel::Constants::MainHost(), server_->BaseUrl());

    server_->ServeConfig(Served({{"ServerAddr", "http://api.elsewhere.example"}}));
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(server_->RequestCount("regist"), 1u);
    ASSERT_NE(Config().remote(), nullptr);
    // ServerAddr() stays on the test server although the taken answer names another one, while
    // MainHost follows the answer.
    EXPECT_EQ(Config().ServerAddr(), server_->BaseUrl());
    EXPECT_EQ(vantrel::Constants::MainHost(), "http://api.elsewhere.example");
}

// ---------------------------------------------------------------- packaged file

class PackagedDefaultFileTest : public AcquireConfigTest {
  protected:
    // Builds an assets folder under the test's data directory and points the engine at it. An
    // empty text stands for a missing file: the folder is created without the configuration in it.
    void UseAssets(const std::string& configText) {
        const std::string root = data_.path() + "/assets";
        if (!configText.empty()) {
            data_.Put("assets/resources/Vantrel/Config/AndroidConfig.json", configText);
        } else {
            // A failed ASSERT leaves only this helper, and the calling test goes on.
            ASSERT_TRUE(engine::Files::CreateFolder(root + "/resources"));
        }
        engine::Paths::SetAssetsDir(root);
    }
    void TearDown() override {
        // The assets folder is a global setting, so it is reset here to keep it from reaching the
        // tests that follow.
        engine::Paths::SetAssetsDir("");
        AcquireConfigTest::TearDown();
    }
};

TEST_F(PackagedDefaultFileTest, BrokenPackagedDefaultIsReportedAndLeavesTheLayerEmpty) {
    struct Case {
        const char* name;
        std::string file;  // "": no file at all
        // error and filled are separate because there are three outcomes: a report and no layer, a
        // filled layer, or neither. Empty data and a missing data member give neither.
        bool error;
        bool filled;
    };
    // The packaged file wraps its configuration: the data member holds the JSON text in Base64.
    // The rows break the file, the encoding and the payload in turn.
    const std::string good = engine::Base64Encode(R"({"IsOpenRedBag":1})");
    const std::vector<Case> cases = {
        {"missing", "", true, false},
        {"not JSON", "{data:", true, false},
        {"data not Base64", R"({"data":"%%%"})", true, false},
        {"payload not an object", R"({"data":")" + engine::Base64Encode("[1,2]") + R"("})", true,
         false},
        {"empty data", R"({"data":""})", false, false},
        {"no data member", R"({"other":1})", false, false},
        {"good", R"({"data":")" + good + R"("})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseAssets(c.file);
        // A new fetcher starts without a local layer, so a filled one can only come from this
        // row's file.
        fetcher_ = std::make_unique<AcquireConfig>();
        const std::size_t before = Errors(AcquireConfig::kParseError).size();
        fetcher_->execLocal();
        const auto errors = Errors(AcquireConfig::kParseError);
        EXPECT_EQ(errors.size() - before, c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(errors.back().rfind("解析本地配置错误!", 0), 0u) << errors.back();
        }
        EXPECT_EQ(Config().local() != nullptr, c.filled);
        // Removed so that the next row sees only the file it writes itself.
        engine::Files::DeleteTree(data_.path() + "/assets");
    }
}

}  // namespace
