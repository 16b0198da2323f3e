#pragma once
// The prize of a draw answer as the wheel and the surprise box act on it: the members of the
// reply's record with the fallbacks a cash prize needs to be withdrawn.
#include <optional>
#include <string>
#include <string_view>

#include "sdk/core/WithdrawModules.h"

namespace vantrel {

struct DrawPrize {
    int awards = 0;
    int objId = 0;
    // Yuan for money prizes, a count otherwise, as the server sent it.
    double objCount = 0;
    std::string ttoken;
    std::string tx_act_id;
    std::string tx_award_id;
    std::string tx_amount;

    // objCount as fen, rounded to the nearest fen (0.29 gives 29).
    int fen() const;
    // A successful answer's prize; none for a failed draw or a record that is not an object.
    // `actId` stands in for a missing withdrawal activity id.
    static std::optional<DrawPrize> Read(const LotteryData& answer, std::string_view actId);
};

}  // namespace vantrel
