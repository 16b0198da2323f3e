#pragma once
// The SDK's static utility class: the debug and error logs, the numbered error report (the
// SDK's one reporting sink), message ids, money and number conversions, text labels with
// money-word placeholders, Base64 and the text table's scrambler, the configuration's record
// lists, the fly-in of reward icons, the orderly forced close, and the feature gates and ad
// limits.
//
// Money is an integer count of fen; yuan appear only in labels and request parameters. A text
// argument that may be missing is passed as the empty text. Nothing here throws.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/text/Numbers.h"
#include "engine/tween/Tween.h"
#include "framework/StringMap.h"
#include "sdk/core/TXResp.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace vantrel {

// SDK sound ids, carried as `p1` of the bus event PLAY_SOUND; the game plays them.
enum class Sound {
    DZP_OPEN = 100,
    DZP_START = 101,
    REWARD_RB_OPEN = 102,
    REWARD_RB_CLICK = 103,
    BUTTON_CLICK = 104,
    BUTTON_ERROR = 105,
    BUTTON_CLOSE = 106,
    BUTTON_START = 107,
    BUTTON_CONFIRM = 108,
    TIMES_ADD = 109,
};

// Byte encodings of text for Base64 and URL decoding: UTF-8, UTF-16 little-endian, 7-bit
// ASCII (other characters become '?').
enum class TextEncoding { UTF8, Unicode, ASCII };

// Codes of the ad aggregation platforms, as GetAdOrigin gives them.
enum class PlatformAggregationType { JHL = 1, ZTL = 2, DSL = 3 };

// A record list of the configuration: key to the item's fields.
using ConfigRecords = std::map<int, std::vector<std::string>>;

class CommFun {
  public:
    CommFun() = delete;

    // ============================================================ logs and error reports

    // Debug log under the SDK tag, printed only when debugging is asked for: VaAppConfig's
    // IsDevelop, its IsDebug in a developer build (no NDEBUG), or the stored flag "ForcedLog".
    // Otherwise the first call switches the engine's info lines off for the run (warnings and
    // errors still print). A non-empty colour wraps the text in colour markup.
    static void Log(std::string_view value, std::string_view color = {});
    // Error log under the SDK tag, always.
    static void LogErr(std::string_view value);
    // Error log "OnCommError: code = <code>, msg = <msg>" and the report pb_comm_err with
    // ErrMsg "Code:<code>|Msg:<msg>", the message cut to its first kErrMsgMaxLength characters
    // (UTF-16 units). Without a reporter (before the SDK start) only the log is written.
    static void OnError(int errCode, std::string_view errMsg);
    static constexpr int kErrMsgMaxLength = 100;

    // 1, 2, 3 ... for the run: request message ids and SDK timer ids share it.
    static int nextSid();
    static inline int sid = 0;

    // Platform facts sent with every signed request.
    static int GetPlatform() { return 3; }
    static bool IsIpad() { return false; }
    // "zh" for a Chinese system language, "en" for English, otherwise nullopt.
    static std::optional<std::string> GetLanguage();
    // The OS version text; the argument is not used.
    static std::string GetVersionByModInfo(std::string_view infoStr);

    // ============================================================ API server

    // The request address up to its query: Constants::MainHost, "/", the path, "?".
    static std::string GetHost(std::string_view subUrl);
    // The unsigned request "get_risk" for the user; `onCompleted` gets true when the answer's
    // result is 0 and its riskLevel is 2, false in every other case (a failure included).
    static void requestRisk(std::string_view vivoID, std::string_view userID,
                            std::function<void(bool)> onCompleted);
    // The unsigned request "recommend_nick"; `cb` gets the answer's nick when its result is
    // 0, nullopt in every other case.
    static void GetRandomNickName(std::function<void(std::optional<std::string>)> cb);
    // "servertime": on result 0 the server clock takes the answer's servertime and `cb` gets
    // true; otherwise false and the clock is unchanged. Without `cb` nothing is sent.
    static void SyncServerTime(std::function<void(bool)> cb);
    // Sends nothing: `onCompleted`, when given, gets nullopt at once.
    static void requestIPAdd(std::function<void(std::optional<std::string>)> onCompleted);

    // ============================================================ close and sounds

    // Reports pb_comm_forcedout, then quits the app the orderly way 2 s later (SDK timer).
    static void ForceClose();
    static constexpr float kForceCloseDelay = 2.f;
    // Sends PLAY_SOUND on the SDK bus with p1 = the sound's value.
    static void PlaySound(Sound type);

    // ============================================================ labels
    // A missing (or destroyed) label is skipped. Shown texts have their money-word
    // placeholders replaced: by ConverMinganStrScoreModle in review mode, else ConverMinganStr.

    static void SetLabel(const engine::Ref<engine::Text>& label, std::string_view text);
    template <class T>
    requires std::is_arithmetic_v<T>
    static void SetLabel(const engine::Ref<engine::Text>& label, T value) {
        SetLabel(label, std::string_view(ValueText(value)));
    }
    // Every "%s" of the template replaced by `value` when there is one.
    static void SetLabel(const engine::Ref<engine::Text>& label, std::string_view templateStr,
                         std::optional<std::string_view> value);
    // Number label: "%s" replaced by the value in the number format ("F<n>" fixed, "N<n>"
    // with group separators; empty means "F2"). With "F2" one trailing "0" is dropped
    // (2.50 shows as 2.5, 3.00 as 3.0).
    static void SetLabel(const engine::Ref<engine::Text>& label, std::string_view templateStr,
                         double value, std::string_view formatModel = "F2");
    // "%h", "%t", "%y", "%z", "%q" replaced by the decoded cash words G_HB, G_TX, G_DW, G_ZQ,
    // G_QT of the text table.
    static std::string ConverMinganStr(std::string_view str);
    // The same for review mode: G_JF, G_LQ, G_JF, then the decoded G_ZQ and G_QT.
    static std::string ConverMinganStrScoreModle(std::string_view str);
    // The number text of the number label (without its "F2" trimming). Midpoints of the
    // exact binary value round away from zero; an unknown format is logged and reads as "F2".
    static std::string FormatNumber(double value, std::string_view format);

    // ============================================================ conversions

    static float ConvertToYuan(int fen);
    // Fen as a yuan text from the integer itself: no trailing zeros, "." as the point (30 gives
    // "0.3", 100 gives "1", 5 gives "0.05", -129 gives "-1.29").
    static std::string FenToYuanText(int fen);
    // Fen as the yuan text money is shown in: always two decimals, from the integer itself
    // (30 gives "0.30", 100 gives "1.00", -129 gives "-1.29").
    static std::string YuanF2Text(std::int64_t fen);
    // The text read as an int of fen; missing or bad text gives 0.
    static float ConvertToYuan(std::string_view fen);
    // Yuan x 100 rounded to the nearest fen, halves to the even neighbour; not finite or out
    // of the int range gives 0 (logged).
    static int ConvertToFen(double yuan);
    // A yuan text ("0.29", "-3", "12.5") to fen with decimal arithmetic: no binary rounding,
    // half a fen to the even neighbour. Exponent forms go through ConvertToFen(double). Bad or
    // out-of-range text gives 0 (logged).
    static int ConvertToFen(std::string_view yuanText);
    // Decimal int or float (surrounding white space and a sign allowed); bad text gives 0.
    static int Str2Int(std::string_view v);
    static float Str2Float(std::string_view v);
    // The parts between "." joined and read as an int: "1.2.10" gives 1210. Empty or bad text
    // gives 0. Versions compare as these ints, so parts of different digit counts misorder
    // ("1.2.10" reads above "1.3.0").
    static int GetIntVersion(std::string_view version);

    // ============================================================ text and data

    // Base64 of the text's bytes in the encoding; on failure the source unchanged.
    static std::string Base64Encode(std::string_view source);
    static std::string Base64Encode(TextEncoding encodeType, std::string_view source);
    // The text of the decoded bytes; input that is not Base64, or whose bytes are not text in
    // the encoding, comes back unchanged.
    static std::string Base64Decode(std::string_view result);
    static std::string Base64Decode(TextEncoding encodeType, std::string_view result);
    // Descrambles a text-table value: Base64 to bytes (a text that is not Base64 is taken as
    // its own bytes), every byte XOR the key byte (low 8 bits of pwd), read as UTF-8. Empty
    // input gives ""; bytes that are not UTF-8 give "" and an error log, never broken text.
    static std::string DecodeStr(std::string_view result, int pwd);
    // The inverse: UTF-8 bytes XOR the key byte, then Base64.
    static std::string EncodeStr(std::string_view str, int pwd);
    // XOR of every byte with the key byte, in place; the default key is VaAppConfig::EncyptKey.
    static void Encypt(std::span<std::uint8_t> bytes, int pwd);
    static void Encypt(std::span<std::uint8_t> bytes);
    // Percent escapes and '+' decoded, the bytes read in the encoding (bad UTF-8 becomes
    // U+FFFD).
    static std::string UrlDeCode(std::string_view str, TextEncoding encoding = TextEncoding::UTF8);
    // "k1=v1,k2=v2" in key order (see KeyOrderLess), entries with an empty key or value left
    // out; "" when none remain.
    static std::string ParseToString(const StringMap& parameters);
    // The key order of ParseToString, standing in for a culture-aware comparison: characters
    // compare case-blind with symbols before digits before letters (other characters after, by
    // code point); only then lower case sorts before upper case, then plain byte order.
    static bool KeyOrderLess(std::string_view a, std::string_view b);
    // Record list "1,a;;3,b": items split at ";" (empty ones skipped but counted), fields at
    // ",", keyed by position or, with isUseFirstToKey, by the first field as an int (0 when
    // not one); the first item of a key wins. Empty text gives nullopt.
    static std::optional<ConfigRecords> ParseConfig(std::string_view value, bool isUseFirstToKey);
    // Swaps two elements; an index outside the array is logged and nothing changes.
    static void ExchangeIndex(std::vector<std::string>& ary, int index1, int index2);

    // ============================================================ dates, random, scene

    // 1970-01-01 00:00 plus the milliseconds, no time-zone conversion.
    static std::chrono::sys_time<std::chrono::milliseconds> NewDate(std::int64_t timestamp);
    // The local date-time's tick count (100 ns units since 0001-01-01), low 32 bits.
    static int GenerateRandomSeed();
    // Item `index` of `totalNum` spread over [min, max] with a random offset within its step;
    // 0 when totalNum is below 2.
    static float GetRandByIndex(float min, float max, int totalNum, int index);
    // True when the local hour of day of `enterSec` differs from the local hour now.
    static bool isHourly(std::int64_t enterSec);
    // Destroys (at the end of the frame) the object of every child of the node.
    static void DestroyAllChild(const engine::Ref<engine::Transform>& t);
    // Names from the top ancestor down to the node, joined by the separator.
    static std::string GetRoute(const engine::Ref<engine::Transform>& transform,
                                std::string_view splitter = "/");
    // Fly-in of one reward icon (an object with a CanvasGroup) from originPos to targetPos,
    // local positions; the caller owns and reuses the icon. An inactive handle when the object
    // or its canvas group is missing.
    static engine::Sequence SingleReceiveItemAni(const engine::Ref<engine::GameObject>& obj,
                                                 engine::Vector3 originPos,
                                                 engine::Vector3 targetPos, int totalNum,
                                                 int index);
    // Opens the messaging app through the platform bridge.
    static void JumpToOtherApp();
    // Opens a web page (an http or https address) in the desktop's browser. When it cannot be
    // opened (empty or not a web address, no opener) the player gets kPageNotOpenedToast and
    // the answer is false.
    static constexpr std::string_view kPageNotOpenedToast = "无法打开网页,请稍后再试!";
    static bool OpenWebPage(std::string_view url);
    // The store review view (nothing on this platform).
    static void GoIOSCommentsView();

    // A prize withdrawal is waiting for its answer.
    static inline bool isTxing = false;

    // ============================================================ feature gates and ad limits
    // Configuration switches, stored counters (today's in the day bag) and the server clock
    // turned into the answers the SDK root, panels and ads ask before they act. Without a
    // configuration every switch reads off and every number 0; texts that are not numbers
    // read as 0.

    // The stored "VERIFIED" while the configuration's IsOpenVerify is on, else true.
    static bool IsVerified();
    static void set_IsVerified(bool value);
    // The birth year is the 4 characters from position 6; adult when the server date's year
    // minus it is above 17 (years only). Shorter than 10 characters: false.
    static bool IsAdult(std::string_view idCard);
    // Cash mode: true; review mode: whether VaAppConfig::ScorePanelNames lists the name;
    // otherwise false.
    static bool IsCanShow(std::string_view name);
    // VaAppConfig::MyInvitationUrl, followed outside review mode by the stored code "IC".
    static std::string InvitationUrl();
    // Whole days since the registration ("REMOTE_REG_TIME_MS", else "VT_NEW_USER", unix
    // seconds) on the server clock, rounded half to even; at least 1.
    static int GetDaysFromRegTime();
    // 0: rewarded videos shown today; 1: "BALANCE_SGIN_CT"; 2: "MAX_LEVEL"; otherwise 0.
    static int GetStepTaskProgByType(int type);
    // The withdrawal-failure tip of the panel: the i-th of today's failures for it shows tip
    // i (the last repeats), counted in the day bag under "TX_FAIL_COUNT_" + panel when
    // selfAdd. "RoulettePanel" always shows the text-table entry G_TX_FAIL, uncounted.
    static std::string GetTXFailTips(std::string_view type, bool selfAdd = true);
    // Called with "4" for a refused start, the server's error text for a failed withdrawal,
    // none for a success.
    using TXCallback = engine::Delegate<void(const std::optional<std::string>&)>;
    // Seconds after which an unanswered withdrawal stops blocking the next one.
    static inline float TxGuardSeconds = 30.f;
    // Prize withdrawal of the lucky wheel (type 0) or the surprise box (any other type);
    // `amount` is yuan as text, an empty token is a missing one. One at a time (isTxing).
    static void GiveOutTX(int type, std::string_view token, std::string_view actId,
                          std::string_view awardId, std::string_view amount,
                          TXCallback cb = nullptr);
    // The version gate: false (after opening the forced-update view) when LowVersionRefused
    // is at or above the game version; the optional update view when LowVersionWarning is.
    // Versions compare as GetIntVersion.
    static bool CheckLowVersion();
    // The aggregation code ("1", "2", "3") of an ad network's name; other names unchanged.
    static std::string GetAdOrigin(std::string_view oriStr);
    // `ecpm` when the rewarded-video position id is longer than 15 characters, else `ecpmLv`
    // read as an int.
    static int GetEcpm(int ecpm, std::string_view ecpmLv);
    // The 1-based band of ecpmPro% x ecpm in the thresholds of ecpmLvMap (first one reached),
    // -1 when none is; "level" + band when isStr. "-1" for an eCPM of -1 or no map.
    static std::string GetEcpmLv(int ecpm, bool isStr = true);
    // Today's shows reached DailyVideoLimit (absent, non-numeric or 0: no limit).
    static bool IsVideoLimit();
    // With DailyVideoClickLimit [L1, L2] (either 0 or absent: off): clicks today >= L2, or
    // above L1 and above twice today's shows.
    static bool IsVideoClickLimit();

    // What the gates ask of the SDK root, its panels and its ads, which live beside or above
    // this library; the SDK start fills these in. An empty member keeps its fallback.
    struct GateServices {
        // UIMgr::ShowToastTip. Fallback: a debug log line.
        std::function<void(std::string_view text, float duration)> showToastTip;
        // UIMgr::ShowTXFail of the panel. Fallback: a debug log line.
        std::function<void(std::string_view panelName)> showTXFail;
        // UIMgr::ShowForceUpdateView and UIMgr::ShowUpdateView. Fallback: a debug log line.
        std::function<void()> showForceUpdateView;
        std::function<void()> showUpdateView;
        // RewardVideo::GetID(): the rewarded-video position id in use. Fallback: "".
        std::function<std::string()> rewardVideoId;
        // VantrelSDK::WithTX(actId, rewardId, amount in yuan, token, handler), connected by
        // SDKManager::init. Fallback: the handler gets a failure at once, so no withdrawal
        // stays pending.
        std::function<void(std::string_view actId, std::string_view rewardId,
                           std::string_view amount, std::string_view token,
                           std::function<void(const TXResp&)> handler)>
            withTX;
        // VantrelSDK::GameVersion. Fallback: "1.0.0".
        std::function<std::string()> gameVersion;
    };
    static void SetGateServices(GateServices services);
    static const GateServices& gateServices();

  private:
    template <class T>
    static std::string ValueText(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_integral_v<T>) {
            return engine::FormatInt(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<T, float>) {
            return engine::FormatFloat(value);
        } else {
            return engine::FormatDouble(static_cast<double>(value));
        }
    }
};

}  // namespace vantrel
