#pragma once
// The results of withdrawals as the SDK root hands them to their callers.
#include <optional>
#include <string>

namespace vantrel {

struct TXResp {
    // The failure text; none on success.
    std::optional<std::string> err;
    std::string token;
};

// The result of a referral withdrawal.
struct InviteTXResp {
    // The failure text; none on success.
    std::optional<std::string> err;
    // The referral balance left, from the reply member `invitBalance` (yuan), and the same
    // rounded to the nearest fen.
    float inviteBalance = 0;
    int inviteBalanceFen = 0;
};

}  // namespace vantrel
