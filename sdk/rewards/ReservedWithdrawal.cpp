/*
 * Runs one withdrawal attempt as a chain of callbacks: reservation, rewarded video, then the
 * withdrawal with the reservation's token. Every ending goes through `finish`, which clears the
 * shared busy flag and hands the outcome to the caller. The flag's lifetime also tells late
 * callbacks whether their owner still exists.
 */
#include "sdk/rewards/ReservedWithdrawal.h"

#include <utility>

#include "sdk/core/CommFun.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/rewards/RewardsKit.h"

namespace vantrel {

namespace {
constexpr std::string_view kBusyFallback = "正在提现中，请稍候";
}

ReservedWithdrawal::~ReservedWithdrawal() {
    // Answers still on their way find the sequence gone and drop their step.
    *busy_ = false;
    busy_.reset();
}

void ReservedWithdrawal::RefuseBusy() {
    rewards::Toast(rewards::Text("TIPS_12", kBusyFallback), 1.f);
}

bool ReservedWithdrawal::Start(const Tier& tier, Done done) {
    if (*busy_) {
        RefuseBusy();
        return false;
    }
    *busy_ = true;
    // Callbacks hold the flag weakly; a strong copy would keep it alive past the destructor and
    // defeat the `expired` checks.
    std::weak_ptr<bool> alive = busy_;
    auto finish = [alive, done = std::move(done)](Outcome outcome) {
        std::shared_ptr<bool> busy = alive.lock();
        if (!busy) return;
        *busy = false;
        // The flag is already clear at this point, so `done` may start the next attempt itself.
        if (done) done(outcome);
    };
    // Copied so that the callbacks never read a member of a destroyed object.
    const int scene = videoScene_;
    VantrelSDK::WithTxReserve(
        tier.actId, tier.rewardId, tier.amount,
        [alive, tier, scene, finish](const TXResp& reserved) {
            // The panel went while the reservation was under way: nothing more is asked.
            if (alive.expired()) return;
            // A refused reservation withdraws nothing: no video is asked of the player for it.
            const bool refused = (reserved.err && !reserved.err->empty()) || reserved.token.empty();
            if (refused) {
                CommFun::Log("reserved withdrawal: the reservation gave no token");
                finish(Outcome::NoToken);
                return;
            }
            rewards::PlayVideo(scene, [alive, tier, token = reserved.token, finish](bool watched) {
                if (alive.expired()) return;
                if (!watched) {
                    finish(Outcome::VideoNotDone);
                    return;
                }
                VantrelSDK::WithTX(tier.actId, tier.rewardId, tier.amount, token,
                                   [finish](const TXResp& resp) {
                                       // An error counts here even with an empty text, whereas the
                                       // reservation above is judged by a non-empty error or a
                                       // missing token.
                                       const bool failed = resp.err.has_value();
                                       finish(failed ? Outcome::Failed : Outcome::Success);
                                   });
            });
        });
    return true;
}

void ReservedWithdrawal::ReportOutcome(std::string_view reportId, Outcome outcome, int amount) {
    rewards::Submit(reportId, "Rst", static_cast<int>(outcome), "Amount", amount);
}

}  // namespace vantrel
