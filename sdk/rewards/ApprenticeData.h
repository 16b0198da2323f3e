#pragma once
// Typed views of the referral query replies ("invit_tx"): the summary with the income logs,
// the apprentice list and the master binding. Members are read by name; a missing or mistyped
// number reads as 0, a missing text as "", a missing list as empty. Yuan amounts from the
// server also come as whole fen, rounded to the nearest fen.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

struct ApprenticeCmd {
    static constexpr const char* queryInvitRewards = "queryInvitRewards";
    static constexpr const char* setParentInviteCode = "setParentInviteCode";
    static constexpr const char* queryInvitChildren = "queryInvitChildren";
};

struct ApprenticeInfo {
    std::string id;
    std::string Name;
    std::string Head;  // avatar address, URL-encoded
    std::string AvatarType;
    void read(const nlohmann::ordered_json& entry);
};

// One apprentice.
struct MyApprenticeInfo : ApprenticeInfo {
    int fcount = 0;  // this apprentice's own apprentices
    explicit MyApprenticeInfo(const nlohmann::ordered_json& entry);
};

// One referral income entry of the user.
struct IncomeBreakdownInfo : ApprenticeInfo {
    std::int64_t time = 0;  // unix seconds
    int type = 0;           // 1 from an apprentice, otherwise from a grand-apprentice
    float amount = 0;       // yuan, the user's reward
    int amountFen = 0;
    std::string fid;
    std::string FName;
    std::string FHead;
    std::string FAvatarType;
    explicit IncomeBreakdownInfo(const nlohmann::ordered_json& entry);
};

// One entry of the latest referral rewards across users.
struct LatestRewardInfo : IncomeBreakdownInfo {
    std::string appid;
    explicit LatestRewardInfo(const nlohmann::ordered_json& entry);
};

// The summary of queryInvitRewards.
struct ApprenticeData {
    float invitBalance = 0;  // yuan, withdrawable
    int invitBalanceFen = 0;
    float invitRewards = 0;  // yuan, earned so far
    int invitRewardsFen = 0;
    int fcount = 0;
    std::string pid;  // the master's user id
    std::string pic;  // the master's invitation code; "" without a master
    std::vector<IncomeBreakdownInfo> myLogs;
    std::vector<LatestRewardInfo> allLogs;
    nlohmann::ordered_json _data;
    explicit ApprenticeData(const nlohmann::ordered_json& reply);
};

// The answer of queryInvitChildren.
struct InvitChildrenData {
    std::vector<MyApprenticeInfo> children;
    nlohmann::ordered_json _data;
    explicit InvitChildrenData(const nlohmann::ordered_json& reply);
    int fcount() const;
};

// The answer of setParentInviteCode.
struct ParentInviteCodeData {
    nlohmann::ordered_json _data;
    explicit ParentInviteCodeData(const nlohmann::ordered_json& reply) : _data(reply) {}
    std::string pic() const;
    std::string pid() const;
};

}  // namespace vantrel
