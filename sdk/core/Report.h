#pragma once
// The SDK's analytics reporter: every event goes to the analytics service with the user's,
// balance and ad-counter pairs added, and is mirrored to the API server ("event_report")
// inside the window the configuration opens; ad and cross-promotion statistics go to the
// API server as well. On the desktop the analytics service is a stand-in
// (engine/vendors/StatClient.h): events wait in memory until initStatSDK starts it, after the
// privacy consent, then each is one JSON line in "analytics.jsonl" in the data folder. Never
// fails toward the caller.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/Numbers.h"
#include "engine/vendors/StatClient.h"
#include "framework/StringMap.h"
#include "sdk/core/REPORT_PB_EVENT.h"

namespace vantrel {

class Report {
  public:
    static constexpr std::string_view kAnalyticsFile = engine::StatClient::kFileName;
    // Longer report values are cut; secrets in them are replaced (engine/text/Redact.h).
    static constexpr std::size_t kMaxValueBytes = 1024;
    // Channel id handed to the analytics service at its start.
    static constexpr std::string_view kStatChannel = "Android";

    Report();

    // Starts the analytics service with the build's Android app key and kStatChannel; the
    // events reported before are written then.
    void initStatSDK();
    bool IsStatStarted() const { return statStarted_; }

    // Adds the common pairs (user, balance, days, level, ad counters) to the caller's pairs,
    // remembers the key for the pause report, mirrors the event (SubmitTrack) and sends it.
    // A caller's pair under a common key loses the whole event: it is logged and an error
    // track "SubmitEventError" is attempted instead. A missing map is an empty one.
    void SubmitEvent(std::string_view eventKey, StringMap dict = {});

    // One or two pairs; numbers and flags are sent as their text.
    template <class V>
    void SubmitEvent(std::string_view eventKey, std::string_view key, const V& value) {
        StringMap dict;
        dict.Set(key, ValueText(value));
        SubmitEvent(eventKey, std::move(dict));
    }
    template <class V1, class V2>
    void SubmitEvent(std::string_view eventKey, std::string_view key1, const V1& value1,
                     std::string_view key2, const V2& value2) {
        StringMap dict;
        dict.Set(key1, ValueText(value1));
        dict.Set(key2, ValueText(value2));
        SubmitEvent(eventKey, std::move(dict));
    }

    // One "event_report" request, counted whether sent or not. Sent only with a
    // configuration, a game version equal to UDTrackEventVersion, at most
    // UDTrackEventCountMax attempts this run, today before UDTrackEventDayBefor, and outside
    // remote test builds. The answer is ignored.
    void SubmitTrack(std::string_view eventId, std::string_view msg);
    // One "statistics_report" request; `ecpm` 0 and no `ecpmLv` leave the stored ones. An
    // answer with a non-empty text "wdb" becomes the piggy-bank balance (UPDATE_CQG follows).
    void SubmitAD(AD_TYPE type, std::string_view eventId, int ecpm = 0,
                  std::optional<std::string_view> ecpmLv = std::nullopt);
    // One "hutui_report" request: 0 shown, 1 clicked, 2 download started (other numbers send
    // an empty eventId); `from` 0 the promotion list, 1 the in-game view.
    void SubmitPushGame(int eventId, int from, std::string_view id, bool isDownload);
    // Passes an action name ("START_APP") to the ad network's attribution service.
    void ReportDANAction(std::string_view eventName);
    // The (up to) three newest event keys, newest first, joined by ","; empties the list.
    std::string GetTop3Events();

    // Keys of the events since the list was last emptied, newest first.
    std::deque<std::string> ReportCacheList;
    // Tracking attempts this run.
    int _gCount = 0;
    // Action names passed to the attribution service (the desktop stand-in keeps them).
    std::deque<std::string> DANActions;

    // The text form of a pair's value.
    template <class V>
    static std::string ValueText(const V& value) {
        if constexpr (std::is_same_v<V, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_integral_v<V>) {
            return engine::FormatInt(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<V, float>) {
            return engine::FormatFloat(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            return engine::FormatDouble(static_cast<double>(value));
        } else {
            return std::string(std::string_view(value));
        }
    }

  private:
    // Adds the common pairs in their fixed order; throws on a key the map already holds.
    static void AddCommonPairs(StringMap& dict, float invitBalance100);
    static void WriteAnalyticsLine(std::string_view eventKey, const StringMap& dict);

    bool statStarted_ = false;
    int depth_ = 0;
};

}  // namespace vantrel
