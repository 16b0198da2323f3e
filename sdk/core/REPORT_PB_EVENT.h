/*
 * Holds the event ids as compile-time strings, an array that repeats them, and the kinds of ads.
 * Report::SubmitEvent and Report::SubmitAD take an id as plain text and copy it into what they
 * send, so editing a string changes the id that goes out, while renaming a constant does not. The
 * array is kept in step with the constants by hand. The AD_TYPE values must stay 0 to 3 in this
 * order, because Report::SubmitAD uses them as an index into its own table of names.
 */
#pragma once
// Event ids of the analytics reports: each constant's value is the id that is sent, which is
// not the constant's name. The four rv_ad_* ids without the "pb_" prefix name ad statistics
// (Report::SubmitAD) and never go to the analytics service.
#include <array>
#include <string_view>

namespace vantrel {

// Serves as a scope; no object is needed. Static constexpr members are implicitly inline, so many
// sources can include the header, and the views point at string literals, which live as long as
// the program.
class REPORT_PB_EVENT {
  public:
    // The stem pb_dl_qd_ is shared by start, configuration, sync and login ids, while pb_gk_qd_
    // belongs to the sign constants. A search for "qd" alone mixes the two groups.
    static constexpr std::string_view GAME_START = "pb_dl_qd_enter";
    static constexpr std::string_view FILL_LOCAL_CFG = "pb_fill_local_cfg";
    static constexpr std::string_view FILL_CACHE_CFG = "pb_fill_cache_cfg";
    static constexpr std::string_view FILL_NET_CFG = "pb_fill_net_cfg";
    static constexpr std::string_view FILL_CFG_UPDATE = "pb_fill_cfg_update";
    // This id ends in "_end" and the local one below in "_timerend", so an id cannot be derived
    // from its constant's name.
    static constexpr std::string_view NET_CFG_TIMEREND = "pb_net_cfg_end";
    static constexpr std::string_view LOCAL_CFG_TIMEREND = "pb_local_cfg_timerend";
    static constexpr std::string_view GET_CFG_START = "pb_dl_qd_getcfg_start";
    static constexpr std::string_view GET_CFG_END = "pb_dl_qd_getcfg_end";
    static constexpr std::string_view INIT_GAME_DATA = "pb_init_gamedata";
    static constexpr std::string_view GET_CFG_ERR = "pb_dl_qd_getcfg_err";
    // Lies outside the stem pb_dl_qd_getcfg_, so a filter on that stem finds the start, end and
    // error of the fetch but not a parse error.
    static constexpr std::string_view PARSE_CFG_ERR = "pb_parsecfg_err";
    static constexpr std::string_view HIDE_PANEL_ERR = "pb_hide_panel_err";
    static constexpr std::string_view SYNC_DATA_START = "pb_dl_qd_syn_start";
    static constexpr std::string_view SYNC_DATA_RSP = "pb_dl_qd_syn_rsp";
    static constexpr std::string_view SYNC_DATA_END = "pb_dl_qd_syn_end";
    // Has no "pb_" prefix although it is not one of the rv_ad_* ids, so a test for the prefix
    // cannot tell the two kinds apart.
    static constexpr std::string_view GET_NICK_NAME = "syn_nickname_rsp";
    static constexpr std::string_view INIT_NEW_USER = "pb_dl_qd_init_newuser";
    static constexpr std::string_view INIT_AMOUNT_SHOW = "pb_dl_xrhb_show";
    static constexpr std::string_view INIT_AMOUNT_INIT = "pb_dl_xrhb_init";
    static constexpr std::string_view INIT_AMOUNT_ENTER = "pb_dl_xrhb_enter";
    static constexpr std::string_view INIT_AMOUNT_CLICK = "pb_dl_xrhb_cl";
    static constexpr std::string_view INIT_END = "pb_dl_qd_init_end";
    // The text before the digit also begins GAME_LOADED's id; compare whole ids, not prefixes.
    static constexpr std::string_view GAME_LOAD1 = "pb_game_res_load1";
    static constexpr std::string_view GAME_LOAD2 = "pb_game_res_load2";
    static constexpr std::string_view GAME_LOAD3 = "pb_game_res_load3";
    static constexpr std::string_view GAME_LOADED = "pb_game_res_loaded";
    // The capital L counts, since string_view comparison is case-sensitive. USE_RESURRECTION and
    // PROP_UP_STEP have mixed case too.
    static constexpr std::string_view SHOW_LOGIN = "pb_dl_qd_showLogin";
    static constexpr std::string_view ENTER_GAME = "pb_dl_qd_enter_game";
    static constexpr std::string_view COMM_ERR = "pb_comm_err";
    // Shares the stem pb_comm_ with COMM_ERR, so that stem does not select errors alone.
    static constexpr std::string_view FORCED_OUT = "pb_comm_forcedout";
    static constexpr std::string_view ON_PAUSE = "pb_on_pause";
    static constexpr std::string_view ON_RESUME = "pb_on_resume";
    static constexpr std::string_view STEP_VIEW_INIT = "pb_gk_step_init";
    // The stem pb_gk_hb_ is also used by the two CLICK_RBB_ constants and by FST_RESULT_REWARD
    // further down, whose names do not show it.
    static constexpr std::string_view CLICK_REDBAG_BALANCE = "pb_gk_hb_icon";
    // The icon's id starts with pb_gk_sprs_, the other two surprise ids with pb_sprs_. The
    // roulette and HOULYKILL groups are split the same way, so one prefix does not catch a whole
    // group.
    static constexpr std::string_view CLICK_SURPRISE_BTN = "pb_gk_sprs_icon";
    static constexpr std::string_view POP_UI_ERROR = "pb_dl_popui_err";
    static constexpr std::string_view HTTP_ERROR = "pb_dl_http_err";
    static constexpr std::string_view CLICK_DDHB_BTN = "pb_gk_ddhb_icon";
    static constexpr std::string_view CLICK_SURPRISE_ENTER = "pb_sprs_bm_cl";
    // A name starting with CLICK_ does not promise an id ending in "_cl": this one ends in "_res",
    // as do CLICK_RBB_TX_RST and CLICK_ROULETTE_GET.
    static constexpr std::string_view CLICK_SURPRISE_GET = "pb_sprs_rec_res";
    static constexpr std::string_view CLICK_RBB_GOTASK = "pb_gk_hb_cl";
    static constexpr std::string_view CLICK_RBB_TX_RST = "pb_gk_hb_res";
    static constexpr std::string_view CLICK_SIGN = "pb_gk_qd_icon";
    static constexpr std::string_view CLICK_SIGN_BTN = "pb_gk_qd_cl";
    // Easily confused with "pb_gk_qd_fst", the id of AUTO_POP_SIGN_VIEW; the two differ in where
    // the underscore stands.
    static constexpr std::string_view CLICK_FRIST_SIGN_BTN = "pb_gk_qdfst_cl";
    static constexpr std::string_view SIGN_TX = "pb_gk_qd_res";
    static constexpr std::string_view CLICK_ROULETTE = "pb_gk_zp_icon";
    static constexpr std::string_view CLICK_ROULETTE_HELP = "pb_zp_pt_cl";
    static constexpr std::string_view CLICK_ROULETTE_GET = "pb_zp_rec_res";
    static constexpr std::string_view CLICK_HOULYKILL = "pb_gk_ms_icon";
    static constexpr std::string_view CLICK_HOULYKILL_ENTER = "pb_ms_bm_cl";
    // Contains "qt" but belongs to the pb_ms_ ids; the GUOGKILL ids start with pb_qt_ or
    // pb_gk_qt_.
    static constexpr std::string_view CLICK_HOULYKILL_TX = "pb_ms_qt_cl";
    static constexpr std::string_view CLICK_CQG_TX = "pb_cqg_cl";
    static constexpr std::string_view CLICK_SHOUTU = "pb_gk_st_icon";
    static constexpr std::string_view SHOUTU_TX = "pb_st_tx_res";
    static constexpr std::string_view CLICK_GUOGKILL = "pb_gk_qt_icon";
    static constexpr std::string_view CLICK_GUOGKILL_INVITE = "pb_qt_yq_cl";
    // Not interchangeable with GUOGKILL_ENTER below: the names are close, but this id ends in
    // "tx_res" and that one in "bm_cl".
    static constexpr std::string_view CLICK_GUOGKILL_ENTERBTN = "pb_qt_tx_res";
    static constexpr std::string_view GUOGKILL_ENTER = "pb_qt_bm_cl";
    static constexpr std::string_view GUOGKILL_TX = "pb_qt_q_cl";
    static constexpr std::string_view AUTO_POP_SIGN_VIEW = "pb_gk_qd_fst";
    static constexpr std::string_view LV_START = "pb_gk_tg_start";
    // Carries "enter", while the start of a level is LV_START just above; the three ids share the
    // stem pb_gk_tg_.
    static constexpr std::string_view PASS_LV_POP_VIEW = "pb_gk_tg_enter";
    static constexpr std::string_view PASS_LV_POP_VIEW_CMP = "pb_gk_tg_res";
    static constexpr std::string_view PF_POP_VIEW = "pb_gk_pfhb_cl";
    static constexpr std::string_view PF_POP_VIEW_CMP = "pb_gk_pfhb_res";
    static constexpr std::string_view VERIFIED_OPEN = "pb_dl_sm_enter";
    static constexpr std::string_view VERIFIED_OK = "pb_dl_sm_res";
    static constexpr std::string_view FST_RESULT_REWARD = "pb_gk_hb_fst";
    // Does not use the "zp" of the other roulette ids, so a search for that part misses it.
    static constexpr std::string_view ROULETTE_START = "pb_turntable_video";
    static constexpr std::string_view AD_INIT = "pb_setup_ads";
    static constexpr std::string_view AD_VIDEO_CLICK = "pb_rv_ad_click";
    // This id is a prefix of those of AD_VIDEO_LOADED and AD_VIDEO_LOAD_FAILED; a prefix match
    // would count all three together.
    static constexpr std::string_view AD_VIDEO_LOAD = "pb_rv_ad_load";
    static constexpr std::string_view AD_VIDEO_LOADED = "pb_rv_ad_loaded";
    static constexpr std::string_view AD_VIDEO_SHOW = "pb_rv_ad_show";
    static constexpr std::string_view AD_VIDEO_REWARD = "pb_rv_ad_reward";
    static constexpr std::string_view AD_VIDEO_CLOSE = "pb_rv_ad_close";
    // The only AD_VIDEO_ constant whose id lacks "rv_ad".
    static constexpr std::string_view AD_VIDEO_PURCHASE = "pb_purchase";
    static constexpr std::string_view AD_VIDEO_LOAD_FAILED = "pb_rv_ad_load_failed";
    static constexpr std::string_view AD_VIDEO_SHOW_FAILED = "pb_rv_ad_show_failed";
    static constexpr std::string_view USE_RESURRECTION = "pb_VideoResurrectionUse";
    static constexpr std::string_view PROP_UP_STEP = "pb_VideoMovePropUp";
    // The four RV_ ids equal the matching AD_VIDEO_ ids without "pb_". Both are plain views, so
    // the compiler does not notice when one is passed for the other.
    static constexpr std::string_view RV_LOAD = "rv_ad_load";
    static constexpr std::string_view RV_LOADED = "rv_ad_loaded";
    static constexpr std::string_view RV_SHOW = "rv_ad_show";
    // A new constant also needs an entry in the list below and a larger array size. An entry too
    // many does not compile, but a size raised without an entry leaves an empty id at the end.
    static constexpr std::string_view RV_CLICK = "rv_ad_click";

    // Every id, in declaration order.
    static constexpr std::array<std::string_view, 87> All = {
        GAME_START,
        FILL_LOCAL_CFG,
        FILL_CACHE_CFG,
        FILL_NET_CFG,
        FILL_CFG_UPDATE,
        NET_CFG_TIMEREND,
        LOCAL_CFG_TIMEREND,
        GET_CFG_START,
        GET_CFG_END,
        INIT_GAME_DATA,
        GET_CFG_ERR,
        PARSE_CFG_ERR,
        HIDE_PANEL_ERR,
        SYNC_DATA_START,
        SYNC_DATA_RSP,
        SYNC_DATA_END,
        GET_NICK_NAME,
        INIT_NEW_USER,
        INIT_AMOUNT_SHOW,
        INIT_AMOUNT_INIT,
        INIT_AMOUNT_ENTER,
        INIT_AMOUNT_CLICK,
        INIT_END,
        GAME_LOAD1,
        GAME_LOAD2,
        GAME_LOAD3,
        GAME_LOADED,
        SHOW_LOGIN,
        ENTER_GAME,
        COMM_ERR,
        FORCED_OUT,
        ON_PAUSE,
        ON_RESUME,
        STEP_VIEW_INIT,
        CLICK_REDBAG_BALANCE,
        CLICK_SURPRISE_BTN,
        POP_UI_ERROR,
        HTTP_ERROR,
        CLICK_DDHB_BTN,
        CLICK_SURPRISE_ENTER,
        CLICK_SURPRISE_GET,
        CLICK_RBB_GOTASK,
        CLICK_RBB_TX_RST,
        CLICK_SIGN,
        CLICK_SIGN_BTN,
        CLICK_FRIST_SIGN_BTN,
        SIGN_TX,
        CLICK_ROULETTE,
        CLICK_ROULETTE_HELP,
        CLICK_ROULETTE_GET,
        CLICK_HOULYKILL,
        CLICK_HOULYKILL_ENTER,
        CLICK_HOULYKILL_TX,
        CLICK_CQG_TX,
        CLICK_SHOUTU,
        SHOUTU_TX,
        CLICK_GUOGKILL,
        CLICK_GUOGKILL_INVITE,
        CLICK_GUOGKILL_ENTERBTN,
        GUOGKILL_ENTER,
        GUOGKILL_TX,
        AUTO_POP_SIGN_VIEW,
        LV_START,
        PASS_LV_POP_VIEW,
        PASS_LV_POP_VIEW_CMP,
        PF_POP_VIEW,
        PF_POP_VIEW_CMP,
        VERIFIED_OPEN,
        VERIFIED_OK,
        FST_RESULT_REWARD,
        ROULETTE_START,
        AD_INIT,
        AD_VIDEO_CLICK,
        AD_VIDEO_LOAD,
        AD_VIDEO_LOADED,
        AD_VIDEO_SHOW,
        AD_VIDEO_REWARD,
        AD_VIDEO_CLOSE,
        AD_VIDEO_PURCHASE,
        AD_VIDEO_LOAD_FAILED,
        AD_VIDEO_SHOW_FAILED,
        USE_RESURRECTION,
        PROP_UP_STEP,
        RV_LOAD,
        RV_LOADED,
        RV_SHOW,
        RV_CLICK,
    };
};

// Kinds of ads in the ad statistics.
enum class AD_TYPE { VIDEO = 0, BANNER = 1, SPLASH = 2, NATIVE = 3 };

}  // namespace vantrel
