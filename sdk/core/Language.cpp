/*
 * Keeps the SDK's text table: a fixed set of names, each holding nothing yet, one scrambled text
 * or a list of scrambled texts. Init loads the general file and then the app's own file over it,
 * and FillRemoteLanguage later lays the score texts and the remote overrides on top, so the later
 * source wins. Values stay scrambled in the table with the key from VaAppConfig and are decoded
 * when GetText or GetListItem reads them. Loading never adds a name, so unknown keys are dropped.
 * The EnumName overloads tie the key enumerations to the table's names.
 */
#include "sdk/core/Language.h"

#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <variant>

#include "engine/text/Strings.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

// These names start as empty texts, not as absent ones. Before a file is loaded,
// GetStrByKey("MAIN_START") gives "", while GetStrByKey("HB") from the SDK names gives nothing.
constexpr std::string_view kGameEntries[] = {
    "MAIN_AGE_TIPS",    "MAIN_START",       "MAIN_LOADING",
    "MAIN_TIP1",        "MAIN_TIP2",        "MAIN_TIP3",
    "MAIN_TIP4",        "MAIN_TIP5",        "MAIN_WX_LOGIN",
    "MAIN_APPLE_LOGIN", "MAIN_GUEST_LOGIN", "MAIN_HEALTH_GAME_ADVICE",
    "GAME_STEP",        "GAME_LEVEL",       "GAME_JUMP",
    "GAME_FLYBAG",      "GAME_SIGN",        "GAME_ZHUANPAN",
    "GAME_MIAOSHA",     "GAME_SHOUTU",      "GAME_QIANGTI",
    "NEEDPLANE_TITLE",  "NEEDPLANE_FREE",   "NEEDPLANE_EXTRA",
    "SETTING_TITLE",    "SETTING_RESTART",  "SETTING_UPDATE_VERSION",
    "DEAD_TITLE",       "DEAD_ADD_STEP",    "DEAD_RELIFE",
    "FAIL_TITLE",       "FAIL_RECHALLENGE", "WIN_TITLE",
    "WIN_SHARE",        "WIN_RESTART",      "WIN_NEXTLEVEL",
    "WIN_SCORE",        "YINSI_TITLE",      "YINSI_CONTRENT",
    "YINSI_AGREE",      "YINSI_DISAGREE",   "YINSI_CONFIRM",
    "TOAST_TIPS1",      "TOAST_TIPS2",      "TOAST_TIPS3",
    "TOAST_TIPS4",      "TOAST_TIPS5",      "GUIDE_TIPS1",
    "PROP_TIPS1",       "PROP_TIPS2",
};
// Membership here decides the kind of an entry. Apply and FillRemoteLanguage refuse a plain text
// for these names and a list for the others, so moving a name also changes which data is accepted.
constexpr std::string_view kListEntries[] = {
    "ROU_TIPS",
    "TX_FAIL_NEWTIPS",
    "RB_TASK_TIPS",
    "RB_TASK_NOTC_TIPS",
};
// A name added here also needs an ESDKLanguage enumerator and a case in its EnumName if binders
// are to reach it.
constexpr std::string_view kSdkEntries[] = {
    "HB",
    "TX",
    "DW",
    "ZQ",
    "QT",
    "BALANCE1",
    "BALANCE2",
    "BALANCE3",
    "INSUFFICIENT_BALANCE",
    "REDVIEW_NOT_FULL",
    "REDVIEW_FULL",
    "REDVIEW_BALANCE_TIPS",
    "REDVIEW_REMAIN_TIME",
    "REDVIEW_SPEEDUP_ITEM_TEXT",
    "CLOSE_RED_TIPS",
    "TX_RD",
    "TX_RD_RW",
    "TX_TIPS",
    "TX_TIPS2",
    "TX_SUC",
    "TX_SUC2",
    "TX_TO_VIVO_TIP",
    "TX_TO_VIVO_TIP2",
    "TX_FAIL",
    "TX_BALANCE_ITEM_TIPS",
    "TX_BALANCE_YT_TIPS",
    "HOURLY_TASK_UNDONE_TIPS",
    "HOURLY_TASK_TIPS",
    "GUOG_TASK_TIPS",
    "HOURLY_REWARD",
    "DAILY_LIMIT",
    "HOURLY_ENTER_COUNT_TIPS",
    "HOURLY_COUNT_TIPS",
    "DAILY_TX_LIMIT",
    "HOURLY_ENTER_CD",
    "SURPRISE_ENTER_CD",
    "SURPRISE_FULL",
    "HOURLY_MAX_AMOUNT",
    "GUOG_AMOUNT_TIPS",
    "HOURLY_APPRENTICE_REWARD",
    "TOTAL_GRAND",
    "SHOUTU_TIPS",
    "TOTAL_APPRENTICE",
    "MY_INVIT_CODE",
    "MY_INVIT_URL",
    "COPY_URL_SUCCESS",
    "BTN_T_1",
    "BTN_T_2",
    "BTN_T_3",
    "BTN_T_4",
    "TITLE_0",
    "TITLE_1",
    "TITLE_2",
    "TITLE_3",
    "TITLE_4",
    "TITLE_5",
    "TITLE_6",
    "TIPS_1",
    "TIPS_2",
    "TIPS_3",
    "TIPS_4",
    "TIPS_5",
    "TIPS_6",
    "TIPS_7",
    "TIPS_8",
    "TIPS_9",
    "TIPS_10",
    "TIPS_11",
    "TIPS_12",
    "TIPS_13",
    "TIPS_14",
    "TIPS_15",
    "TIPS_16",
    "TIPS_17",
    "TIPS_18",
    "TIPS_19",
    "TIPS_20",
    "TIPS_21",
    "TIPS_22",
    "TIPS_23",
    "TIPS_24",
    "TIPS_25",
    "TIPS_26",
    "TIPS_27",
    "TIPS_28",
    "TIPS_29",
    "TITLE_APPRENTICE_TX",
    "TIPS_AD",
    "LQ",
    "JF",
    "MY_QB",
    "YQ_SUCEESS",
    "TI_Y",
    "SL_TITLE",
    "SL_CONTENT",
    "ST_TIPS1",
    "ST_TIPS2",
    "ST_TIPS3",
    "ST_TIPS4",
    "ST_TIPS5",
    "ST_TIPS6",
    "ST_TIPS7",
    "ST_TIPS8",
    "ST_TIPS9",
    "ST_TIPS10",
    "ST_TIPS11",
    "ST_TIPS12",
    "ST_TIPS13",
    "ST_TIPS14",
    "ST_TIPS15",
    "LANGUAGE",
    "XINGFUZP",
    "ZHENGDIANSHA",
    "Prompt_Tips1",
    "Prompt_Tips2",
    "Prompt_Tips3",
    "YSXY_Tips",
};

// Absent, a scrambled text, or a list of scrambled texts.
using Entry = std::variant<std::monostate, std::string, std::vector<std::string>>;
using Table = std::map<std::string, Entry, std::less<>>;

// The full set of names is laid down here, and later code changes values but adds no names. That
// is what lets an unknown key be recognised by a failed find.
Table StartingTable() {
    Table table;
    for (std::string_view n : kGameEntries) table.emplace(std::string(n), std::string());
    for (std::string_view n : kListEntries) table.emplace(std::string(n), std::monostate());
    for (std::string_view n : kSdkEntries) table.emplace(std::string(n), std::monostate());
    return table;
}

Table& Entries() {
    // Built on first use, so the table is ready even when another static initializer asks for a
    // text. The one instance is shared by all loaders and getters, and no lock guards changes to
    // its entries.
    static Table table = StartingTable();
    return table;
}

int Key() {
    return VaAppConfig::Ins().LanguageKey;
}

// "<list entry>_<n>" names item n of a list entry (the form earlier readers of the
// withdrawal-failure tips use): the list's table entry and n, or nothing.
std::optional<std::pair<Table::iterator, std::size_t>> ListItemName(std::string_view key) {
    // The last underscore separates the index, since list names contain underscores themselves.
    // "TX_FAIL_NEWTIPS_3" is cut at position 15 into "TX_FAIL_NEWTIPS" and 3.
    const std::size_t cut = key.rfind('_');
    // A key without an underscore, or with nothing after the last one, such as "ROU_TIPS_", names
    // no item.
    if (cut == std::string_view::npos || cut + 1 >= key.size()) return std::nullopt;
    const std::string_view digits = key.substr(cut + 1);
    std::size_t index = 0;
    for (char ch : digits) {
        // A bare list name fails here: "ROU_TIPS" leaves "TIPS", which is no number. The bound is
        // tested before the next digit is added, so the largest index that can come out is 1000009
        // and the multiplication can't overflow.
        if (ch < '0' || ch > '9' || index > 100000) return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(ch - '0');
    }
    auto it = Entries().find(key.substr(0, cut));
    // The part before the index must be one of the list names. "TIPS_30" gives "TIPS", which is
    // not in the table, so it is not taken for a list item.
    if (it == Entries().end() || !Language::IsListEntry(it->first)) return std::nullopt;
    // The iterator points into the shared table and lets callers change the entry in place. Don't
    // hold it across Clear, which replaces the table's contents.
    return std::make_pair(it, index);
}

std::string LanguageName() {
    // A language other than EN reads the CN files.
    return Constants::Language() == ELanguage::EN ? "EN" : "CN";
}

}  // namespace

// Gives the enumerator's own spelling, which is the key in the text table. The three category
// enumerations share most names, so MAIN_START leads to the same entry whichever category a binder
// uses. The switch has no default, which lets a compiler warn about an enumerator without a case.
std::string_view EnumName(ELang_Cat1 key) {
    switch (key) {
        case ELang_Cat1::MAIN_AGE_TIPS:
            return "MAIN_AGE_TIPS";
        case ELang_Cat1::MAIN_START:
            return "MAIN_START";
        case ELang_Cat1::MAIN_LOADING:
            return "MAIN_LOADING";
        case ELang_Cat1::MAIN_TIP1:
            return "MAIN_TIP1";
        case ELang_Cat1::MAIN_TIP2:
            return "MAIN_TIP2";
        case ELang_Cat1::MAIN_TIP3:
            return "MAIN_TIP3";
        case ELang_Cat1::MAIN_TIP4:
            return "MAIN_TIP4";
        case ELang_Cat1::MAIN_TIP5:
            return "MAIN_TIP5";
        case ELang_Cat1::MAIN_WX_LOGIN:
            return "MAIN_WX_LOGIN";
        case ELang_Cat1::MAIN_APPLE_LOGIN:
            return "MAIN_APPLE_LOGIN";
        case ELang_Cat1::MAIN_GUEST_LOGIN:
            return "MAIN_GUEST_LOGIN";
        case ELang_Cat1::MAIN_HEALTH_GAME_ADVICE:
            return "MAIN_HEALTH_GAME_ADVICE";
        case ELang_Cat1::GAME_STEP:
            return "GAME_STEP";
        case ELang_Cat1::GAME_LEVEL:
            return "GAME_LEVEL";
        case ELang_Cat1::GAME_JUMP:
            return "GAME_JUMP";
        case ELang_Cat1::GAME_FLYBAG:
            return "GAME_FLYBAG";
        case ELang_Cat1::GAME_SIGN:
            return "GAME_SIGN";
        case ELang_Cat1::GAME_ZHUANPAN:
            return "GAME_ZHUANPAN";
        case ELang_Cat1::GAME_MIAOSHA:
            return "GAME_MIAOSHA";
        case ELang_Cat1::GAME_SHOUTU:
            return "GAME_SHOUTU";
        case ELang_Cat1::GAME_QIANGTI:
            return "GAME_QIANGTI";
        case ELang_Cat1::NEEDPLANE_TITLE:
            return "NEEDPLANE_TITLE";
        case ELang_Cat1::NEEDPLANE_FREE:
            return "NEEDPLANE_FREE";
        case ELang_Cat1::NEEDPLANE_EXTRA:
            return "NEEDPLANE_EXTRA";
        case ELang_Cat1::SETTING_TITLE:
            return "SETTING_TITLE";
        case ELang_Cat1::SETTING_RESTART:
            return "SETTING_RESTART";
        case ELang_Cat1::SETTING_UPDATE_VERSION:
            return "SETTING_UPDATE_VERSION";
        case ELang_Cat1::DEAD_TITLE:
            return "DEAD_TITLE";
        case ELang_Cat1::DEAD_ADD_STEP:
            return "DEAD_ADD_STEP";
        case ELang_Cat1::DEAD_RELIFE:
            return "DEAD_RELIFE";
        case ELang_Cat1::FAIL_TITLE:
            return "FAIL_TITLE";
        case ELang_Cat1::FAIL_RECHALLENGE:
            return "FAIL_RECHALLENGE";
        case ELang_Cat1::WIN_TITLE:
            return "WIN_TITLE";
        case ELang_Cat1::WIN_RESTART:
            return "WIN_RESTART";
        case ELang_Cat1::WIN_SHARE:
            return "WIN_SHARE";
        case ELang_Cat1::WIN_NEXTLEVEL:
            return "WIN_NEXTLEVEL";
        // Of the three categories, this one alone has WIN_SCORE and WIN_RESTART.
        case ELang_Cat1::WIN_SCORE:
            return "WIN_SCORE";
    }
    // Reached for a number that matches no enumerator, for example one made by a cast. The table
    // has no empty name, so GetText then gives "".
    return "";
}

// The returned view points at a literal and stays valid for the whole run.
std::string_view EnumName(ELang_Cat2 key) {
    switch (key) {
        case ELang_Cat2::MAIN_AGE_TIPS:
            return "MAIN_AGE_TIPS";
        case ELang_Cat2::MAIN_START:
            return "MAIN_START";
        case ELang_Cat2::MAIN_LOADING:
            return "MAIN_LOADING";
        case ELang_Cat2::MAIN_TIP1:
            return "MAIN_TIP1";
        case ELang_Cat2::MAIN_TIP2:
            return "MAIN_TIP2";
        case ELang_Cat2::MAIN_TIP3:
            return "MAIN_TIP3";
        case ELang_Cat2::MAIN_TIP4:
            return "MAIN_TIP4";
        case ELang_Cat2::MAIN_TIP5:
            return "MAIN_TIP5";
        case ELang_Cat2::MAIN_WX_LOGIN:
            return "MAIN_WX_LOGIN";
        case ELang_Cat2::MAIN_APPLE_LOGIN:
            return "MAIN_APPLE_LOGIN";
        case ELang_Cat2::MAIN_GUEST_LOGIN:
            return "MAIN_GUEST_LOGIN";
        case ELang_Cat2::MAIN_HEALTH_GAME_ADVICE:
            return "MAIN_HEALTH_GAME_ADVICE";
        case ELang_Cat2::GAME_STEP:
            return "GAME_STEP";
        case ELang_Cat2::GAME_LEVEL:
            return "GAME_LEVEL";
        case ELang_Cat2::GAME_JUMP:
            return "GAME_JUMP";
        case ELang_Cat2::GAME_FLYBAG:
            return "GAME_FLYBAG";
        case ELang_Cat2::GAME_SIGN:
            return "GAME_SIGN";
        case ELang_Cat2::GAME_ZHUANPAN:
            return "GAME_ZHUANPAN";
        case ELang_Cat2::GAME_MIAOSHA:
            return "GAME_MIAOSHA";
        case ELang_Cat2::GAME_SHOUTU:
            return "GAME_SHOUTU";
        case ELang_Cat2::GAME_QIANGTI:
            return "GAME_QIANGTI";
        case ELang_Cat2::NEEDPLANE_TITLE:
            return "NEEDPLANE_TITLE";
        case ELang_Cat2::NEEDPLANE_FREE:
            return "NEEDPLANE_FREE";
        case ELang_Cat2::NEEDPLANE_EXTRA:
            return "NEEDPLANE_EXTRA";
        case ELang_Cat2::SETTING_TITLE:
            return "SETTING_TITLE";
        case ELang_Cat2::SETTING_RESTART:
            return "SETTING_RESTART";
        case ELang_Cat2::SETTING_UPDATE_VERSION:
            return "SETTING_UPDATE_VERSION";
        case ELang_Cat2::DEAD_TITLE:
            return "DEAD_TITLE";
        case ELang_Cat2::DEAD_ADD_STEP:
            return "DEAD_ADD_STEP";
        case ELang_Cat2::DEAD_RELIFE:
            return "DEAD_RELIFE";
        case ELang_Cat2::FAIL_TITLE:
            return "FAIL_TITLE";
        case ELang_Cat2::FAIL_RECHALLENGE:
            return "FAIL_RECHALLENGE";
        case ELang_Cat2::WIN_TITLE:
            return "WIN_TITLE";
        case ELang_Cat2::WIN_SHARE:
            return "WIN_SHARE";
        case ELang_Cat2::WIN_NEXTLEVEL:
            return "WIN_NEXTLEVEL";
        // The names from here to PROP_TIPS2 exist in this category alone; the other two end with
        // the WIN_ group.
        case ELang_Cat2::YINSI_TITLE:
            return "YINSI_TITLE";
        case ELang_Cat2::YINSI_CONTRENT:
            return "YINSI_CONTRENT";
        case ELang_Cat2::YINSI_AGREE:
            return "YINSI_AGREE";
        case ELang_Cat2::YINSI_DISAGREE:
            return "YINSI_DISAGREE";
        case ELang_Cat2::YINSI_CONFIRM:
            return "YINSI_CONFIRM";
        case ELang_Cat2::TOAST_TIPS1:
            return "TOAST_TIPS1";
        case ELang_Cat2::TOAST_TIPS2:
            return "TOAST_TIPS2";
        case ELang_Cat2::TOAST_TIPS3:
            return "TOAST_TIPS3";
        case ELang_Cat2::TOAST_TIPS4:
            return "TOAST_TIPS4";
        case ELang_Cat2::TOAST_TIPS5:
            return "TOAST_TIPS5";
        case ELang_Cat2::GUIDE_TIPS1:
            return "GUIDE_TIPS1";
        case ELang_Cat2::PROP_TIPS1:
            return "PROP_TIPS1";
        case ELang_Cat2::PROP_TIPS2:
            return "PROP_TIPS2";
    }
    return "";
}

// These names are all found in ELang_Cat2 as well, so this category reaches no entry of its own.
std::string_view EnumName(ELang_Cat3 key) {
    switch (key) {
        case ELang_Cat3::MAIN_AGE_TIPS:
            return "MAIN_AGE_TIPS";
        case ELang_Cat3::MAIN_START:
            return "MAIN_START";
        case ELang_Cat3::MAIN_LOADING:
            return "MAIN_LOADING";
        case ELang_Cat3::MAIN_TIP1:
            return "MAIN_TIP1";
        case ELang_Cat3::MAIN_TIP2:
            return "MAIN_TIP2";
        case ELang_Cat3::MAIN_TIP3:
            return "MAIN_TIP3";
        case ELang_Cat3::MAIN_TIP4:
            return "MAIN_TIP4";
        case ELang_Cat3::MAIN_TIP5:
            return "MAIN_TIP5";
        case ELang_Cat3::MAIN_WX_LOGIN:
            return "MAIN_WX_LOGIN";
        case ELang_Cat3::MAIN_APPLE_LOGIN:
            return "MAIN_APPLE_LOGIN";
        case ELang_Cat3::MAIN_GUEST_LOGIN:
            return "MAIN_GUEST_LOGIN";
        case ELang_Cat3::MAIN_HEALTH_GAME_ADVICE:
            return "MAIN_HEALTH_GAME_ADVICE";
        case ELang_Cat3::GAME_STEP:
            return "GAME_STEP";
        case ELang_Cat3::GAME_LEVEL:
            return "GAME_LEVEL";
        case ELang_Cat3::GAME_JUMP:
            return "GAME_JUMP";
        case ELang_Cat3::GAME_FLYBAG:
            return "GAME_FLYBAG";
        case ELang_Cat3::GAME_SIGN:
            return "GAME_SIGN";
        case ELang_Cat3::GAME_ZHUANPAN:
            return "GAME_ZHUANPAN";
        case ELang_Cat3::GAME_MIAOSHA:
            return "GAME_MIAOSHA";
        case ELang_Cat3::GAME_SHOUTU:
            return "GAME_SHOUTU";
        case ELang_Cat3::GAME_QIANGTI:
            return "GAME_QIANGTI";
        case ELang_Cat3::NEEDPLANE_TITLE:
            return "NEEDPLANE_TITLE";
        case ELang_Cat3::NEEDPLANE_FREE:
            return "NEEDPLANE_FREE";
        case ELang_Cat3::NEEDPLANE_EXTRA:
            return "NEEDPLANE_EXTRA";
        case ELang_Cat3::SETTING_TITLE:
            return "SETTING_TITLE";
        case ELang_Cat3::SETTING_RESTART:
            return "SETTING_RESTART";
        case ELang_Cat3::SETTING_UPDATE_VERSION:
            return "SETTING_UPDATE_VERSION";
        case ELang_Cat3::DEAD_TITLE:
            return "DEAD_TITLE";
        case ELang_Cat3::DEAD_ADD_STEP:
            return "DEAD_ADD_STEP";
        case ELang_Cat3::DEAD_RELIFE:
            return "DEAD_RELIFE";
        case ELang_Cat3::FAIL_TITLE:
            return "FAIL_TITLE";
        case ELang_Cat3::FAIL_RECHALLENGE:
            return "FAIL_RECHALLENGE";
        case ELang_Cat3::WIN_TITLE:
            return "WIN_TITLE";
        case ELang_Cat3::WIN_SHARE:
            return "WIN_SHARE";
        case ELang_Cat3::WIN_NEXTLEVEL:
            return "WIN_NEXTLEVEL";
    }
    return "";
}

// Covers both the SDK's texts and its lists, so a name from here may belong to either kind.
std::string_view EnumName(ESDKLanguage key) {
    switch (key) {
        // The first four cases are the list entries. GetText finds no single text under them and
        // gives "", so they are read with GetListByKey or GetListItem.
        case ESDKLanguage::ROU_TIPS:
            return "ROU_TIPS";
        case ESDKLanguage::TX_FAIL_NEWTIPS:
            return "TX_FAIL_NEWTIPS";
        case ESDKLanguage::RB_TASK_TIPS:
            return "RB_TASK_TIPS";
        case ESDKLanguage::RB_TASK_NOTC_TIPS:
            return "RB_TASK_NOTC_TIPS";
        case ESDKLanguage::HB:
            return "HB";
        case ESDKLanguage::TX:
            return "TX";
        case ESDKLanguage::DW:
            return "DW";
        case ESDKLanguage::ZQ:
            return "ZQ";
        case ESDKLanguage::QT:
            return "QT";
        case ESDKLanguage::BALANCE1:
            return "BALANCE1";
        case ESDKLanguage::BALANCE2:
            return "BALANCE2";
        case ESDKLanguage::BALANCE3:
            return "BALANCE3";
        case ESDKLanguage::INSUFFICIENT_BALANCE:
            return "INSUFFICIENT_BALANCE";
        case ESDKLanguage::REDVIEW_NOT_FULL:
            return "REDVIEW_NOT_FULL";
        case ESDKLanguage::REDVIEW_FULL:
            return "REDVIEW_FULL";
        case ESDKLanguage::REDVIEW_BALANCE_TIPS:
            return "REDVIEW_BALANCE_TIPS";
        case ESDKLanguage::REDVIEW_REMAIN_TIME:
            return "REDVIEW_REMAIN_TIME";
        case ESDKLanguage::REDVIEW_SPEEDUP_ITEM_TEXT:
            return "REDVIEW_SPEEDUP_ITEM_TEXT";
        case ESDKLanguage::CLOSE_RED_TIPS:
            return "CLOSE_RED_TIPS";
        case ESDKLanguage::TX_RD:
            return "TX_RD";
        case ESDKLanguage::TX_RD_RW:
            return "TX_RD_RW";
        case ESDKLanguage::TX_TIPS:
            return "TX_TIPS";
        case ESDKLanguage::TX_TIPS2:
            return "TX_TIPS2";
        case ESDKLanguage::TX_SUC:
            return "TX_SUC";
        case ESDKLanguage::TX_SUC2:
            return "TX_SUC2";
        case ESDKLanguage::TX_TO_VIVO_TIP:
            return "TX_TO_VIVO_TIP";
        case ESDKLanguage::TX_TO_VIVO_TIP2:
            return "TX_TO_VIVO_TIP2";
        case ESDKLanguage::TX_FAIL:
            return "TX_FAIL";
        case ESDKLanguage::TX_BALANCE_ITEM_TIPS:
            return "TX_BALANCE_ITEM_TIPS";
        case ESDKLanguage::TX_BALANCE_YT_TIPS:
            return "TX_BALANCE_YT_TIPS";
        case ESDKLanguage::HOURLY_TASK_UNDONE_TIPS:
            return "HOURLY_TASK_UNDONE_TIPS";
        case ESDKLanguage::HOURLY_TASK_TIPS:
            return "HOURLY_TASK_TIPS";
        case ESDKLanguage::GUOG_TASK_TIPS:
            return "GUOG_TASK_TIPS";
        case ESDKLanguage::HOURLY_REWARD:
            return "HOURLY_REWARD";
        case ESDKLanguage::DAILY_LIMIT:
            return "DAILY_LIMIT";
        case ESDKLanguage::HOURLY_ENTER_COUNT_TIPS:
            return "HOURLY_ENTER_COUNT_TIPS";
        case ESDKLanguage::HOURLY_COUNT_TIPS:
            return "HOURLY_COUNT_TIPS";
        case ESDKLanguage::DAILY_TX_LIMIT:
            return "DAILY_TX_LIMIT";
        case ESDKLanguage::HOURLY_ENTER_CD:
            return "HOURLY_ENTER_CD";
        case ESDKLanguage::SURPRISE_ENTER_CD:
            return "SURPRISE_ENTER_CD";
        case ESDKLanguage::SURPRISE_FULL:
            return "SURPRISE_FULL";
        case ESDKLanguage::HOURLY_MAX_AMOUNT:
            return "HOURLY_MAX_AMOUNT";
        case ESDKLanguage::GUOG_AMOUNT_TIPS:
            return "GUOG_AMOUNT_TIPS";
        case ESDKLanguage::HOURLY_APPRENTICE_REWARD:
            return "HOURLY_APPRENTICE_REWARD";
        case ESDKLanguage::TOTAL_GRAND:
            return "TOTAL_GRAND";
        case ESDKLanguage::SHOUTU_TIPS:
            return "SHOUTU_TIPS";
        case ESDKLanguage::TOTAL_APPRENTICE:
            return "TOTAL_APPRENTICE";
        case ESDKLanguage::MY_INVIT_CODE:
            return "MY_INVIT_CODE";
        case ESDKLanguage::MY_INVIT_URL:
            return "MY_INVIT_URL";
        case ESDKLanguage::COPY_URL_SUCCESS:
            return "COPY_URL_SUCCESS";
        case ESDKLanguage::BTN_T_1:
            return "BTN_T_1";
        case ESDKLanguage::BTN_T_2:
            return "BTN_T_2";
        case ESDKLanguage::BTN_T_3:
            return "BTN_T_3";
        case ESDKLanguage::BTN_T_4:
            return "BTN_T_4";
        case ESDKLanguage::TITLE_0:
            return "TITLE_0";
        case ESDKLanguage::TITLE_1:
            return "TITLE_1";
        case ESDKLanguage::TITLE_2:
            return "TITLE_2";
        case ESDKLanguage::TITLE_3:
            return "TITLE_3";
        case ESDKLanguage::TITLE_4:
            return "TITLE_4";
        case ESDKLanguage::TITLE_5:
            return "TITLE_5";
        case ESDKLanguage::TITLE_6:
            return "TITLE_6";
        case ESDKLanguage::TIPS_1:
            return "TIPS_1";
        case ESDKLanguage::TIPS_2:
            return "TIPS_2";
        case ESDKLanguage::TIPS_3:
            return "TIPS_3";
        case ESDKLanguage::TIPS_4:
            return "TIPS_4";
        case ESDKLanguage::TIPS_5:
            return "TIPS_5";
        case ESDKLanguage::TIPS_6:
            return "TIPS_6";
        case ESDKLanguage::TIPS_7:
            return "TIPS_7";
        case ESDKLanguage::TIPS_8:
            return "TIPS_8";
        case ESDKLanguage::TIPS_9:
            return "TIPS_9";
        case ESDKLanguage::TIPS_10:
            return "TIPS_10";
        case ESDKLanguage::TIPS_11:
            return "TIPS_11";
        case ESDKLanguage::TIPS_12:
            return "TIPS_12";
        case ESDKLanguage::TIPS_13:
            return "TIPS_13";
        case ESDKLanguage::TIPS_14:
            return "TIPS_14";
        case ESDKLanguage::TIPS_15:
            return "TIPS_15";
        case ESDKLanguage::TIPS_16:
            return "TIPS_16";
        case ESDKLanguage::TIPS_17:
            return "TIPS_17";
        case ESDKLanguage::TIPS_18:
            return "TIPS_18";
        case ESDKLanguage::TIPS_19:
            return "TIPS_19";
        case ESDKLanguage::TIPS_20:
            return "TIPS_20";
        case ESDKLanguage::TIPS_21:
            return "TIPS_21";
        case ESDKLanguage::TIPS_22:
            return "TIPS_22";
        case ESDKLanguage::TIPS_23:
            return "TIPS_23";
        case ESDKLanguage::TIPS_24:
            return "TIPS_24";
        case ESDKLanguage::TIPS_25:
            return "TIPS_25";
        case ESDKLanguage::TIPS_26:
            return "TIPS_26";
        case ESDKLanguage::TIPS_27:
            return "TIPS_27";
        case ESDKLanguage::TIPS_28:
            return "TIPS_28";
        case ESDKLanguage::TIPS_29:
            return "TIPS_29";
        case ESDKLanguage::TITLE_APPRENTICE_TX:
            return "TITLE_APPRENTICE_TX";
        case ESDKLanguage::TIPS_AD:
            return "TIPS_AD";
        case ESDKLanguage::LQ:
            return "LQ";
        case ESDKLanguage::JF:
            return "JF";
        case ESDKLanguage::MY_QB:
            return "MY_QB";
        case ESDKLanguage::YQ_SUCEESS:
            return "YQ_SUCEESS";
        case ESDKLanguage::TI_Y:
            return "TI_Y";
        case ESDKLanguage::SL_TITLE:
            return "SL_TITLE";
        case ESDKLanguage::SL_CONTENT:
            return "SL_CONTENT";
        case ESDKLanguage::ST_TIPS1:
            return "ST_TIPS1";
        case ESDKLanguage::ST_TIPS2:
            return "ST_TIPS2";
        case ESDKLanguage::ST_TIPS3:
            return "ST_TIPS3";
        case ESDKLanguage::ST_TIPS4:
            return "ST_TIPS4";
        case ESDKLanguage::ST_TIPS5:
            return "ST_TIPS5";
        case ESDKLanguage::ST_TIPS6:
            return "ST_TIPS6";
        case ESDKLanguage::ST_TIPS7:
            return "ST_TIPS7";
        case ESDKLanguage::ST_TIPS8:
            return "ST_TIPS8";
        case ESDKLanguage::ST_TIPS9:
            return "ST_TIPS9";
        case ESDKLanguage::ST_TIPS10:
            return "ST_TIPS10";
        case ESDKLanguage::ST_TIPS11:
            return "ST_TIPS11";
        case ESDKLanguage::ST_TIPS12:
            return "ST_TIPS12";
        case ESDKLanguage::ST_TIPS13:
            return "ST_TIPS13";
        case ESDKLanguage::ST_TIPS14:
            return "ST_TIPS14";
        case ESDKLanguage::ST_TIPS15:
            return "ST_TIPS15";
        case ESDKLanguage::LANGUAGE:
            return "LANGUAGE";
        case ESDKLanguage::XINGFUZP:
            return "XINGFUZP";
        case ESDKLanguage::ZHENGDIANSHA:
            return "ZHENGDIANSHA";
        // Lookups are case-sensitive, so the mixed case of this and the other Prompt_ and YSXY_
        // names must match the table exactly.
        case ESDKLanguage::Prompt_Tips1:
            return "Prompt_Tips1";
        case ESDKLanguage::Prompt_Tips2:
            return "Prompt_Tips2";
        case ESDKLanguage::Prompt_Tips3:
            return "Prompt_Tips3";
        case ESDKLanguage::YSXY_Tips:
            return "YSXY_Tips";
    }
    return "";
}

const std::vector<std::string_view>& Language::EntryNames() {
    // Filled once on the first call and then handed out by reference. The order is game names,
    // list names, SDK names, as declared above, not the sorted order of the map.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        all.reserve(std::size(kGameEntries) + std::size(kListEntries) + std::size(kSdkEntries));
        for (std::string_view entry : kGameEntries) all.push_back(entry);
        for (std::string_view entry : kListEntries) all.push_back(entry);
        for (std::string_view entry : kSdkEntries) all.push_back(entry);
        return all;
    }();
    return names;
}

// Goes by the fixed list of names and not by what the entry holds now, so it answers the same
// before and after loading.
bool Language::IsListEntry(std::string_view key) {
    for (std::string_view n : kListEntries)
        if (n == key) return true;
    return false;
}

bool Language::IsEntry(std::string_view key) {
    // Tests whole names. "ROU_TIPS_2" is not an entry, although GetStrByKey can return a text for
    // it.
    return Entries().contains(key);
}

void Language::ApplyFile(std::string_view path, std::string_view okLog) {
    std::optional<std::string> text = LoadMgr::ins().GetBaseStrByPath(path);
    // An absent or empty file is no error: the table keeps what it has and nothing is logged here.
    if (!text || text->empty()) return;
    // With exceptions off, malformed text gives a discarded value that is not an object, so the
    // check below catches broken JSON and a wrong top-level type alike.
    Json entries = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!entries.is_object()) {
        CommFun::LogErr("Language: " + std::string(path) + " does not hold a JSON object");
        return;
    }
    Apply(entries);
    CommFun::Log(okLog);
}

void Language::Init() {
    // Both files live under the folder of the current language, so the language must be settled
    // before Init is called.
    const std::string base = std::string(kPathPrefix) + LanguageName();
    ApplyFile(base + "/LanguageConfig", "同步数据[Language]成功!");
    // Loaded second so that a text in the app's own file replaces the general one of the same
    // name. Swapping the two calls would undo the app's changes.
    ApplyFile(base + "/GameLangConfig/" + Constants::AppID(), "同步数据[Language game]成功!");
}

// Stores values as they stand in the file, which must therefore already be scrambled with the key
// the getters use. The first entry of a wrong kind ends the run: entries applied before it stay
// changed and the rest are not looked at.
void Language::Apply(const Json& entries) {
    if (!entries.is_object()) return;
    try {
        for (const auto& [key, value] : entries.items()) {
            auto it = Entries().find(key);
            // A key outside the table can still be a single list item, such as "ROU_TIPS_2"; other
            // unknown keys are skipped without an error.
            if (it == Entries().end()) {
                auto item = ListItemName(key);
                if (item && value.is_string()) {
                    auto* list = std::get_if<std::vector<std::string>>(&item->first->second);
                    // A list that has not been loaded holds no vector yet, so an empty one is put
                    // in place first. The pointer is fetched again afterwards because the one from
                    // before is null.
                    if (!list) item->first->second = std::vector<std::string>();
                    list = std::get_if<std::vector<std::string>>(&item->first->second);
                    // Items may arrive in any order. Index 3 on an empty list grows it to four
                    // items, and 0 to 2 stay "" until their own keys come; an item already there
                    // is overwritten.
                    if (list->size() <= item->second) list->resize(item->second + 1);
                    (*list)[item->second] = value.get<std::string>();
                }
                continue;
            }
            const bool list = IsListEntry(key);
            if (value.is_string()) {
                // The exception carries the key to the catch below, so the report names the entry
                // at fault.
                if (list) throw std::invalid_argument(key + ": a text for a list entry");
                it->second = value.get<std::string>();
            } else if (value.is_number_integer()) {
                // Whole numbers are refused outright, whereas a fraction, a flag, null, an object
                // or an empty array falls through and leaves the entry unchanged.
                throw std::invalid_argument(key + ": a whole number");
            } else if (value.is_array() && !value.empty()) {
                if (value.front().is_number_integer())
                    throw std::invalid_argument(key + ": a list of whole numbers");
                // The first item decides how the array is treated. A list that opens with
                // something other than a text or a whole number is passed over without an error.
                if (!value.front().is_string()) continue;
                if (!list) throw std::invalid_argument(key + ": a list for a text entry");
                // The list is built aside and moved in once all items have passed, so a bad item
                // in the middle leaves the entry's former value whole.
                std::vector<std::string> items;
                for (const Json& item : value) {
                    if (!item.is_string())
                        throw std::invalid_argument(key + ": a list item is not a text");
                    items.push_back(item.get<std::string>());
                }
                it->second = std::move(items);
            }
        }
    } catch (const std::exception& e) {
        // The error goes no further than this report, so callers of Apply don't learn of it and
        // carry on.
        CommFun::OnError(kErrorCode, std::string("Catch:") + e.what());
    }
}

// Reads overrides in the form "NAME:text|NAME:[a,b]". Nothing returned means success and a text is
// the error. An error stops at its piece, so overrides before it stay in force and those after it
// are not applied.
std::optional<std::string> Language::FillRemoteLanguage(std::string_view str) {
    const ConfigData* config = VantrelSDK::Config();
    // The score texts come in before the remote ones so that a remote override of the same name
    // wins. This step also runs when str is empty.
    if (config && config->isScoreModel()) {
        ApplyFile(std::string(kPathPrefix) + LanguageName() + "/ScoreLangConfig",
                  "同步积分数据[Language]成功!");
    }
    if (str.empty()) return std::nullopt;
    for (const std::string& piece : engine::Split(str, "|")) {
        // Lets a doubled or trailing "|" pass without an error.
        if (piece.empty()) continue;
        const std::vector<std::string> parts = engine::Split(piece, ":");
        if (parts.size() < 2) {
            const std::string error = "FillRemoteLanguage: no \":\" in \"" + piece + "\"";
            CommFun::LogErr(error);
            return error;
        }
        // The name and the first part after it are used, so a text sent this way must not contain
        // ":" itself, nor "|", which ends the piece.
        const std::string& name = parts[0];
        const std::string& value = parts[1];
        auto it = Entries().find(name);
        // A "[" anywhere in the value marks it as a list, so a plain text can't contain that
        // character.
        const bool isList = value.find('[') != std::string::npos;
        // Unknown names are skipped before the kind is compared, so a name this build does not
        // know causes no error.
        if (it == Entries().end()) continue;
        // Keeps the rule that an entry's kind never changes; the getters would otherwise find the
        // wrong type and return nothing.
        if (isList != IsListEntry(name)) {
            const std::string error =
                "FillRemoteLanguage: " + name + (isList ? " is a text entry" : " is a list entry");
            CommFun::LogErr(error);
            return error;
        }
        if (isList) {
            // A lone "[" gets this far. Without the check, size() - 2 would wrap around to a huge
            // number in the cut below.
            if (value.size() < 2) {
                const std::string error = "FillRemoteLanguage: " + name + " has a broken list";
                CommFun::LogErr(error);
                return error;
            }
            // The first and last characters are dropped as the brackets: "[a,b]" has five
            // characters, so three are kept from position 1, giving "a,b" and then the items "a"
            // and "b". The new list replaces the old one as a whole.
            std::vector<std::string> items;
            for (const std::string& item :
                 engine::Split(std::string_view(value).substr(1, value.size() - 2), ","))
                items.push_back(CommFun::EncodeStr(item, Key()));
            it->second = std::move(items);
        } else {
            // Remote texts arrive readable and are scrambled here, unlike those from files,
            // because the getters decode whatever the table holds.
            it->second = CommFun::EncodeStr(value, Key());
        }
    }
    return std::nullopt;
}

void Language::Clear() {
    // Goes back to the state before loading: game texts empty, lists and SDK texts absent. Init
    // has to run again to bring the texts back.
    Entries() = StartingTable();
}

// Returns the raw scrambled text; GetText is the decoding counterpart. Nothing is returned for an
// unknown name, an entry not loaded yet, or a list asked for as a whole.
std::optional<std::string> Language::GetStrByKey(std::string_view key) {
    auto it = Entries().find(key);
    if (it == Entries().end()) {
        // Allows a single list item to be read as if it were a text: "ROU_TIPS_2" gives the third
        // item.
        auto item = ListItemName(key);
        if (!item) return std::nullopt;
        const auto* list = std::get_if<std::vector<std::string>>(&item->first->second);
        // Covers a list that was never loaded as well as an index past its end.
        if (!list || item->second >= list->size()) return std::nullopt;
        return (*list)[item->second];
    }
    // A game entry that has not been loaded passes this test with "", so callers that need a real
    // text must also test for empty.
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

// Gives a copy of the list with its items still scrambled, so changing the result does not touch
// the table. A text entry gives nothing, even when it is loaded.
std::optional<std::vector<std::string>> Language::GetListByKey(std::string_view key) {
    auto it = Entries().find(key);
    if (it == Entries().end()) return std::nullopt;
    if (const auto* list = std::get_if<std::vector<std::string>>(&it->second)) return *list;
    return std::nullopt;
}

std::string Language::GetText(std::string_view key) {
    std::optional<std::string> raw = GetStrByKey(key);
    // An absent and an empty text look the same to the caller, and neither is passed to the
    // decoder.
    if (!raw || raw->empty()) return "";
    return CommFun::DecodeStr(*raw, Key());
}

// Decodes one item, counted from 0; an index out of range gives "" and not an error. The whole
// list is copied on the way, so code that walks through many items does better to call
// GetListByKey once and decode them itself.
std::string Language::GetListItem(std::string_view key, int index) {
    std::optional<std::vector<std::string>> list = GetListByKey(key);
    // The sign is tested before the cast, since a negative index turned into size_t would become a
    // huge number.
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return "";
    return CommFun::DecodeStr((*list)[static_cast<std::size_t>(index)], Key());
}

}  // namespace vantrel
