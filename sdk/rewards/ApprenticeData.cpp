/*
 * Turns the JSON replies of the referral queries into plain structs. Small readers fetch single
 * members, the entry constructors combine them on top of ApprenticeInfo::read, and the reply
 * constructors build their lists from those entries. Replies also keep a copy of the JSON, from
 * which the fcount, pic and pid methods read when called.
 */
#include "sdk/rewards/ApprenticeData.h"

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ReplyFields.h"

namespace vantrel {

namespace {

using Json = nlohmann::ordered_json;
using ReplyFields::IntOf;
using ReplyFields::NumberOf;

std::string Text(const Json& entry, const char* name) {
    return ReplyFields::TextOf(entry, name).value_or("");
}

std::int64_t Int64(const Json& entry, const char* name) {
    auto it = entry.is_object() ? entry.find(name) : entry.end();
    if (!entry.is_object() || it == entry.end()) return 0;
    // Integers and digit strings are accepted alike: 1700000000 and "1700000000" give the same
    // value. A fractional number such as 1.5 gives 0.
    if (it->is_number_integer()) return it->get<std::int64_t>();
    std::int64_t value = 0;
    if (it->is_string() && engine::TryParseInt64(it->get_ref<const std::string&>(), value))
        return value;
    return 0;
}

template <class Entry>
std::vector<Entry> List(const Json& reply, const char* name) {
    std::vector<Entry> list;
    if (!reply.is_object()) return list;
    auto it = reply.find(name);
    if (it == reply.end() || !it->is_array()) return list;
    // Elements that are not objects are skipped, so the list can be shorter than the array: [{},
    // 3, {}] gives two entries, both with default values.
    for (const Json& entry : *it)
        if (entry.is_object()) list.emplace_back(entry);
    return list;
}

}  // namespace

void ApprenticeInfo::read(const Json& entry) {
    id = Text(entry, "id");
    Name = Text(entry, "Name");
    Head = Text(entry, "Head");
    AvatarType = Text(entry, "AvatarType");
}

MyApprenticeInfo::MyApprenticeInfo(const Json& entry) {
    read(entry);
    fcount = IntOf(entry, "fcount");
}

IncomeBreakdownInfo::IncomeBreakdownInfo(const Json& entry) {
    read(entry);
    time = Int64(entry, "time");
    type = IntOf(entry, "type");
    const double yuan = NumberOf(entry, "amount");
    amount = static_cast<float>(yuan);
    // Computed from the double, before precision is lost: as a float, 1234567.89 becomes
    // 1234567.875 and no longer holds the exact fen.
    amountFen = CommFun::ConvertToFen(yuan);
    fid = Text(entry, "fid");
    FName = Text(entry, "FName");
    FHead = Text(entry, "FHead");
    FAvatarType = Text(entry, "FAvatarType");
}

LatestRewardInfo::LatestRewardInfo(const Json& entry) : IncomeBreakdownInfo(entry) {
    appid = Text(entry, "appid");
}

ApprenticeData::ApprenticeData(const Json& reply) : _data(reply) {
    const double balance = NumberOf(reply, "invitBalance");
    invitBalance = static_cast<float>(balance);
    invitBalanceFen = CommFun::ConvertToFen(balance);
    const double rewards = NumberOf(reply, "invitRewards");
    invitRewards = static_cast<float>(rewards);
    invitRewardsFen = CommFun::ConvertToFen(rewards);
    fcount = IntOf(reply, "fcount");
    pid = Text(reply, "pid");
    pic = Text(reply, "pic");
    myLogs = List<IncomeBreakdownInfo>(reply, "myLogs");
    allLogs = List<LatestRewardInfo>(reply, "allLogs");
}

InvitChildrenData::InvitChildrenData(const Json& reply)
    : children(List<MyApprenticeInfo>(reply, "children")), _data(reply) {}

int InvitChildrenData::fcount() const {
    return IntOf(_data, "fcount");
}

std::string ParentInviteCodeData::pic() const {
    return Text(_data, "pic");
}

std::string ParentInviteCodeData::pid() const {
    return Text(_data, "pid");
}

}  // namespace vantrel
