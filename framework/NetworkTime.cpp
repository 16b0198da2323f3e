/*
 * Anchors a server time to the game clock and extrapolates from it. Start launches the getSTime
 * coroutine, which asks until an answer comes or the attempts run out, then stores the answer with
 * the game time of its arrival. Now adds the game seconds passed since then, and Zore derives a
 * day boundary from Now. The anchor is static, so all instances share it and a later answer
 * replaces it.
 */
#include "framework/NetworkTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpOperation.h"
#include "framework/CommonFunction.h"

namespace {
// Casting a NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and the
// rest is clamped before the cast. The fraction is dropped toward zero: 2.9 gives 2, -2.9 gives
// -2, and 3e9 gives 2147483647.
int32_t SaturateToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), lo, hi));
}
}  // namespace

// URL takes this value when the component is constructed, so changing ServerHost afterwards does
// not alter an existing instance's URL.
std::string NetworkTime::DefaultURL() {
    if (ServerHost.empty()) return {};
    return "http://" + ServerHost + ":" + std::to_string(kPort) + kBasePath;
}

void NetworkTime::Start() {
    if (URL.empty()) {
        engine::Log::Info("NetworkTime: no server address set, the server clock is not asked");
        return;
    }
    StartCoroutine(getSTime());
}

engine::Routine NetworkTime::getSTime() {
    // The loop has no end condition; it leaves through co_return on success or after the last
    // attempt. Five failures mean four pauses of 5 seconds, since the fifth gives up before
    // waiting.
    for (int attempt = 1;; ++attempt) {
        engine::HttpRequest request;
        request.url = URL + kTimePath;
        request.headers.emplace_back("Content-Type", "application/json;charset=utf-8");
        request.timeoutSeconds = kTimeoutSeconds;
        engine::HttpResult result = co_await engine::HttpOperation(std::move(request));
        if (result.ok) {
            isServerTime = true;
            // GameTime and TimeStart belong together: they are set with no suspension between
            // them, so Now does not see a new answer paired with an old arrival time.
            GameTime = engine::Time::time();
            // The sum is made in double so that adding the offset cannot overflow an int32. An
            // answer of 1000 is stored as 29800, and one of 2147483647 stays at that limit.
            TimeStart = SaturateToInt32(
                static_cast<double>(CommonFunction::ConvertInt(result.body)) + kUtcPlus8Seconds);
            co_return;
        }
        if (attempt >= kMaxAttempts) {
            engine::Log::Warning("NetworkTime: giving up after " + std::to_string(attempt) +
                                 " failed requests: " + result.error);
            co_return;
        }
        engine::Log::Warning("NetworkTime: request failed (" + result.error + "), retrying");
        co_await engine::WaitRealtime(kRetryDelaySeconds);
    }
}

// With TimeStart 1000, GameTime 12.5 and a game clock at 15.0, the 2.5 seconds passed are cut to 2
// and the result is 1002. Before an answer both anchors are 0, so this is just the whole seconds
// of the game clock; isServerTime tells the two cases apart.
int32_t NetworkTime::Now() {
    double since = std::trunc(static_cast<double>(engine::Time::time()) - GameTime);
    return SaturateToInt32(static_cast<double>(TimeStart) + since);
}

// A time of 100000 lies in day 1, so the result is 86400 + 86400 = 172800; a time exactly on a
// boundary, such as 86400, also moves on to 172800. The 64-bit arithmetic keeps the added day from
// overflowing near the int32 limit, where the result saturates.
int32_t NetworkTime::Zore() {
    int64_t now = Now();
    return SaturateToInt32(static_cast<double>((now / 86400) * 86400 + 86400));
}
