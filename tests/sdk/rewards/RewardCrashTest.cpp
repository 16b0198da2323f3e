// A process killed (SIGKILL) while the reward envelope is on screen: after the player decided
// (the envelopes flying) the credit is on disk once after a restart; before the decision nothing
// was credited. The envelope runs in a forked child on its own settings file.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "engine/store/Settings.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/SDKManager.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/rewards/CloseRedBagCompt.h"
#include "sdk/rewards/RewardRedBagCompt.h"
#include "tests/sdk/rewards/PopupFixture.h"
#include "tests/support/TestFolder.h"

namespace {

using vantrel::PanelDefined;
using vantrel::PanelMgr;
using vantrel::RewardRedBagCompt;

class RewardCrashTest : public rewards_test::PopupFixture {
  protected:
    struct Report {
        int amount = -1;
        int open = -1;
    };
    // Runs `scene` in a child on the settings file; the child writes "<amount> <open>" once
    // it is at the point of the kill and then goes on stepping frames until it is killed.
    Report RunAndKill(const std::string& file, const std::function<Report()>& scene) {
        // The child gets only the forking thread: no other thread may hold a lock then (the
        // fake server's, a request's), so the server goes and the ad networks fall idle.
        Settle();
        server_.reset();
        engine::DirectAdClient::Network().WaitIdle();
        engine::MedleyAdClient::Network().WaitIdle();
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // Closed first: changes waiting in memory would land on top of the file.
            engine::Settings::CloseShared();
            engine::Settings::OpenShared(file);
            StorageMgr::Storage::_localStorages.clear();
            vantrel::RedBag::_reset();
            const Report r = scene();
            const std::string line = std::to_string(r.amount) + " " + std::to_string(r.open) + "\n";
            if (write(fds[1], line.data(), line.size()) < 0) _exit(3);
            for (;;) {
                Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        close(fds[1]);
        Report r;
        pollfd p{fds[0], POLLIN, 0};
        char buffer[64] = {};
        if (poll(&p, 1, 60000) == 1 && read(fds[0], buffer, sizeof buffer - 1) > 0)
            std::sscanf(buffer, "%d %d", &r.amount, &r.open);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return r;
    }
    // The won level's envelope, shown.
    RewardRedBagCompt* OpenLevelReward() {
        Cash({{"LevelRewardUseDaZhuanPanRate", -1}, {"LevelRewardUseCloseRedbagRate", -1}});
        HudButton();
        vantrel::SDKManager::LevelReward(nullptr, nullptr, 0);
        Seconds(0.6f);
        return PanelMgr::ins().getExistUI<RewardRedBagCompt>(PanelDefined::RewardRedBagPanel);
    }
    // The closed envelope, shown, with its video started. The child has no ad network
    // thread, so the video is the developer build's skipped one: rewarded one second on.
    vantrel::CloseRedBagCompt* OpenClosedEnvelopeVideo() {
        Cash();
        HudButton();
        vantrel::VantrelSDK::SkipVideoAd = true;
        PanelMgr::ins().showUI<vantrel::CloseRedBagCompt>(PanelDefined::CloseRedBagPanel);
        Seconds(0.6f);
        auto* panel =
            PanelMgr::ins().getExistUI<vantrel::CloseRedBagCompt>(PanelDefined::CloseRedBagPanel);
        if (panel) panel->ForcedStart();
        return panel;
    }
    // The balance after a restart on the file: a new store and a new balance module.
    int BalanceAfterRestart(const std::string& file) {
        engine::Settings::CloseShared();
        engine::Settings::OpenShared(file);
        StorageMgr::Storage::_localStorages.clear();
        vantrel::RedBag::_reset();
        const int balance = Bag().Balance();
        engine::Settings::CloseShared();
        StorageMgr::Storage::_localStorages.clear();
        vantrel::RedBag::_reset();
        return balance;
    }
};

TEST_F(RewardCrashTest, AKillDuringTheFlightKeepsTheDecidedCreditOnce) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    const Report r = RunAndKill(file, [this] {
        RewardRedBagCompt* panel = OpenLevelReward();
        if (!panel) _exit(4);
        const int amount = panel->amount();
        Seconds(3.2f);
        Click("RewardRedBagPanel/UI/Body/LayerContent/Btn_Close");
        Step(5);
        return Report{amount, PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel) ? 1 : 0};
    });
    ASSERT_GT(r.amount, 0);
    EXPECT_EQ(r.open, 1);  // killed with the envelopes in the air
    EXPECT_EQ(BalanceAfterRestart(file), r.amount);
    // A second restart finds nothing left to pay either.
    EXPECT_EQ(BalanceAfterRestart(file), r.amount);
}

TEST_F(RewardCrashTest, AKillBeforeTheDecisionCreditsNothing) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    const Report r = RunAndKill(file, [this] {
        RewardRedBagCompt* panel = OpenLevelReward();
        if (!panel) _exit(4);
        return Report{panel->amount(),
                      PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel) ? 1 : 0};
    });
    ASSERT_GT(r.amount, 0);
    EXPECT_EQ(r.open, 1);
    EXPECT_EQ(BalanceAfterRestart(file), 0);
}

// A watched envelope is paid when its video completes: a kill with its reward envelope still
// open keeps the amount, once.
TEST_F(RewardCrashTest, AKillAfterTheVideoBeforeTheEnvelopeClosesKeepsItOnce) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    const Report r = RunAndKill(file, [this] {
        vantrel::CloseRedBagCompt* panel = OpenClosedEnvelopeVideo();
        if (!panel) _exit(4);
        const int amount = panel->amount();
        Seconds(1.6f);
        return Report{amount, PanelMgr::ins().IsOpened(PanelDefined::RewardRedBagPanel) ? 1 : 0};
    });
    ASSERT_GT(r.amount, 0);
    EXPECT_EQ(r.open, 1);  // killed with the reward envelope on screen
    EXPECT_EQ(BalanceAfterRestart(file), r.amount);
    EXPECT_EQ(BalanceAfterRestart(file), r.amount);
}

TEST_F(RewardCrashTest, AKillBeforeTheVideoEndsEarnsNothing) {
    engine_test::TestFolder folder;
    const std::string file = folder / "settings.db";
    const Report r = RunAndKill(file, [this] {
        vantrel::CloseRedBagCompt* panel = OpenClosedEnvelopeVideo();
        if (!panel) _exit(4);
        Seconds(0.4f);
        return Report{panel->amount(),
                      PanelMgr::ins().IsOpened(PanelDefined::CloseRedBagPanel) ? 1 : 0};
    });
    ASSERT_GT(r.amount, 0);
    EXPECT_EQ(r.open, 1);
    EXPECT_EQ(BalanceAfterRestart(file), 0);
}

}  // namespace
