#pragma once
// The referral summary held for the run (VantrelSDK::ApprenticeData) as the referral panels
// read and change it. The server sends its yuan amounts as numbers; they are taken to whole
// fen, rounded to the nearest, before any comparison or label, so 0.29 yuan is 29 fen and never
// 28.99.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/rewards/ApprenticeData.h"

namespace vantrel {

class ApprenticeSummary {
  public:
    using Json = nlohmann::ordered_json;

    ApprenticeSummary() = delete;

    // A summary is held.
    static bool Held();
    // The held summary as its record; none without one.
    static std::optional<ApprenticeData> Record();
    // The withdrawable referral balance ("invitBalance") in fen; 0 without a summary.
    static int BalanceFen();
    // The held summary's referral balance becomes `fen`; nothing without a summary.
    static void SetBalanceFen(int fen);

    // Fen as the yuan number that the number labels format.
    static double Yuan(int fen) { return fen / 100.0; }
};

}  // namespace vantrel
