#pragma once
// The SDK's text table: named entries for the SDK's panels and the game's screens, held
// scrambled (UTF-8 bytes XOR the key byte VaAppConfig::LanguageKey, then Base64) and
// descrambled on every read. It starts with the game-screen entries empty and the others
// absent, is filled from the packaged file of the build's language, overlaid in review mode by
// the packaged score-mode file and by the remote texts of the configuration key "Language".
// The binders that show entries in labels are in LangCompt.h.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

// Keys of the game screens' binders (first set); each member shows the entry of its name.
enum class ELang_Cat1 {
    MAIN_AGE_TIPS = 1,
    MAIN_START = 2,
    MAIN_LOADING = 3,
    MAIN_TIP1 = 4,
    MAIN_TIP2 = 5,
    MAIN_TIP3 = 6,
    MAIN_TIP4 = 7,
    MAIN_TIP5 = 8,
    MAIN_WX_LOGIN = 9,
    MAIN_APPLE_LOGIN = 10,
    MAIN_GUEST_LOGIN = 11,
    MAIN_HEALTH_GAME_ADVICE = 12,
    GAME_STEP = 13,
    GAME_LEVEL = 14,
    GAME_JUMP = 15,
    GAME_FLYBAG = 16,
    GAME_SIGN = 17,
    GAME_ZHUANPAN = 18,
    GAME_MIAOSHA = 19,
    GAME_SHOUTU = 20,
    GAME_QIANGTI = 21,
    NEEDPLANE_TITLE = 22,
    NEEDPLANE_FREE = 23,
    NEEDPLANE_EXTRA = 24,
    SETTING_TITLE = 25,
    SETTING_RESTART = 26,
    SETTING_UPDATE_VERSION = 27,
    DEAD_TITLE = 28,
    DEAD_ADD_STEP = 29,
    DEAD_RELIFE = 30,
    FAIL_TITLE = 31,
    FAIL_RECHALLENGE = 32,
    WIN_TITLE = 33,
    WIN_RESTART = 34,
    WIN_SHARE = 35,
    WIN_NEXTLEVEL = 36,
    WIN_SCORE = 37,
};

// Keys of the game screens' binders (second set).
enum class ELang_Cat2 {
    MAIN_AGE_TIPS = 1,
    MAIN_START = 2,
    MAIN_LOADING = 3,
    MAIN_TIP1 = 4,
    MAIN_TIP2 = 5,
    MAIN_TIP3 = 6,
    MAIN_TIP4 = 7,
    MAIN_TIP5 = 8,
    MAIN_WX_LOGIN = 9,
    MAIN_APPLE_LOGIN = 10,
    MAIN_GUEST_LOGIN = 11,
    MAIN_HEALTH_GAME_ADVICE = 12,
    GAME_STEP = 13,
    GAME_LEVEL = 14,
    GAME_JUMP = 15,
    GAME_FLYBAG = 16,
    GAME_SIGN = 17,
    GAME_ZHUANPAN = 18,
    GAME_MIAOSHA = 19,
    GAME_SHOUTU = 20,
    GAME_QIANGTI = 21,
    NEEDPLANE_TITLE = 22,
    NEEDPLANE_FREE = 23,
    NEEDPLANE_EXTRA = 24,
    SETTING_TITLE = 25,
    SETTING_RESTART = 26,
    SETTING_UPDATE_VERSION = 27,
    DEAD_TITLE = 28,
    DEAD_ADD_STEP = 29,
    DEAD_RELIFE = 30,
    FAIL_TITLE = 31,
    FAIL_RECHALLENGE = 32,
    WIN_TITLE = 33,
    WIN_SHARE = 34,
    WIN_NEXTLEVEL = 35,
    YINSI_TITLE = 36,
    YINSI_CONTRENT = 37,
    YINSI_AGREE = 38,
    YINSI_DISAGREE = 39,
    YINSI_CONFIRM = 40,
    TOAST_TIPS1 = 41,
    TOAST_TIPS2 = 42,
    TOAST_TIPS3 = 43,
    TOAST_TIPS4 = 44,
    TOAST_TIPS5 = 45,
    GUIDE_TIPS1 = 46,
    PROP_TIPS1 = 47,
    PROP_TIPS2 = 48,
};

// Keys of the game screens' binders (third set).
enum class ELang_Cat3 {
    MAIN_AGE_TIPS = 1,
    MAIN_START = 2,
    MAIN_LOADING = 3,
    MAIN_TIP1 = 4,
    MAIN_TIP2 = 5,
    MAIN_TIP3 = 6,
    MAIN_TIP4 = 7,
    MAIN_TIP5 = 8,
    MAIN_WX_LOGIN = 9,
    MAIN_APPLE_LOGIN = 10,
    MAIN_GUEST_LOGIN = 11,
    MAIN_HEALTH_GAME_ADVICE = 12,
    GAME_STEP = 13,
    GAME_LEVEL = 14,
    GAME_JUMP = 15,
    GAME_FLYBAG = 16,
    GAME_SIGN = 17,
    GAME_ZHUANPAN = 18,
    GAME_MIAOSHA = 19,
    GAME_SHOUTU = 20,
    GAME_QIANGTI = 21,
    NEEDPLANE_TITLE = 22,
    NEEDPLANE_FREE = 23,
    NEEDPLANE_EXTRA = 24,
    SETTING_TITLE = 25,
    SETTING_RESTART = 26,
    SETTING_UPDATE_VERSION = 27,
    DEAD_TITLE = 28,
    DEAD_ADD_STEP = 29,
    DEAD_RELIFE = 30,
    FAIL_TITLE = 31,
    FAIL_RECHALLENGE = 32,
    WIN_TITLE = 33,
    WIN_SHARE = 34,
    WIN_NEXTLEVEL = 35,
};

// Keys of the SDK's binders: the list and SDK entries in declaration order.
enum class ESDKLanguage {
    ROU_TIPS = 1000,
    TX_FAIL_NEWTIPS = 1001,
    RB_TASK_TIPS = 1002,
    RB_TASK_NOTC_TIPS = 1003,
    HB = 1004,
    TX = 1005,
    DW = 1006,
    ZQ = 1007,
    QT = 1008,
    BALANCE1 = 1009,
    BALANCE2 = 1010,
    BALANCE3 = 1011,
    INSUFFICIENT_BALANCE = 1012,
    REDVIEW_NOT_FULL = 1013,
    REDVIEW_FULL = 1014,
    REDVIEW_BALANCE_TIPS = 1015,
    REDVIEW_REMAIN_TIME = 1016,
    REDVIEW_SPEEDUP_ITEM_TEXT = 1017,
    CLOSE_RED_TIPS = 1018,
    TX_RD = 1019,
    TX_RD_RW = 1020,
    TX_TIPS = 1021,
    TX_TIPS2 = 1022,
    TX_SUC = 1023,
    TX_SUC2 = 1024,
    TX_TO_VIVO_TIP = 1025,
    TX_TO_VIVO_TIP2 = 1026,
    TX_FAIL = 1027,
    TX_BALANCE_ITEM_TIPS = 1028,
    TX_BALANCE_YT_TIPS = 1029,
    HOURLY_TASK_UNDONE_TIPS = 1030,
    HOURLY_TASK_TIPS = 1031,
    GUOG_TASK_TIPS = 1032,
    HOURLY_REWARD = 1033,
    DAILY_LIMIT = 1034,
    HOURLY_ENTER_COUNT_TIPS = 1035,
    HOURLY_COUNT_TIPS = 1036,
    DAILY_TX_LIMIT = 1037,
    HOURLY_ENTER_CD = 1038,
    SURPRISE_ENTER_CD = 1039,
    SURPRISE_FULL = 1040,
    HOURLY_MAX_AMOUNT = 1041,
    GUOG_AMOUNT_TIPS = 1042,
    HOURLY_APPRENTICE_REWARD = 1043,
    TOTAL_GRAND = 1044,
    SHOUTU_TIPS = 1045,
    TOTAL_APPRENTICE = 1046,
    MY_INVIT_CODE = 1047,
    MY_INVIT_URL = 1048,
    COPY_URL_SUCCESS = 1049,
    BTN_T_1 = 1050,
    BTN_T_2 = 1051,
    BTN_T_3 = 1052,
    BTN_T_4 = 1053,
    TITLE_0 = 1054,
    TITLE_1 = 1055,
    TITLE_2 = 1056,
    TITLE_3 = 1057,
    TITLE_4 = 1058,
    TITLE_5 = 1059,
    TITLE_6 = 1060,
    TIPS_1 = 1061,
    TIPS_2 = 1062,
    TIPS_3 = 1063,
    TIPS_4 = 1064,
    TIPS_5 = 1065,
    TIPS_6 = 1066,
    TIPS_7 = 1067,
    TIPS_8 = 1068,
    TIPS_9 = 1069,
    TIPS_10 = 1070,
    TIPS_11 = 1071,
    TIPS_12 = 1072,
    TIPS_13 = 1073,
    TIPS_14 = 1074,
    TIPS_15 = 1075,
    TIPS_16 = 1076,
    TIPS_17 = 1077,
    TIPS_18 = 1078,
    TIPS_19 = 1079,
    TIPS_20 = 1080,
    TIPS_21 = 1081,
    TIPS_22 = 1082,
    TIPS_23 = 1083,
    TIPS_24 = 1084,
    TIPS_25 = 1085,
    TIPS_26 = 1086,
    TIPS_27 = 1087,
    TIPS_28 = 1088,
    TIPS_29 = 1089,
    TITLE_APPRENTICE_TX = 1090,
    TIPS_AD = 1091,
    LQ = 1092,
    JF = 1093,
    MY_QB = 1094,
    YQ_SUCEESS = 1095,
    TI_Y = 1096,
    SL_TITLE = 1097,
    SL_CONTENT = 1098,
    ST_TIPS1 = 1099,
    ST_TIPS2 = 1100,
    ST_TIPS3 = 1101,
    ST_TIPS4 = 1102,
    ST_TIPS5 = 1103,
    ST_TIPS6 = 1104,
    ST_TIPS7 = 1105,
    ST_TIPS8 = 1106,
    ST_TIPS9 = 1107,
    ST_TIPS10 = 1108,
    ST_TIPS11 = 1109,
    ST_TIPS12 = 1110,
    ST_TIPS13 = 1111,
    ST_TIPS14 = 1112,
    ST_TIPS15 = 1113,
    LANGUAGE = 1114,
    XINGFUZP = 1115,
    ZHENGDIANSHA = 1116,
    Prompt_Tips1 = 1117,
    Prompt_Tips2 = 1118,
    Prompt_Tips3 = 1119,
    YSXY_Tips = 1120,
};

// The entry name of a key (its member name); "" for a number that is no member.
std::string_view EnumName(ELang_Cat1 key);
std::string_view EnumName(ELang_Cat2 key);
std::string_view EnumName(ELang_Cat3 key);
std::string_view EnumName(ESDKLanguage key);

class Language {
  public:
    using Json = nlohmann::ordered_json;

    // Error code of a packaged member that does not fit its entry.
    static constexpr int kErrorCode = 10000;
    static constexpr std::string_view kPathPrefix = "Vantrel/Config/Language";

    // Every entry name, in declaration order: game-screen texts, lists, SDK texts.
    static const std::vector<std::string_view>& EntryNames();
    // The four entries that hold lists of texts.
    static bool IsListEntry(std::string_view key);
    static bool IsEntry(std::string_view key);

    // Fills the table from "Vantrel/Config/Language<CN|EN>/LanguageConfig", then from
    // ".../GameLangConfig/<AppID>" on top. Missing or broken files are logged and leave the
    // table as it was.
    static void Init();
    // In review mode applies ".../ScoreLangConfig" first, then the remote entries of `str`:
    // "NAME:text|NAME:[a,b,c]" (values plain, scrambled here). Answers the error that stopped
    // it (pieces before it stay applied), nullopt on success.
    static std::optional<std::string> FillRemoteLanguage(std::string_view str);
    // Writes the members of an object of scrambled values into their entries: a text into a
    // text entry, an array of texts into a list entry. Other keys, empty arrays, fractions,
    // booleans, nulls and objects are skipped; a member that does not fit its entry (a whole
    // number, a list of them, a text for a list, a list for a text) stops it with error 10000.
    static void Apply(const Json& entries);
    // Back to the starting state (a new run, tests).
    static void Clear();

    // The raw, still scrambled text entry; nullopt when absent, not an entry or a list.
    // "<list entry>_<n>" (here and as a key of Apply) names item n of a list entry.
    static std::optional<std::string> GetStrByKey(std::string_view key);
    // The raw, still scrambled list entry; nullopt when absent or not a list.
    static std::optional<std::vector<std::string>> GetListByKey(std::string_view key);
    // The descrambled text entry ("" when empty, absent or a list).
    static std::string GetText(std::string_view key);
    // The descrambled item of a list entry; "" outside the list.
    static std::string GetListItem(std::string_view key, int index);

    // One getter per text entry.
    static std::string G_MAIN_AGE_TIPS() { return GetText("MAIN_AGE_TIPS"); }
    static std::string G_MAIN_START() { return GetText("MAIN_START"); }
    static std::string G_MAIN_LOADING() { return GetText("MAIN_LOADING"); }
    static std::string G_MAIN_TIP1() { return GetText("MAIN_TIP1"); }
    static std::string G_MAIN_TIP2() { return GetText("MAIN_TIP2"); }
    static std::string G_MAIN_TIP3() { return GetText("MAIN_TIP3"); }
    static std::string G_MAIN_TIP4() { return GetText("MAIN_TIP4"); }
    static std::string G_MAIN_TIP5() { return GetText("MAIN_TIP5"); }
    static std::string G_MAIN_WX_LOGIN() { return GetText("MAIN_WX_LOGIN"); }
    static std::string G_MAIN_APPLE_LOGIN() { return GetText("MAIN_APPLE_LOGIN"); }
    static std::string G_MAIN_GUEST_LOGIN() { return GetText("MAIN_GUEST_LOGIN"); }
    static std::string G_MAIN_HEALTH_GAME_ADVICE() { return GetText("MAIN_HEALTH_GAME_ADVICE"); }
    static std::string G_GAME_STEP() { return GetText("GAME_STEP"); }
    static std::string G_GAME_LEVEL() { return GetText("GAME_LEVEL"); }
    static std::string G_GAME_JUMP() { return GetText("GAME_JUMP"); }
    static std::string G_GAME_FLYBAG() { return GetText("GAME_FLYBAG"); }
    static std::string G_GAME_SIGN() { return GetText("GAME_SIGN"); }
    static std::string G_GAME_ZHUANPAN() { return GetText("GAME_ZHUANPAN"); }
    static std::string G_GAME_MIAOSHA() { return GetText("GAME_MIAOSHA"); }
    static std::string G_GAME_SHOUTU() { return GetText("GAME_SHOUTU"); }
    static std::string G_GAME_QIANGTI() { return GetText("GAME_QIANGTI"); }
    static std::string G_NEEDPLANE_TITLE() { return GetText("NEEDPLANE_TITLE"); }
    static std::string G_NEEDPLANE_FREE() { return GetText("NEEDPLANE_FREE"); }
    static std::string G_NEEDPLANE_EXTRA() { return GetText("NEEDPLANE_EXTRA"); }
    static std::string G_SETTING_TITLE() { return GetText("SETTING_TITLE"); }
    static std::string G_SETTING_RESTART() { return GetText("SETTING_RESTART"); }
    static std::string G_SETTING_UPDATE_VERSION() { return GetText("SETTING_UPDATE_VERSION"); }
    static std::string G_DEAD_TITLE() { return GetText("DEAD_TITLE"); }
    static std::string G_DEAD_ADD_STEP() { return GetText("DEAD_ADD_STEP"); }
    static std::string G_DEAD_RELIFE() { return GetText("DEAD_RELIFE"); }
    static std::string G_FAIL_TITLE() { return GetText("FAIL_TITLE"); }
    static std::string G_FAIL_RECHALLENGE() { return GetText("FAIL_RECHALLENGE"); }
    static std::string G_WIN_TITLE() { return GetText("WIN_TITLE"); }
    static std::string G_WIN_SHARE() { return GetText("WIN_SHARE"); }
    static std::string G_WIN_RESTART() { return GetText("WIN_RESTART"); }
    static std::string G_WIN_NEXTLEVEL() { return GetText("WIN_NEXTLEVEL"); }
    static std::string G_WIN_SCORE() { return GetText("WIN_SCORE"); }
    static std::string G_TOAST_TIPS1() { return GetText("TOAST_TIPS1"); }
    static std::string G_TOAST_TIPS2() { return GetText("TOAST_TIPS2"); }
    static std::string G_TOAST_TIPS3() { return GetText("TOAST_TIPS3"); }
    static std::string G_TOAST_TIPS4() { return GetText("TOAST_TIPS4"); }
    static std::string G_TOAST_TIPS5() { return GetText("TOAST_TIPS5"); }
    static std::string G_HB() { return GetText("HB"); }
    static std::string G_TX() { return GetText("TX"); }
    static std::string G_DW() { return GetText("DW"); }
    static std::string G_ZQ() { return GetText("ZQ"); }
    static std::string G_QT() { return GetText("QT"); }
    static std::string G_BALANCE1() { return GetText("BALANCE1"); }
    static std::string G_BALANCE2() { return GetText("BALANCE2"); }
    static std::string G_BALANCE3() { return GetText("BALANCE3"); }
    static std::string G_INSUFFICIENT_BALANCE() { return GetText("INSUFFICIENT_BALANCE"); }
    static std::string G_REDVIEW_NOT_FULL() { return GetText("REDVIEW_NOT_FULL"); }
    static std::string G_REDVIEW_FULL() { return GetText("REDVIEW_FULL"); }
    static std::string G_REDVIEW_BALANCE_TIPS() { return GetText("REDVIEW_BALANCE_TIPS"); }
    static std::string G_REDVIEW_REMAIN_TIME() { return GetText("REDVIEW_REMAIN_TIME"); }
    static std::string G_REDVIEW_SPEEDUP_ITEM_TEXT() {
        return GetText("REDVIEW_SPEEDUP_ITEM_TEXT");
    }
    static std::string G_CLOSE_RED_TIPS() { return GetText("CLOSE_RED_TIPS"); }
    static std::string G_TX_RD() { return GetText("TX_RD"); }
    static std::string G_TX_RD_RW() { return GetText("TX_RD_RW"); }
    static std::string G_TX_TIPS() { return GetText("TX_TIPS"); }
    static std::string G_TX_TIPS2() { return GetText("TX_TIPS2"); }
    static std::string G_TX_SUC() { return GetText("TX_SUC"); }
    static std::string G_TX_SUC2() { return GetText("TX_SUC2"); }
    static std::string G_TX_TO_VIVO_TIP() { return GetText("TX_TO_VIVO_TIP"); }
    static std::string G_TX_TO_VIVO_TIP2() { return GetText("TX_TO_VIVO_TIP2"); }
    static std::string G_TX_FAIL() { return GetText("TX_FAIL"); }
    static std::string G_TX_BALANCE_ITEM_TIPS() { return GetText("TX_BALANCE_ITEM_TIPS"); }
    static std::string G_TX_BALANCE_YT_TIPS() { return GetText("TX_BALANCE_YT_TIPS"); }
    static std::string G_HOURLY_TASK_UNDONE_TIPS() { return GetText("HOURLY_TASK_UNDONE_TIPS"); }
    static std::string G_HOURLY_TASK_TIPS() { return GetText("HOURLY_TASK_TIPS"); }
    static std::string G_GUOG_TASK_TIPS() { return GetText("GUOG_TASK_TIPS"); }
    static std::string G_HOURLY_REWARD() { return GetText("HOURLY_REWARD"); }
    static std::string G_DAILY_LIMIT() { return GetText("DAILY_LIMIT"); }
    static std::string G_HOURLY_ENTER_COUNT_TIPS() { return GetText("HOURLY_ENTER_COUNT_TIPS"); }
    static std::string G_HOURLY_COUNT_TIPS() { return GetText("HOURLY_COUNT_TIPS"); }
    static std::string G_DAILY_TX_LIMIT() { return GetText("DAILY_TX_LIMIT"); }
    static std::string G_HOURLY_ENTER_CD() { return GetText("HOURLY_ENTER_CD"); }
    static std::string G_SURPRISE_ENTER_CD() { return GetText("SURPRISE_ENTER_CD"); }
    static std::string G_SURPRISE_FULL() { return GetText("SURPRISE_FULL"); }
    static std::string G_HOURLY_MAX_AMOUNT() { return GetText("HOURLY_MAX_AMOUNT"); }
    static std::string G_GUOG_AMOUNT_TIPS() { return GetText("GUOG_AMOUNT_TIPS"); }
    static std::string G_HOURLY_APPRENTICE_REWARD() { return GetText("HOURLY_APPRENTICE_REWARD"); }
    static std::string G_TOTAL_GRAND() { return GetText("TOTAL_GRAND"); }
    static std::string G_SHOUTU_TIPS() { return GetText("SHOUTU_TIPS"); }
    static std::string G_TOTAL_APPRENTICE() { return GetText("TOTAL_APPRENTICE"); }
    static std::string G_MY_INVIT_CODE() { return GetText("MY_INVIT_CODE"); }
    static std::string G_MY_INVIT_URL() { return GetText("MY_INVIT_URL"); }
    static std::string G_COPY_URL_SUCCESS() { return GetText("COPY_URL_SUCCESS"); }
    static std::string G_BTN_T_1() { return GetText("BTN_T_1"); }
    static std::string G_BTN_T_2() { return GetText("BTN_T_2"); }
    static std::string G_BTN_T_3() { return GetText("BTN_T_3"); }
    static std::string G_BTN_T_4() { return GetText("BTN_T_4"); }
    static std::string G_TITLE_0() { return GetText("TITLE_0"); }
    static std::string G_TITLE_1() { return GetText("TITLE_1"); }
    static std::string G_TITLE_2() { return GetText("TITLE_2"); }
    static std::string G_TITLE_3() { return GetText("TITLE_3"); }
    static std::string G_TIPS_1() { return GetText("TIPS_1"); }
    static std::string G_TIPS_2() { return GetText("TIPS_2"); }
    static std::string G_TIPS_3() { return GetText("TIPS_3"); }
    static std::string G_TIPS_4() { return GetText("TIPS_4"); }
    static std::string G_TIPS_5() { return GetText("TIPS_5"); }
    static std::string G_TIPS_6() { return GetText("TIPS_6"); }
    static std::string G_TIPS_7() { return GetText("TIPS_7"); }
    static std::string G_TIPS_8() { return GetText("TIPS_8"); }
    static std::string G_TIPS_9() { return GetText("TIPS_9"); }
    static std::string G_TIPS_10() { return GetText("TIPS_10"); }
    static std::string G_TIPS_11() { return GetText("TIPS_11"); }
    static std::string G_TIPS_12() { return GetText("TIPS_12"); }
    static std::string G_TIPS_13() { return GetText("TIPS_13"); }
    static std::string G_TIPS_14() { return GetText("TIPS_14"); }
    static std::string G_TIPS_15() { return GetText("TIPS_15"); }
    static std::string G_TIPS_16() { return GetText("TIPS_16"); }
    static std::string G_TIPS_17() { return GetText("TIPS_17"); }
    static std::string G_TIPS_18() { return GetText("TIPS_18"); }
    static std::string G_TIPS_19() { return GetText("TIPS_19"); }
    static std::string G_TIPS_20() { return GetText("TIPS_20"); }
    static std::string G_TIPS_21() { return GetText("TIPS_21"); }
    static std::string G_TIPS_22() { return GetText("TIPS_22"); }
    static std::string G_TIPS_23() { return GetText("TIPS_23"); }
    static std::string G_TIPS_24() { return GetText("TIPS_24"); }
    static std::string G_TIPS_25() { return GetText("TIPS_25"); }
    static std::string G_TIPS_26() { return GetText("TIPS_26"); }
    static std::string G_TIPS_27() { return GetText("TIPS_27"); }
    static std::string G_TIPS_28() { return GetText("TIPS_28"); }
    static std::string G_TIPS_29() { return GetText("TIPS_29"); }
    static std::string G_TITLE_APPRENTICE_TX() { return GetText("TITLE_APPRENTICE_TX"); }
    static std::string G_TIPS_AD() { return GetText("TIPS_AD"); }
    static std::string G_LQ() { return GetText("LQ"); }
    static std::string G_JF() { return GetText("JF"); }
    static std::string G_MY_QB() { return GetText("MY_QB"); }
    static std::string G_YQ_SUCEESS() { return GetText("YQ_SUCEESS"); }
    static std::string G_TI_Y() { return GetText("TI_Y"); }
    static std::string G_XINGFUZP() { return GetText("XINGFUZP"); }
    static std::string G_ZHENGDIANSHA() { return GetText("ZHENGDIANSHA"); }
    static std::string G_Prompt_Tips1() { return GetText("Prompt_Tips1"); }
    static std::string G_Prompt_Tips2() { return GetText("Prompt_Tips2"); }
    static std::string G_Prompt_Tips3() { return GetText("Prompt_Tips3"); }
    static std::string G_YSXY_TIPS() { return GetText("YSXY_Tips"); }

    // List entries by position (from 0).
    static std::string G_ROU_TIPS(int index) { return GetListItem("ROU_TIPS", index); }
    static std::string G_TX_FAIL_NEWTIPS(int index) {
        return GetListItem("TX_FAIL_NEWTIPS", index);
    }
    static std::string G_RB_TASK_TIPS(int index) { return GetListItem("RB_TASK_TIPS", index); }
    static std::string G_RB_TASK_NOTC_TIPS(int index) {
        return GetListItem("RB_TASK_NOTC_TIPS", index);
    }

  private:
    static void ApplyFile(std::string_view path, std::string_view okLog);
};

}  // namespace vantrel
