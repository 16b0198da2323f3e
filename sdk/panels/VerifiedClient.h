#pragma once
// The identity-check client behind VantrelSDK::VerifiedStart: one check at a time against the
// gateway, its answer handed on when "error_code" is the whole number 0. Debug log lines carry
// the address without its query and the answer without its "result"; the name, the number
// and the gateway secrets never reach a log or a report.
//
// Each check's completion runs exactly once, on the main thread: a check asked for while one
// is out is refused at once (failure "a check is already out") and sends nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/core/WithdrawModules.h"

namespace vantrel {

class VerifiedClient final : public Verified {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr std::string_view kBusy = "a check is already out";
    static constexpr std::string_view kRefused = "the check was refused";
    static constexpr std::string_view kNoAnswer = "no answer";

    // Makes this client the SDK root's identity-check client.
    static void Install();

    void exe(std::string_view cardNo, std::string_view realName,
             VerifiedCallback onComplete) override;

    // A check is out and not answered yet.
    [[nodiscard]] bool IsBusy() const;

    // The answer of a transport reply: the data when "error_code" is the whole number 0
    // (as a number or as text), otherwise the failure. Logs as described above.
    static VerifiedData handleResp(const std::optional<Json>& resp);

  private:
    struct Pending;
    std::weak_ptr<Pending> pending_;
};

}  // namespace vantrel
