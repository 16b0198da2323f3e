// CommFun: the small requests of the profile sync, the suggested nickname and the server clock.
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/text/Numbers.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/ParamMaker.h"

namespace vantrel {

namespace {

// Counts the integer 0 and text that parses as 0 as success. A missing result, a boolean, a float
// such as 0.0 or unparsable text is a failure; the parse must succeed, so the initial n of 0
// cannot pass for an answer.
bool ResultIsZero(const CommHttpCom::Json& rsp) {
    auto it = rsp.find("result");
    if (it == rsp.end()) return false;
    if (it->is_number_integer()) return it->get<std::int64_t>() == 0;
    int n = 0;
    return it->is_string() && engine::TryParseInt(it->get_ref<const std::string&>(), n) && n == 0;
}

}  // namespace

void CommFun::GetRandomNickName(std::function<void(std::optional<std::string>)> cb) {
    const std::string url = GetHost("recommend_nick") + "msg_id=" + engine::FormatInt(nextSid());
    CommHttpCom::ins()->get(url, [cb = std::move(cb)](std::optional<std::string> err,
                                                      std::optional<CommHttpCom::Json> rsp) {
        if (err) CommFun::Log("recommend_nick: " + *err);
        if (!cb) return;
        // Every path that yields no nickname falls through to the single nullopt call at the end;
        // the return after a good answer keeps the callback to one run.
        if (!err && rsp && ResultIsZero(*rsp)) {
            if (auto it = rsp->find("nick"); it != rsp->end() && it->is_string()) {
                cb(it->get<std::string>());
                return;
            }
        }
        cb(std::nullopt);
    });
}

void CommFun::SyncServerTime(std::function<void(bool)> cb) {
    // Checked before the request goes out, so the reply handler can call cb without testing it
    // again.
    if (!cb) {
        LogErr("SyncServerTime: a callback is required");
        return;
    }
    ParamMap param;
    const std::string url = GetHost("servertime") + ParamMaker::make(param).urlParam;
    CommHttpCom::ins()->get(url, [cb = std::move(cb)](std::optional<std::string> err,
                                                      std::optional<CommHttpCom::Json> rsp) {
        if (err) CommFun::Log("servertime: " + *err);
        // A transport error arrives without a reply object, so this test covers it too.
        if (!rsp || !ResultIsZero(*rsp)) {
            cb(false);
            return;
        }
        int serverTime = 0;
        if (auto it = rsp->find("servertime"); it != rsp->end()) {
            if (it->is_string()) {
                serverTime = Str2Int(it->get_ref<const std::string&>());
            } else if (it->is_number_integer()) {
                const auto n = it->get<std::int64_t>();
                // The range is checked before narrowing: 4294967297 cast straight to int would
                // typically become 1 and pass the test below. Out-of-range numbers leave
                // serverTime at 0.
                if (n > 0 && n <= std::numeric_limits<int>::max()) serverTime = static_cast<int>(n);
            }
        }
        // A clock the cash features trust is never set to nonsense.
        if (serverTime <= 0) {
            CommFun::LogErr("servertime: the answer has no usable servertime");
            cb(false);
            return;
        }
        // The clock is set before the callback runs, so the callback already sees the new time.
        DataTimeHelper::set_ServerTime(serverTime);
        cb(true);
    });
}

void CommFun::requestIPAdd(std::function<void(std::optional<std::string>)> onCompleted) {
    // Answers at once, inside the call and without a request, unlike the two requests above.
    if (onCompleted) onCompleted(std::nullopt);
}

}  // namespace vantrel
