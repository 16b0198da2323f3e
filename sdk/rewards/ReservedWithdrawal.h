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
    // The "Rst" and "Amount" report of an outcome under the panel's report id.
    static void ReportOutcome(std::string_view reportId, Outcome outcome, int amount);
    static void RefuseBusy();

  private:
    int videoScene_;
    std::shared_ptr<bool> busy_ = std::make_shared<bool>(false);
};

}  // namespace vantrel
