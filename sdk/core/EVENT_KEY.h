#pragma once
// The keys of the SDK bus (EventMgr). Each value equals its name; the comment says what the
// sender puts in the EventParam slots (nothing when no comment says otherwise).
#include <string_view>

namespace vantrel {

struct EVENT_KEY {
    // p1 = 1 (int) when sent by the remote command 4.
    static constexpr std::string_view INIT_OVER = "INIT_OVER";
    // p1 = the SDK sound id (Sound).
    static constexpr std::string_view PLAY_SOUND = "PLAY_SOUND";
    // p1 = the reply's remote-command member "sdsc" (nlohmann::ordered_json).
    static constexpr std::string_view SAFE_CTRL = "SAFE_CTRL";
    static constexpr std::string_view LEVEL_START = "LEVEL_START";
    static constexpr std::string_view UPDATE_DAILY_ADCT = "UPDATE_DAILY_ADCT";
    static constexpr std::string_view UPDATE_STEP_PROGRESS = "UPDATE_STEP_PROGRESS";
    // p1 = task number (int).
    static constexpr std::string_view RB_ITEM_CLICK = "RB_ITEM_CLICK";
    static constexpr std::string_view UPDATE_RED_BALANCE = "UPDATE_RED_BALANCE";
    static constexpr std::string_view UPDATE_APPRENTICE_BALANCE = "UPDATE_APPRENTICE_BALANCE";
    // p1 = prop id (int), p2 = count (a number from the wheel, a text from the shop).
    static constexpr std::string_view DZP_REWARDS_TO_GAME = "DZP_REWARDS_TO_GAME";
    static constexpr std::string_view CONFIG_UPDATE = "CONFIG_UPDATE";
    static constexpr std::string_view GAME_PRELOAD_COMPLETED = "GAME_PRELOAD_COMPLETED";
    static constexpr std::string_view HOURLY_TX_CLICK = "HOURLY_TX_CLICK";
    static constexpr std::string_view ON_PAUSE = "ON_PAUSE";
    static constexpr std::string_view ON_RESUME = "ON_RESUME";
    // p1 = text describing the cached videos.
    static constexpr std::string_view GM_ECPM_UPDATE = "GM_ECPM_UPDATE";
    static constexpr std::string_view ON_NEXT_GUIDE_LEVEL = "ON_NEXT_GUIDE_LEVEL";
    // p1 = level number as text.
    static constexpr std::string_view ON_JUMP_LEVEL = "ON_JUMP_LEVEL";
    static constexpr std::string_view LV_UP = "LV_UP";
    // p1 = panel name.
    static constexpr std::string_view UI_SHOW = "UI_SHOW";
    // p1 = panel name, p2 = flag.
    static constexpr std::string_view UI_HIDE = "UI_HIDE";
    static constexpr std::string_view CLEAR_PROP = "CLEAR_PROP";
    // p1 = 0 (number).
    static constexpr std::string_view SHOW_NATIVE_AD = "SHOW_NATIVE_AD";
    static constexpr std::string_view TIMER_TRIGGER = "TIMER_TRIGGER";
    static constexpr std::string_view TX_SUC = "TX_SUC";
    // p1 = the native download message text.
    static constexpr std::string_view APP_DOWNLOAD_PROGRESS = "APP_DOWNLOAD_PROGRESS";
    // p1 = key of one text row, p2 = value formatted into it; no record: refill all.
    static constexpr std::string_view LANGUAGE_UPDATE = "LANGUAGE_UPDATE";
    static constexpr std::string_view UPDATE_CQG = "UPDATE_CQG";
    static constexpr std::string_view UPDATE_USERINFO = "UPDATE_USERINFO";
    static constexpr std::string_view SHOW_LOADINGVIEW = "SHOW_LOADINGVIEW";
    static constexpr std::string_view WENLIX_VERIF_SUCC = "WENLIX_VERIF_SUCC";
    static constexpr std::string_view AB_CHANGED = "AB_CHANGED";
    static constexpr std::string_view PAUSE_BGM = "PAUSE_BGM";
    static constexpr std::string_view RESUME_BGM = "RESUME_BGM";
    static constexpr std::string_view CHILD_COUNT_CHANGED = "CHILD_COUNT_CHANGED";
    // p1 = granted (bool) when present.
    static constexpr std::string_view GET_IDFA = "GET_IDFA";
    // p1 = "PhoneState".
    static constexpr std::string_view REQUEST_PERSSION = "REQUEST_PERSSION";
};

}  // namespace vantrel
