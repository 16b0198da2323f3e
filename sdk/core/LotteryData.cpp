// The accessors of a prize draw's answer and the wheel's local fallback record.
#include <cmath>

#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/ReplyFields.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/core/WithdrawModules.h"

namespace vantrel {

namespace {

using ReplyFields::IntOf;
using ReplyFields::NumberOf;
using ReplyFields::TextOf;

// A withdrawal field that counts as not given.
bool Unset(const std::optional<std::string>& text) {
    // The comparison is textual, so "0.00" counts as given.
    return !text || text->empty() || *text == "0";
}

}  // namespace

std::optional<std::string> LotteryData::tradeid() const {
    return TextOf(data, "tradeid");
}
std::optional<std::string> LotteryData::rewardType() const {
    return TextOf(data, "rewardType");
}
int LotteryData::awards() const {
    return IntOf(data, "awards");
}
int LotteryData::objId() const {
    return IntOf(data, "objId");
}
float LotteryData::objCount() const {
    return static_cast<float>(NumberOf(data, "objCount"));
}
// Converts the number as read rather than the result of objCount(), so the narrowing to float
// can't affect the amount in fen.
int LotteryData::objCountFen() const {
    return CommFun::ConvertToFen(NumberOf(data, "objCount"));
}
std::optional<std::string> LotteryData::act_id() const {
    return TextOf(data, "act_id");
}
std::optional<std::string> LotteryData::ttoken() const {
    return TextOf(data, "ttoken");
}
std::optional<std::string> LotteryData::rewardAmount() const {
    return TextOf(data, "rewardAmount");
}

// The reply's own id wins; otherwise the config supplies one, chosen by _isV2. The result is empty
// when there is no config or it has no such id.
std::string LotteryData::tx_act_id() const {
    std::optional<std::string> id = TextOf(data, "tx_act_id");
    if (id && !id->empty()) return *id;
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return "";
    return (_isV2 ? config->SurpriseActId() : config->DzpActId()).value_or("");
}

// Falls back to the prize index: with awards 3, an absent, empty or "0" id gives "3".
std::string LotteryData::tx_award_id() const {
    std::optional<std::string> id = TextOf(data, "tx_award_id");
    return Unset(id) ? std::to_string(awards()) : *id;
}

std::string LotteryData::tx_amount() const {
    std::optional<std::string> amount = TextOf(data, "tx_amount");
    if (!amount) {
        // A number member is read as it stands.
        if (auto it = data.find("tx_amount"); it != data.end() && it->is_number_float())
            return CommFun::FenToYuanText(CommFun::ConvertToFen(it->get<double>()));
    }
    // Without a usable amount in the reply, the prize's own count is given as yuan text, by way of
    // fen.
    return Unset(amount) ? CommFun::FenToYuanText(objCountFen()) : *amount;
}

// Replaces the record with row 0 of the config's award table. If the config, the table or that row
// is missing, it returns early and leaves both data and err as they were.
void LotteryData::initNormalData() {
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return;
    const std::optional<ConfigData::AwardTable> awardsTable = config->DzpAwards();
    if (!awardsTable) return;
    auto row = awardsTable->find(0);
    if (row == awardsTable->end()) return;
    // Column 1 of the row holds the object id and column 2 the amount in fen; an absent cell is
    // read as empty text.
    const int kind = CommFun::Str2Int(row->second[1].value_or(""));
    const int fen = CommFun::Str2Int(row->second[2].value_or(""));
    err.reset();
    // Dividing by 100.0 keeps the fraction: 250 fen is stored as 2.5, where integer division would
    // give 2. The blank tx_act_id, the zero tx_award_id and the absent tx_amount make those
    // accessors use their fallbacks.
    data = nlohmann::ordered_json{
        {"result", 0}, {"awards", 0},     {"objId", kind},    {"objCount", fen / 100.0},
        {"act_id", 0}, {"tx_act_id", ""}, {"tx_award_id", 0}, {"ttoken", ""}};
}

}  // namespace vantrel
