#pragma once
// The cash-event panels on the packaged bundle with scripted neighbours: withdrawal, reservation
// and draw clients that record their requests and answer on a later frame, a rewarded video
// that finishes or is closed early, a red-envelope balance and target, and a stand-in reward
// envelope that records the amount it was given.
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/TaskQueue.h"
#include "engine/core/Templates.h"
#include "engine/device/Device.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/WithdrawModules.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/rewards/EventPanels.h"
#include "sdk/rewards/RewardPopups.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/sdk/rewards/TemplateScope.h"

namespace events_test {

using Json = nlohmann::ordered_json;

// What the scripted clients saw and will answer.
struct Wire {
    // One shape serves both lists. The token stays empty for a reservation, which has none yet
    // when it is asked for.
    struct Tx {
        std::string actId, rewardId, token;
        int amount = 0;
    };
    // Filled before the answer is chosen, so a refused request is counted here too.
    std::vector<Tx> reserves, withdrawals;
    std::vector<int> draws;  // kinds
    // Answers handed out in order; an empty queue answers success (a reservation with the
    // token "tk-<n>").
    std::deque<vantrel::TXResp> reserveAnswers, txAnswers;
    // Unlike the two queues above, an empty one answers with FailedDraw, so a test has to queue
    // each draw that should succeed.
    std::deque<vantrel::LotteryData> drawAnswers;
};

inline vantrel::LotteryData Draw(Json data) {
    vantrel::LotteryData d;
    d.data = std::move(data);
    return d;
}
inline vantrel::LotteryData FailedDraw() {
    vantrel::LotteryData d;
    d.err = "refused";
    return d;
}
// Fits reserveAnswers as well as txAnswers, as both hold a TXResp. Queued in the first it stops
// the flow before a token exists, in the second after one was handed out.
inline vantrel::TXResp Refused(std::string why = "refused") {
    vantrel::TXResp r;
    r.err = std::move(why);
    return r;
}

class FakeReserve : public vantrel::TxModuleReserve {
  public:
    explicit FakeReserve(Wire& w) : w_(w) {}
    void exe(std::string_view actId, std::string_view rewardId, int amount,
             vantrel::TXRespCallback cb) override {
        // The views are copied into strings because the record outlives the call.
        w_.reserves.push_back({std::string(actId), std::string(rewardId), "", amount});
        vantrel::TXResp answer;
        if (!w_.reserveAnswers.empty()) {
            answer = w_.reserveAnswers.front();
            w_.reserveAnswers.pop_front();
        } else {
            // The size is read after the push above and counts refused requests as well: if the
            // first reservation was refused, the second gets "tk-2".
            answer.token = "tk-" + std::to_string(w_.reserves.size());
        }
        // The lambda holds copies, since it runs after exe has returned and its locals are gone.
        // The caller therefore finishes its own code before the callback starts, which an
        // immediate call would reverse.
        engine::TaskQueue::Main().Post([cb, answer] { cb(answer); });
    }

  private:
    Wire& w_;
};

class FakeTx : public vantrel::TxModule {
  public:
    explicit FakeTx(Wire& w) : w_(w) {}
    void exe(std::string_view actId, std::string_view rewardId, int amount, std::string_view token,
             vantrel::TXRespCallback cb) override {
        w_.withdrawals.push_back(
            {std::string(actId), std::string(rewardId), std::string(token), amount});
        // Left untouched, with no error set, this is the success answer.
        vantrel::TXResp answer;
        if (!w_.txAnswers.empty()) {
            answer = w_.txAnswers.front();
            w_.txAnswers.pop_front();
        }
        engine::TaskQueue::Main().Post([cb, answer] { cb(answer); });
    }

  private:
    Wire& w_;
};

class FakeDraws : public vantrel::Lottery {
  public:
    explicit FakeDraws(Wire& w) : w_(w) {}
    void exe(int kind, vantrel::LotteryCallback cb) override {
        w_.draws.push_back(kind);
        // Starts as a failure and is replaced only when a draw was scripted.
        vantrel::LotteryData answer = FailedDraw();
        if (!w_.drawAnswers.empty()) {
            answer = w_.drawAnswers.front();
            w_.drawAnswers.pop_front();
        }
        engine::TaskQueue::Main().Post([cb, answer] { cb(answer); });
    }

  private:
    Wire& w_;
};

// The reward envelope of another library, as far as these panels use it.
class EnvelopeStandIn : public vantrel::Panel {
  public:
    // Static, so a test can still read them when the panel is gone. They would also carry over to
    // the next test, which is why SetUp clears them.
    static inline std::vector<int> amounts;
    static inline std::vector<bool> autoPops;
    // Credits as the real one does: once the close is asked for, before it hides.
    void hide(bool isFromClick) override {
        // The exchange sets credit_ to 0 before the service is entered, so closing twice pays
        // once: after setAmount(300, true) the first hide adds 300 and the second skips the call.
        if (credit_ && vantrel::VantrelSDK::services().redBagAddBalance)
            vantrel::VantrelSDK::services().redBagAddBalance(std::exchange(credit_, 0));
        Panel::hide(isFromClick);
    }
    using Panel::hide;
    // The amount is recorded even when nothing is to be credited. A second call replaces the
    // pending credit and does not add to it.
    void setAmount(int amount, bool addOnClose) override {
        amounts.push_back(amount);
        credit_ = addOnClose ? amount : 0;
    }
    void set_IsAutoPop(bool v) override { autoPops.push_back(v); }
    void onShow() override {}
    void onHide() override {}
    void onInit() override {}
    bool ShowAnimation(Callback) override { return false; }

  private:
    // What the next hide still has to pay; 0 when nothing is owed or it was already paid.
    int credit_ = 0;
};

// Changes static SDK state that outlives a test, so SetUp and TearDown have to mirror each other:
// a module, service or gate installed in one needs its removal in the other. A derived SetUp calls
// this one first and then adjusts the configuration and the clock.
class EventsFixture : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        // Copied into a string before setenv, which may invalidate the pointer. An unset variable
        // leaves savedTz_ empty, so TearDown can tell it from one set to an empty text.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        // At() computes in UTC, so the hours written in the tests match the local hours only in
        // this zone.
        setenv("TZ", "UTC", 1);
        PackagedPanelFixture::SetUp();
        // Entered before the registrations below and left after the base TearDown. Keep further
        // registrations between the two.
        templates_.Enter();
        vantrel::RegisterEventPanels();
        vantrel::PanelTemplates::Register(
            "RewardRedBagPanel", [](engine::Transform* parent, vantrel::PanelTheme theme) {
                vantrel::PanelFrame f = vantrel::PanelTemplates::Frame(parent, "RewardRedBagPanel",
                                                                       theme, {400, 400}, "");
                f.root->AddComponent<EnvelopeStandIn>();
                return f.root;
            });
        EnvelopeStandIn::amounts.clear();
        EnvelopeStandIn::autoPops.clear();
        vantrel::VantrelSDK::IsInit = true;
        auto& m = vantrel::VantrelSDK::withdrawModules();
        m.tx = std::make_unique<FakeTx>(wire_);
        m.txReserve = std::make_unique<FakeReserve>(wire_);
        m.lottery = std::make_unique<FakeDraws>(wire_);
        // Both guards let the flow through at once: the first simply runs its continuation, the
        // second answers true and ignores its number.
        vantrel::VantrelSDK::_setWithdrawGuards(
            {[](std::function<void()> then) { then(); },
             [](std::function<void(bool)> then, int) { then(true); }});
        vantrel::CommFun::GateServices gates;
        gates.withTX = [](std::string_view a, std::string_view r, std::string_view amount,
                          std::string_view t, std::function<void(const vantrel::TXResp&)> h) {
            vantrel::VantrelSDK::WithTX(a, r, amount, t, std::move(h));
        };
        vantrel::CommFun::SetGateServices(gates);
        // A static flag, cleared here and in TearDown so that a test which stopped halfway cannot
        // pass its value on.
        vantrel::CommFun::isTxing = false;
        InstallServices();
        config_ = Json{{"IsOpenRedBag", 1}};
        ApplyConfig();
        // Last, because it ends in a Reload, which should find the templates, services and
        // configuration in place.
        UseBundleWithEnvelope();
    }

    // The normal bundle with this library's panels, the stock dialogs and the stand-in
    // envelope, over the packaged resources.
    void UseBundleWithEnvelope() {
        const std::string own = data_.path() + "/bundle";
        std::filesystem::create_directories(own);
        // Creating a link that already exists would throw, so a second call on the same directory
        // skips it.
        if (!std::filesystem::exists(own + "/resources"))
            std::filesystem::create_directory_symlink(std::string(KOVA_ASSETS_DIR) + "/resources",
                                                      own + "/resources");
        // Both bundles are written, so a test can change mode by configuration alone. The entry
        // name stays the same and only the template differs: PromptPanel.json names "PromptPanel"
        // in "wz" and "PromptPanelScore" in "jf".
        for (const std::string bundle : {"wz", "jf"}) {
            const std::string suffix = bundle == "jf" ? "Score" : "";
            engine::AssetBundleBuilder builder(bundle);
            for (const char* panel : kPanels)
                builder.Add(std::string(panel) + ".json",
                            std::string(R"({"template":")") + panel + suffix + R"("})");
            std::string error;
            // A failure returns from this function only, leaving the assets directory unchanged
            // and skipping the Reload.
            ASSERT_TRUE(
                builder.WriteFile(data_.Put("bundle/streaming/AB/Android/" + bundle, ""), &error))
                << error;
        }
        engine::Paths::SetAssetsDir(own);
        Reload();
    }
    // The entries written into both bundles; a panel that a new test loads from them has to be
    // added here.
    static constexpr const char* kPanels[] = {
        "PromptPanel",      "WxTipPanel",         "RoulettePanel",        "RewardRedBagPanel",
        "SurpriseBoxPanel", "CQGPanel",           "HourlyKillEnterPanel", "HourlyKillPanel",
        "GuogKillPanel",    "GuogKillEnterPanel", "GuogKillTxPanel",      "SignInPanel"};
    void TearDown() override {
        auto& m = vantrel::VantrelSDK::withdrawModules();
        // The fakes hold references to wire_, so they have to go before this fixture does.
        m.tx.reset();
        m.txReserve.reset();
        m.lottery.reset();
        vantrel::VantrelSDK::_setWithdrawGuards({});
        vantrel::CommFun::SetGateServices({});
        // The installed lambdas capture this fixture; an empty set keeps later code from calling
        // into a destroyed object.
        vantrel::VantrelSDK::SetServices({});
        vantrel::VantrelSDK::IsInit = false;
        vantrel::CommFun::isTxing = false;
        PackagedPanelFixture::TearDown();
        templates_.Leave();
        // The real envelope's template again for the tests that follow.
        vantrel::RewardPopups::RegisterTemplates();
        engine::Device::SetClockOverride(std::nullopt);
        engine::Device::SetMonotonicOverride(std::nullopt);
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

    // The device clock pinned at unix seconds `utc` (UTC zone), the monotonic clock with it.
    void SetClock(std::int64_t utc) {
        // Time stands still until the next call, however many frames are stepped. To let a second
        // pass, a test sets the clock again and then steps, so that the panels notice.
        engine::Device::SetClockOverride(utc * 1000);
        engine::Device::SetMonotonicOverride(utc * 1000);
    }
    // Unix seconds of a UTC date and time.
    static std::int64_t At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
        // Whole days since 1970-01-01, to which the time of day is added: At(1970, 1, 2, 1) is
        // 86400 + 3600 = 90000.
        const auto days =
            std::chrono::sys_days{std::chrono::year{year} / month / day}.time_since_epoch().count();
        return static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second;
    }

    void InstallServices() {
        vantrel::VantrelSDK::Services s;
        s.showRewardVideo = [this](int, int from, std::function<void(bool)> cb) {
            videos_.push_back(from);
            // Read when the video starts, so changing videoWatched_ after the click affects only
            // the next video.
            const bool watched = videoWatched_;
            engine::TaskQueue::Main().Post([cb, watched] { cb(watched); });
        };
        s.redBagBalance = [this] { return balance_; };
        s.redBagTargetAmount = [this] { return target_; };
        s.redBagAddBalance = [this](int amount) {
            balance_ += amount;
            // Returns the amount added, not the new balance.
            return amount;
        };
        // Replaces the whole set. A test that wants one service changed copies the current set,
        // edits it and sets it again.
        vantrel::VantrelSDK::SetServices(s);
    }

    // The configuration of the test: the members given, on top of cash mode on.
    void Configure(const Json& changes) {
        // Replaces whole values by key and keeps the others: setting HourlyBaseCount in a test
        // leaves the hourly_content of its SetUp in force.
        for (const auto& [k, v] : changes.items()) config_[k] = v;
        ApplyConfig();
    }
    void ApplyConfig() { UseConfig(config_); }

    // Reports of that id so far, each as its fields.
    std::vector<nlohmann::json> Reports(const std::string& id) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : Events()) {
            // The type check has to come first, as value() throws on JSON that is not an object.
            if (!e.is_object() || e.value("event", "") != id) continue;
            out.push_back(e.value("attributes", nlohmann::json::object()));
        }
        return out;
    }
    // "Rst" of each report of that id, as numbers.
    std::vector<int> Rsts(const std::string& id) const {
        // Reports without "Rst" are left out, so this can be shorter than Reports(id). The field
        // is text in the report, and std::stoi throws if it is not a number.
        std::vector<int> out;
        for (const auto& p : Reports(id))
            if (p.contains("Rst")) out.push_back(std::stoi(p["Rst"].get<std::string>()));
        return out;
    }
    void Settle(float seconds = 0.6f) { StepSeconds(seconds); }

    Wire wire_;
    std::vector<int> videos_;
    bool videoWatched_ = true;
    // The services read both at each call, so a test may change them while a panel is open.
    int balance_ = 0;
    int target_ = 10000;
    Json config_;
    std::optional<std::string> savedTz_;
    rewards_test::TemplateScope templates_;
};

}  // namespace events_test
