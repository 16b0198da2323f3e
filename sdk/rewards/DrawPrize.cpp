/*
 * Turns the loosely typed record of a draw answer into a DrawPrize. Two readers accept a member as
 * number or text and give a neutral value for anything else, so Read never fails on a single
 * member. Read then fills the withdrawal fields that came empty from the members read before them.
 */
#include "sdk/rewards/DrawPrize.h"

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;

// Numbers become text and strings pass unchanged; null, booleans, arrays and objects count as
// missing.
std::string TextOf(const Json& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return engine::FormatInt(it->get<std::int64_t>());
    if (it->is_number()) return engine::FormatDouble(it->get<double>());
    return {};
}

// Text that does not parse as a number gives 0, the same as a missing member.
double NumberOf(const Json& data, const char* key) {
    auto it = data.find(key);
    if (it == data.end()) return 0;
    if (it->is_number()) return it->get<double>();
    double value = 0;
    if (it->is_string() && engine::TryParseDouble(it->get<std::string>(), value)) return value;
    return 0;
}

}  // namespace

int DrawPrize::fen() const {
    return CommFun::ConvertToFen(objCount);
}

std::optional<DrawPrize> DrawPrize::Read(const LotteryData& answer, std::string_view actId) {
    if (answer.err || !answer.data.is_object()) return std::nullopt;
    const Json& d = answer.data;
    DrawPrize prize;
    prize.awards = static_cast<int>(NumberOf(d, "awards"));
    prize.objId = static_cast<int>(NumberOf(d, "objId"));
    prize.objCount = NumberOf(d, "objCount");
    prize.ttoken = TextOf(d, "ttoken");
    prize.tx_act_id = TextOf(d, "tx_act_id");
    if (prize.tx_act_id.empty()) prize.tx_act_id = std::string(actId);
    prize.tx_award_id = TextOf(d, "tx_award_id");
    // "0" counts as missing too: with awards 7 and tx_award_id "0" the result is "7". awards must
    // therefore be read first.
    if (prize.tx_award_id.empty() || prize.tx_award_id == "0")
        prize.tx_award_id = engine::FormatInt(prize.awards);
    prize.tx_amount = TextOf(d, "tx_amount");
    // Same rule with objCount: 0.3 and an empty tx_amount give "0.3".
    if (prize.tx_amount.empty() || prize.tx_amount == "0")
        prize.tx_amount = engine::FormatGeneral(prize.objCount, 7);
    return prize;
}

}  // namespace vantrel
