#pragma once
// The reserved withdrawal with a video that the piggy bank, the hourly and the target-amount
// events and the sign-in's cash days share: reserve the tier, play the panel's rewarded video,
// then withdraw with the reservation's token. One attempt at a time per panel.
//
// `done` runs exactly once per started attempt, on the main thread, after the busy flag was
// cleared; never when the owner of the sequence is gone by then.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace vantrel {

class ReservedWithdrawal {
  public:
    struct Tier {
        int amount = 0;  // fen
        std::string actId;
        std::string rewardId;
    };
    // The result codes the panels report as "Rst".
    enum class Outcome {
        Success = 0,
        Precondition = 1,
        NoToken = 2,
        Failed = 3,
        VideoNotDone = 4,
    };
    using Done = std::function<void(Outcome)>;

    explicit ReservedWithdrawal(int videoScene) : videoScene_(videoScene) {}
    ~ReservedWithdrawal();
    ReservedWithdrawal(const ReservedWithdrawal&) = delete;
    ReservedWithdrawal& operator=(const ReservedWithdrawal&) = delete;

    // An attempt is under way (`_isTxing`).
    bool busy() const { return *busy_; }
    void Reset() { *busy_ = false; }
    // Refuses with the toast TIPS_12 while busy; false when refused.
    [[nodiscard]] bool Start(const Tier& tier, Done done);
    // Start for a panel's withdraw button: the outcome is reported under `reportId` (a name that
    // lives for the run); while the panel is still there a success runs `onSuccess` and any
    // other outcome but a video closed early runs `onFailure`.
    template <class Panel>
    [[nodiscard]] bool StartReported(Panel* owner, std::string_view reportId, const Tier& tier,
                                     std::function<void(Panel&)> onSuccess,
                                     std::function<void(Panel&)> onFailure) {
        engine::Ref<Panel> self(owner);
        return Start(tier, [self, reportId, amount = tier.amount, onSuccess = std::move(onSuccess),
                            onFailure = std::move(onFailure)](Outcome outcome) {
            ReportOutcome(reportId, outcome, amount);
            Panel* panel = self.get();
            if (!panel || outcome == Outcome::VideoNotDone) return;
            if (outcome == Outcome::Success) {
                onSuccess(*panel);
            } else {
                onFailure(*panel);
            }
        });
    }
    // The "Rst" and "Amount" report of an outcome under the panel's report id.
    static void ReportOutcome(std::string_view reportId, Outcome outcome, int amount);
    static void RefuseBusy();

  private:
    int videoScene_;
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace vantrel
