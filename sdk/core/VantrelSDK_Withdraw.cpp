// VantrelSDK: the entry points of withdrawals, reservations, referral withdrawals, prize draws
// and the identity check. They normalise the request, make sure of the permissions and the
// login, and hand it to the client that owns its wire format.
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// One instance serves the whole process: the request clients, and the optional replacements for
// the permission and login steps.
struct WithdrawState {
    WithdrawModules modules;
    WithdrawGuards guards;
};

// Never destroyed: clients may still be answering while other statics go at exit.
WithdrawState& W() {
    // Built at the first call, so code that runs during static initialisation can use it whatever
    // the order.
    static WithdrawState* state = new WithdrawState();
    return *state;
}

bool CashOn() {
    const ConfigData* config = VantrelSDK::Config();
    return config && config->IsOpenRedBag();
}

// A non-empty vivoID is the whole test; WhenLoggedIn relies on it to decide whether a login is
// needed.
bool LoggedIn() {
    return !UserInfo::ins().vivoID.empty();
}

// A guard that has been set replaces the built-in check completely; the two are not chained. Auth
// follows the same pattern for the login.
void CheckPermission(std::function<void()> then) {
    if (W().guards.checkPermission) {
        W().guards.checkPermission(std::move(then));
    } else {
        VantrelSDK::_checkPermission(std::move(then));
    }
}

void Auth(std::function<void(bool)> then, int amount) {
    if (W().guards.auth) {
        W().guards.auth(std::move(then), amount);
    } else {
        VantrelSDK::_auth(std::move(then), amount);
    }
}

// Runs `send` once the user is logged in; a login that does not succeed answers `onFail`, so
// the caller is never left waiting.
void WhenLoggedIn(int amount, std::function<void()> send, std::function<void()> onFail) {
    // A logged-in user's request goes out inside this call. Otherwise it waits for the login's
    // answer, so whatever send captures must own its data.
    if (LoggedIn()) {
        send();
        return;
    }
    Auth(
        [send = std::move(send), onFail = std::move(onFail)](bool success) {
            if (success) {
                send();
            } else {
                CommFun::Log("withdrawal: the login did not succeed; nothing was sent");
                onFail();
            }
        },
        amount);
}

// Wraps a completion so that it runs at most once, whatever the client or panel does.
template <class Resp>
std::function<void(const Resp&)> Once(std::function<void(const Resp&)> cb) {
    // Copies of a std::function copy their captures, so the callback sits in a shared slot: when
    // one copy of the wrapper has fired, all the others are spent.
    auto slot = std::make_shared<std::function<void(const Resp&)>>(std::move(cb));
    return [slot](const Resp& resp) {
        // Also covers a caller that passed no callback, so the wrapped completion can be called
        // without a null test.
        if (!*slot) return;
        // Moved out before the call, so an answer that arrives while f is still running finds the
        // slot empty.
        std::function<void(const Resp&)> f = std::move(*slot);
        *slot = nullptr;
        f(resp);
    };
}

template <class Resp>
Resp Failure(std::string err) {
    Resp resp;
    resp.err = std::move(err);
    return resp;
}

// These texts reach the caller in the err member of the response, and most of them go to the log
// through Ready.
constexpr const char* kNotStarted = "the SDK has not started";
constexpr const char* kNoClient = "the request client is not available";
constexpr const char* kLoginFailed = "login failed";
constexpr const char* kBadAmount = "bad amount";

// Answers the failure with a log line; false when the client exists after the start-up.
template <class Resp, class Client>
bool Ready(const Client* client, std::string_view entry,
           const std::function<void(const Resp&)>& cb) {
    // The start-up is tested before the client, so a call made too early is reported as such even
    // when the client is missing too.
    const char* why = nullptr;
    if (!VantrelSDK::IsInit) {
        why = kNotStarted;
    } else if (!client) {
        why = kNoClient;
    }
    if (!why) return true;
    CommFun::LogErr(std::string(entry) + ": " + why + "; the request is refused");
    if (cb) cb(Failure<Resp>(why));
    return false;
}

// Success opens the success panel with the amount and answers when it hides.
template <class Resp>
void ShowSuccess(int amount, const Resp& resp, std::function<void(const Resp&)> cb) {
    // The response is copied into the hide callback because the client's own object may be gone by
    // the time the user closes the panel.
    UIMgr::showUI(
        VantrelSDK::kTxOKPanel, [amount](UIPanelAccess& panel) { panel.setAmount(amount, false); },
        nullptr,
        [cb = std::move(cb), resp] {
            if (cb) cb(resp);
        });
}

// Yuan text to fen, to the nearest fen; nullopt for text that is not a number of yuan or does
// not fit an int of fen.
std::optional<int> YuanTextToFen(std::string_view text) {
    const std::string trimmed = engine::Trim(text);
    double yuan = 0;
    if (trimmed.empty() || !engine::TryParseDouble(trimmed, yuan)) return std::nullopt;
    // Rounded before the range test, so the test sees whole fen. "21474836.48" becomes 2147483648,
    // one more than a 32-bit int holds, and is refused.
    const double fen = std::round(yuan * 100.0);
    // Written as a negated condition so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (!(fen >= static_cast<double>(std::numeric_limits<int>::min()) &&
          fen <= static_cast<double>(std::numeric_limits<int>::max()))) {
        return std::nullopt;
    }
    // Decimal arithmetic on the text itself: "0.53" is 53 fen, not the binary 52.99...
    return CommFun::ConvertToFen(trimmed);
}

}  // namespace

namespace {

// Gives empty text for a missing member, a value that is not a string or a document that is not an
// object. The type test matters because get<std::string> throws on other types.
std::string TextMember(const nlohmann::ordered_json& object, const char* name) {
    if (!object.is_object()) return "";
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return "";
    return it->get<std::string>();
}

}  // namespace

// Accepts nothing but a boolean true at result.isok; the text "true", the number 1 or a missing
// member all count as not verified.
bool VerifiedData::isok() const {
    if (!data.is_object()) return false;
    auto result = data.find("result");
    if (result == data.end() || !result->is_object()) return false;
    auto ok = result->find("isok");
    return ok != result->end() && ok->is_boolean() && ok->get<bool>();
}

std::string VerifiedData::idcard() const {
    return TextMember(data, "idcard");
}

std::string VerifiedData::realname() const {
    return TextMember(data, "realname");
}

bool VerifiedData::reason() const {
    const std::string text = TextMember(data, "reason");
    // The case is ignored for the English word, so "SUCCESS" passes; the Chinese word must match
    // exactly.
    return engine::ToLowerAscii(text) == "success" || text == "成功";
}

// Returned by reference so that the clients can be installed through it. Until a client is there,
// the entry point that needs it refuses with kNoClient.
WithdrawModules& VantrelSDK::withdrawModules() {
    return W().modules;
}

// Replaces the whole set at once: a guard left empty in the new set falls back to the built-in
// step.
void VantrelSDK::_setWithdrawGuards(WithdrawGuards guards) {
    W().guards = std::move(guards);
}

// ---------------------------------------------------------------- withdrawals

void VantrelSDK::WithTX(std::string_view actId, std::string_view rewardId, std::string_view amount,
                        std::string_view token, TXRespCallback cb) {
    // The text overload takes yuan and the int overloads take fen: "12.5" goes on as 1250.
    const std::optional<int> fen = YuanTextToFen(amount);
    if (!fen) {
        CommFun::LogErr("WithTX: \"" + std::string(amount) +
                        "\" is not an amount of yuan; the withdrawal is refused");
        if (cb) cb(Failure<TXResp>(kBadAmount));
        return;
    }
    WithTX(actId, rewardId, *fen, token, std::move(cb));
}

void VantrelSDK::WithTX(std::string_view actId, std::string_view rewardId, int amount,
                        std::string_view token, TXRespCallback cb) {
    WithTX(actId, rewardId, amount, token, nullptr, std::move(cb));
}

// The overload the other two end in. onPaid runs as soon as the client reports success, while cb
// waits until the success panel hides; a failure reaches cb alone.
void VantrelSDK::WithTX(std::string_view actId, std::string_view rewardId, int amount,
                        std::string_view token, TXRespCallback onPaid, TXRespCallback cb) {
    // Wrapped before anything else because cb is copied into the refusal, the login failure and
    // the answer, and just one of them may reach the caller.
    cb = Once(std::move(cb));
    if (!Ready<TXResp>(W().modules.tx.get(), "WithTX", cb)) return;
    // Copied into strings because the permission and login steps may finish after the caller's
    // text is gone.
    std::string act(actId), reward(rewardId), tok(token);
    // With cash off the request is still sent, but with amount 0 and empty ids. The token is
    // emptied too, so such a request takes the permission path below.
    if (!CashOn()) {
        amount = 0;
        act.clear();
        reward.clear();
        tok.clear();
    }

    TXRespCallback answer = [amount, onPaid, cb](const TXResp& resp) {
        if (resp.err) {
            cb(resp);
            return;
        }
        if (onPaid) onPaid(resp);
        // Counted and announced at once, before the panel can close.
        Storage::setInt(LOCALKEY::TX_SUC_CT, Storage::getInt(LOCALKEY::TX_SUC_CT, 0) + 1);
        EventMgr::ins().send(EVENT_KEY::TX_SUC);
        IOSBridge::Ins().requestNotify();
        ShowSuccess<TXResp>(amount, resp, cb);
    };
    auto send = [act, reward, amount, tok, answer, cb] {
        WhenLoggedIn(
            amount,
            [act, reward, amount, tok, answer, cb] {
                // Fetched again here, not captured at the top, because the client may have been
                // removed while permission and login were pending.
                if (TxModule* tx = W().modules.tx.get()) {
                    // The answer gets its own Once: the one around cb would not stop a repeated
                    // client answer from counting the withdrawal twice and opening the panel
                    // twice.
                    tx->exe(act, reward, amount, tok, Once(answer));
                } else {
                    cb(Failure<TXResp>(kNoClient));
                }
            },
            [cb] { cb(Failure<TXResp>(kLoginFailed)); });
    };
    // A request that carries a token skips the permission check and goes straight to the login
    // test.
    if (tok.empty()) {
        CheckPermission(std::move(send));
    } else {
        send();
    }
}

// Follows the permission, login, client order of WithTX but takes no token and hands the client's
// answer straight to cb: no success panel, no success count and no TX_SUC event.
void VantrelSDK::WithTxReserve(std::string_view actId, std::string_view rewardId, int amount,
                               TXRespCallback cb) {
    cb = Once(std::move(cb));
    if (!Ready<TXResp>(W().modules.txReserve.get(), "WithTxReserve", cb)) return;
    std::string act(actId), reward(rewardId);
    if (!CashOn()) {
        amount = 0;
        act.clear();
        reward.clear();
    }
    CheckPermission([act, reward, amount, cb] {
        WhenLoggedIn(
            amount,
            [act, reward, amount, cb] {
                if (TxModuleReserve* reserve = W().modules.txReserve.get()) {
                    reserve->exe(act, reward, amount, cb);
                } else {
                    cb(Failure<TXResp>(kNoClient));
                }
            },
            [cb] { cb(Failure<TXResp>(kLoginFailed)); });
    });
}

void VantrelSDK::InviteTx(std::string_view actId, std::string_view rewardId, int amount,
                          std::string_view token, InviteTXRespCallback cb) {
    cb = Once(std::move(cb));
    if (!Ready<InviteTXResp>(W().modules.inviteTx.get(), "InviteTx", cb)) return;
    std::string act(actId), reward(rewardId), tok(token);
    if (!CashOn()) {
        amount = 0;
        act.clear();
        reward.clear();
        tok.clear();
    }
    // Success opens the panel but does not touch TX_SUC_CT or send TX_SUC, so referral withdrawals
    // stay out of that count.
    InviteTXRespCallback answer = [amount, cb](const InviteTXResp& resp) {
        if (resp.err) {
            cb(resp);
            return;
        }
        ShowSuccess<InviteTXResp>(amount, resp, cb);
    };
    // Permission is checked here even when a token is given, unlike in WithTX.
    CheckPermission([act, reward, amount, tok, answer, cb] {
        WhenLoggedIn(
            amount,
            [act, reward, amount, tok, answer, cb] {
                if (InviteTxModule* invite = W().modules.inviteTx.get()) {
                    invite->exe(act, reward, amount, tok, Once(answer));
                } else {
                    cb(Failure<InviteTXResp>(kNoClient));
                }
            },
            [cb] { cb(Failure<InviteTXResp>(kLoginFailed)); });
    });
}

// ---------------------------------------------------------------- draws and identity check

void VantrelSDK::DzpStart(LotteryCallback cb) {
    cb = Once(std::move(cb));
    if (!Ready<LotteryData>(W().modules.lottery.get(), "DzpStart", cb)) return;
    // The first argument tells the two draws apart for the shared lottery client: 0 here, 1 in
    // SurpriseStart. Neither draw goes through the permission or login steps.
    W().modules.lottery->exe(0, std::move(cb));
}

void VantrelSDK::SurpriseStart(LotteryCallback cb) {
    cb = Once(std::move(cb));
    if (!Ready<LotteryData>(W().modules.lottery.get(), "SurpriseStart", cb)) return;
    W().modules.lottery->exe(1, std::move(cb));
}

namespace {

// A referral query through the client; a refusal answers none at once.
void Query(std::string_view entry, std::string_view cmd, std::string_view queryId,
           std::string_view pic, ApprenticeCallback cb) {
    // The same run-once guard as Once, written out because this callback takes an optional JSON
    // reply by value instead of a const response reference.
    cb = [slot = std::make_shared<ApprenticeCallback>(std::move(cb))](
             std::optional<nlohmann::ordered_json> reply) {
        if (!*slot) return;
        ApprenticeCallback f = std::exchange(*slot, nullptr);
        f(std::move(reply));
    };
    Apprentice* client = W().modules.apprentice.get();
    const char* why = !VantrelSDK::IsInit ? kNotStarted : (!client ? kNoClient : nullptr);
    if (why) {
        CommFun::LogErr(std::string(entry) + ": " + why + "; the request is refused");
        // This callback has no error member, so an empty optional is how a refusal reaches the
        // caller; the reason is found in the log alone.
        cb(std::nullopt);
        return;
    }
    client->exe(cmd, queryId, pic, std::move(cb));
}

}  // namespace

// The three referral calls differ in the command and in which argument they fill; the unused one
// is passed as empty text.
void VantrelSDK::QueryInvitRewards(ApprenticeCallback cb) {
    Query("QueryInvitRewards", "queryInvitRewards", "", "", std::move(cb));
}

void VantrelSDK::SetParentInviteCode(std::string_view pic, ApprenticeCallback cb) {
    Query("SetParentInviteCode", "setParentInviteCode", "", pic, std::move(cb));
}

void VantrelSDK::QueryInvitChildren(std::string_view queryId, ApprenticeCallback cb) {
    Query("QueryInvitChildren", "queryInvitChildren", queryId, "", std::move(cb));
}

// The card number and name go to the client as given; no permission or login step comes first, and
// a refusal arrives as a VerifiedData with err set.
void VantrelSDK::VerifiedStart(std::string_view cardNo, std::string_view realName,
                               VerifiedCallback cb) {
    cb = Once(std::move(cb));
    if (!Ready<VerifiedData>(W().modules.verified.get(), "VerifiedStart", cb)) return;
    W().modules.verified->exe(cardNo, realName, std::move(cb));
}

}  // namespace vantrel
