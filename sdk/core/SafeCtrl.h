#pragma once
// Carries out the remote commands the API server puts in its replies (member `sdsc`, handed on
// by the transport as SAFE_CTRL): "1" close the app, "2" force an update, "3" fetch the
// configuration again when the server holds another version, "4" override configuration keys.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrel {

struct EventParam;

class SafeCtrl {
  public:
    using Json = nlohmann::ordered_json;

    // The first object of the process subscribes to SAFE_CTRL; later ones subscribe nothing.
    SafeCtrl();
    // The subscriber unsubscribes, so the bus never calls a dead object.
    ~SafeCtrl();
    SafeCtrl(const SafeCtrl&) = delete;
    SafeCtrl& operator=(const SafeCtrl&) = delete;

    // The SDK start's object, made on the first call and kept for the process.
    static SafeCtrl& Create();

    // One command: `p->p1` holds the command object. Anything unreadable is a no-op.
    void onSafeCtrl(const EventParam* p);

    // The command codes.
    static constexpr std::string_view kClose = "1";
    static constexpr std::string_view kForceUpdate = "2";
    static constexpr std::string_view kRefetch = "3";
    static constexpr std::string_view kSetKeys = "4";

    // Drops the start's object and the subscription (tests: one process, many runs).
    static void _resetForTests();

  private:
    void _registerEvent();
    void _refetch(const Json& command);
    void _setKeys(const Json& command);

    static inline bool _isInit = false;
    bool subscribed_ = false;
};

}  // namespace vantrel
