/*
 * Holds the catalogue of the SDK's persistent keys as compile-time constants, together with a
 * table that tells for each key which store it belongs to and what kind of value it holds. Code
 * names a key through its constant, and Find leads from a stored key back to its table row. The
 * constants and the table are kept by hand, so a new key needs a constant, a row and a higher
 * kCount. Nothing here reads or writes a store; the table only describes.
 */
#pragma once
// The names under which the SDK keeps its persistent values, and where each one lives: the
// plain store (Storage) or the per-day bag (RingStorage::day, emptied on a new local day),
// with the kind of value the users read and write there.
#include <array>
#include <string_view>

namespace vantrel {

struct LOCALKEY {
    // Unused marks a key that has a name but no store, and its rows carry Kind::None to match.
    enum class Store { Plain, Day, Unused };
    // Object rows are the cached configuration and the user info; times and counters are both Int.
    enum class Kind { Text, Object, Int, Flag, None };
    // The views point at string literals, so an entry can be copied freely and owns nothing.
    struct Entry {
        std::string_view name;   // the constant's name
        std::string_view value;  // the stored key
        Store store;
        Kind kind;
    };

    static constexpr std::string_view IC = "IC";
    // The stored key differs from the constant's name here and for USER_INFO, NEW_USER and
    // RED_BALANCE, which all gain a "VT_" prefix. The spelling is part of the stored data:
    // changing it would leave values saved under the old key unread.
    static constexpr std::string_view CONFIG_CACEH = "VT_CONFIG_CACEH";
    static constexpr std::string_view USER_INFO = "VT_USER_INFO";
    static constexpr std::string_view NEW_USER = "VT_NEW_USER";
    static constexpr std::string_view REMOTE_REG_TIME_MS = "REMOTE_REG_TIME_MS";
    static constexpr std::string_view ECPM_LV = "ECPM_LV";
    static constexpr std::string_view ECPM = "ECPM";
    static constexpr std::string_view ECPM_MAX = "ECPM_MAX";
    // Listed under the day bag, while ECPM_COUNT next to it is in the plain store and carries on
    // across days.
    static constexpr std::string_view ECPM_DAILY_COUNT = "ECPM_DAILY_COUNT";
    static constexpr std::string_view ECPM_COUNT = "ECPM_COUNT";
    static constexpr std::string_view AD_ORIGIN = "AD_ORIGIN";
    static constexpr std::string_view RWAD_LP = "RWAD_LP";
    static constexpr std::string_view ROU_TIPS_COUNT = "ROU_TIPS_COUNT";
    static constexpr std::string_view TX_COUNT = "TX_COUNT";
    static constexpr std::string_view DAILY_AUTO_POP = "DAILY_AUTO_POP";
    // This and the four counters that follow are running totals in the plain store. Each has a
    // VT_DAILY_ twin further down that lives in the day bag.
    static constexpr std::string_view CLOSE_AD_CT = "CLOSE_AD_CT";
    static constexpr std::string_view CLICK_AD_CT = "CLICK_AD_CT";
    static constexpr std::string_view REQ_AD_CT = "REQ_AD_CT";
    static constexpr std::string_view LOADED_AD_CT = "LOADED_AD_CT";
    static constexpr std::string_view SHOW_AD_CT = "SHOW_AD_CT";
    static constexpr std::string_view PUSH_TIMES = "PUSH_TIMES";
    static constexpr std::string_view SHOW_REWARDAD_COUNT = "SHOW_REWARDAD_COUNT";
    // For the VT_DAILY_ keys the prefix is part of the constant's name too, so name and stored key
    // agree.
    static constexpr std::string_view VT_DAILY_CLOSE_AD_CT = "VT_DAILY_CLOSE_AD_CT";
    static constexpr std::string_view VT_DAILY_CLICK_AD_CT = "VT_DAILY_CLICK_AD_CT";
    static constexpr std::string_view VT_DAILY_REQ_AD_CT = "VT_DAILY_REQ_AD_CT";
    static constexpr std::string_view VT_DAILY_LOADED_AD_CT = "VT_DAILY_LOADED_AD_CT";
    static constexpr std::string_view VT_DAILY_SHOW_AD_CT = "VT_DAILY_SHOW_AD_CT";
    static constexpr std::string_view DAILY_SHOW_REWARDAD_COUNT = "DAILY_SHOW_REWARDAD_COUNT";
    static constexpr std::string_view CONTINUOUS_SIGN_COUNT = "CONTINUOUS_SIGN_COUNT";
    // This is a prefix, not a complete key. Find compares whole keys, so "SIGN_REWARD_STATE3" for
    // day 3 gives null, although the prefix alone has a row.
    static constexpr std::string_view SIGN_REWARD_STATE = "SIGN_REWARD_STATE";
    static constexpr std::string_view TEMP_SIGN_COUNT = "TEMP_SIGN_COUNT";
    // The enter time is in the plain store and outlasts the day, while SURPRISE_DAILY_COUNT starts
    // afresh with it. GUOG_KILL_ENTER_TIME and GUOG_KILL_COUNT are split in the same way.
    static constexpr std::string_view SURPRISE_BOX_ENTER_TIME = "SURPRISE_BOX_ENTER_TIME";
    static constexpr std::string_view SURPRISE_DAILY_COUNT = "SURPRISE_DAILY_COUNT";
    static constexpr std::string_view MAX_LEVEL = "MAX_LEVEL";
    static constexpr std::string_view GUOG_KILL_COUNT = "GUOG_KILL_COUNT";
    static constexpr std::string_view GUOG_KILL_ENTER_TIME = "GUOG_KILL_ENTER_TIME";
    static constexpr std::string_view HOURLY_KILL_COUNT = "HOURLY_KILL_COUNT";
    static constexpr std::string_view HOURLY_KILL_ENTER_TIME = "HOURLY_KILL_ENTER_TIME";
    // Kept in the plain store, so it stays set on later days, unlike IS_TODAY_SIGN, which goes
    // with the day bag.
    static constexpr std::string_view IS_FIRST_ENTER_SIGN = "IS_FIRST_ENTER_SIGN";
    static constexpr std::string_view IS_TODAY_SIGN = "IS_TODAY_SIGN";
    static constexpr std::string_view BALANCE_SGIN_CT = "BALANCE_SGIN_CT";
    static constexpr std::string_view IS_BALANCE_SGINED = "IS_BALANCE_SGINED";
    static constexpr std::string_view RED_BALANCE = "VT_RED_BALANCE";
    static constexpr std::string_view RED_DAY_TX_CT = "RED_DAY_TX_CT";
    static constexpr std::string_view RED_TX_INDEX = "RED_TX_INDEX";
    static constexpr std::string_view RED_TX_DAYLY_SP = "RED_TX_DAYLY_SP";
    static constexpr std::string_view DZP_USETIMES = "DZP_USETIMES";
    static constexpr std::string_view DZP_LVREWARD_USETIMES = "DZP_LVREWARD_USETIMES";
    static constexpr std::string_view VERIFIED = "VERIFIED";
    static constexpr std::string_view ADDCTIONTIME = "ADDCTIONTIME";
    static constexpr std::string_view IS_HOURLY_TX = "IS_HOURLY_TX";
    // The name does not tell the store: this counter is in the plain store, while
    // SBOX_TX_ADDITIONAL_CT, named alike, is in the day bag. Check the table before using either.
    static constexpr std::string_view HOURLY_TX_ADDITIONAL_CT = "HOURLY_TX_ADDITIONAL_CT";
    static constexpr std::string_view SBOX_TX_ADDITIONAL_CT = "SBOX_TX_ADDITIONAL_CT";
    static constexpr std::string_view HOURLY_TX_CT = "HOURLY_TX_CT";
    static constexpr std::string_view TX_FAIL_COUNT = "TX_FAIL_COUNT";
    static constexpr std::string_view AUTO_POP_DIALOG_CT = "AUTO_POP_DIALOG_CT";
    static constexpr std::string_view LAST_TIME_LEAVE = "LAST_TIME_LEAVE";
    static constexpr std::string_view TX_SUC_CT = "TX_SUC_CT";
    static constexpr std::string_view FORCED_SHOWAD_CCT = "FORCED_SHOWAD_CCT";

    // SIGN_REWARD_STATE is followed by the sign-in day number: one flag per day.
    static constexpr std::size_t kCount = 59;
    // The constants must stay above the table, since a static member's initializer sees only what
    // is declared before it. More rows than kCount fail to compile, but fewer compile and leave
    // blank entries at the end, which Find would return for an empty key. The 59 rows follow the
    // order of the 59 constants, which makes a forgotten one easier to spot.
    static constexpr std::array<Entry, kCount> Table = {{
        {"IC", IC, Store::Plain, Kind::Text},
        {"CONFIG_CACEH", CONFIG_CACEH, Store::Plain, Kind::Object},
        {"USER_INFO", USER_INFO, Store::Plain, Kind::Object},
        {"NEW_USER", NEW_USER, Store::Plain, Kind::Int},
        {"REMOTE_REG_TIME_MS", REMOTE_REG_TIME_MS, Store::Plain, Kind::Int},
        {"ECPM_LV", ECPM_LV, Store::Plain, Kind::Text},
        {"ECPM", ECPM, Store::Plain, Kind::Int},
        {"ECPM_MAX", ECPM_MAX, Store::Plain, Kind::Int},
        {"ECPM_DAILY_COUNT", ECPM_DAILY_COUNT, Store::Day, Kind::Int},
        {"ECPM_COUNT", ECPM_COUNT, Store::Plain, Kind::Int},
        {"AD_ORIGIN", AD_ORIGIN, Store::Plain, Kind::Text},
        {"RWAD_LP", RWAD_LP, Store::Plain, Kind::Text},
        {"ROU_TIPS_COUNT", ROU_TIPS_COUNT, Store::Plain, Kind::Int},
        {"TX_COUNT", TX_COUNT, Store::Plain, Kind::Int},
        {"DAILY_AUTO_POP", DAILY_AUTO_POP, Store::Unused, Kind::None},
        {"CLOSE_AD_CT", CLOSE_AD_CT, Store::Plain, Kind::Int},
        {"CLICK_AD_CT", CLICK_AD_CT, Store::Plain, Kind::Int},
        {"REQ_AD_CT", REQ_AD_CT, Store::Plain, Kind::Int},
        {"LOADED_AD_CT", LOADED_AD_CT, Store::Plain, Kind::Int},
        {"SHOW_AD_CT", SHOW_AD_CT, Store::Plain, Kind::Int},
        {"PUSH_TIMES", PUSH_TIMES, Store::Day, Kind::Int},
        {"SHOW_REWARDAD_COUNT", SHOW_REWARDAD_COUNT, Store::Plain, Kind::Int},
        {"VT_DAILY_CLOSE_AD_CT", VT_DAILY_CLOSE_AD_CT, Store::Day, Kind::Int},
        {"VT_DAILY_CLICK_AD_CT", VT_DAILY_CLICK_AD_CT, Store::Day, Kind::Int},
        {"VT_DAILY_REQ_AD_CT", VT_DAILY_REQ_AD_CT, Store::Day, Kind::Int},
        {"VT_DAILY_LOADED_AD_CT", VT_DAILY_LOADED_AD_CT, Store::Day, Kind::Int},
        {"VT_DAILY_SHOW_AD_CT", VT_DAILY_SHOW_AD_CT, Store::Day, Kind::Int},
        {"DAILY_SHOW_REWARDAD_COUNT", DAILY_SHOW_REWARDAD_COUNT, Store::Day, Kind::Int},
        {"CONTINUOUS_SIGN_COUNT", CONTINUOUS_SIGN_COUNT, Store::Plain, Kind::Int},
        {"SIGN_REWARD_STATE", SIGN_REWARD_STATE, Store::Plain, Kind::Flag},
        {"TEMP_SIGN_COUNT", TEMP_SIGN_COUNT, Store::Day, Kind::Int},
        {"SURPRISE_BOX_ENTER_TIME", SURPRISE_BOX_ENTER_TIME, Store::Plain, Kind::Int},
        {"SURPRISE_DAILY_COUNT", SURPRISE_DAILY_COUNT, Store::Day, Kind::Int},
        {"MAX_LEVEL", MAX_LEVEL, Store::Plain, Kind::Int},
        {"GUOG_KILL_COUNT", GUOG_KILL_COUNT, Store::Day, Kind::Int},
        {"GUOG_KILL_ENTER_TIME", GUOG_KILL_ENTER_TIME, Store::Plain, Kind::Int},
        {"HOURLY_KILL_COUNT", HOURLY_KILL_COUNT, Store::Unused, Kind::None},
        {"HOURLY_KILL_ENTER_TIME", HOURLY_KILL_ENTER_TIME, Store::Plain, Kind::Int},
        {"IS_FIRST_ENTER_SIGN", IS_FIRST_ENTER_SIGN, Store::Plain, Kind::Flag},
        {"IS_TODAY_SIGN", IS_TODAY_SIGN, Store::Day, Kind::Flag},
        {"BALANCE_SGIN_CT", BALANCE_SGIN_CT, Store::Plain, Kind::Int},
        {"IS_BALANCE_SGINED", IS_BALANCE_SGINED, Store::Day, Kind::Flag},
        {"RED_BALANCE", RED_BALANCE, Store::Plain, Kind::Int},
        {"RED_DAY_TX_CT", RED_DAY_TX_CT, Store::Day, Kind::Int},
        {"RED_TX_INDEX", RED_TX_INDEX, Store::Plain, Kind::Int},
        {"RED_TX_DAYLY_SP", RED_TX_DAYLY_SP, Store::Day, Kind::Flag},
        {"DZP_USETIMES", DZP_USETIMES, Store::Day, Kind::Int},
        {"DZP_LVREWARD_USETIMES", DZP_LVREWARD_USETIMES, Store::Day, Kind::Int},
        {"VERIFIED", VERIFIED, Store::Plain, Kind::Flag},
        {"ADDCTIONTIME", ADDCTIONTIME, Store::Plain, Kind::Int},
        {"IS_HOURLY_TX", IS_HOURLY_TX, Store::Day, Kind::Flag},
        {"HOURLY_TX_ADDITIONAL_CT", HOURLY_TX_ADDITIONAL_CT, Store::Plain, Kind::Int},
        {"SBOX_TX_ADDITIONAL_CT", SBOX_TX_ADDITIONAL_CT, Store::Day, Kind::Int},
        {"HOURLY_TX_CT", HOURLY_TX_CT, Store::Plain, Kind::Int},
        {"TX_FAIL_COUNT", TX_FAIL_COUNT, Store::Unused, Kind::None},
        {"AUTO_POP_DIALOG_CT", AUTO_POP_DIALOG_CT, Store::Plain, Kind::Int},
        {"LAST_TIME_LEAVE", LAST_TIME_LEAVE, Store::Plain, Kind::Int},
        {"TX_SUC_CT", TX_SUC_CT, Store::Plain, Kind::Int},
        {"FORCED_SHOWAD_CCT", FORCED_SHOWAD_CCT, Store::Day, Kind::Int},
    }};

    // The entry of a stored key (its value, not its name); null for keys outside the table.
    static constexpr const Entry* Find(std::string_view value) {
        // A linear scan is enough for 59 rows and lets the lookup run at compile time. Stored keys
        // are distinct, so the first match is the sole one. Searching by name misses where the two
        // differ: "VT_USER_INFO" is found, "USER_INFO" is not.
        for (const Entry& e : Table)
            if (e.value == value) return &e;
        // Keys built at run time from a prefix and a number end up here too, so callers must test
        // for null before reading the store or kind.
        return nullptr;
    }
};

}  // namespace vantrel
