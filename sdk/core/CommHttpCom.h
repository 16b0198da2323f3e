#pragma once
// The SDK's transport toward the API server: asynchronous GET and form POST run as routines
// of this component (on the SDK root object), replies parsed into JSON objects, and a reply's
// remote command `sdsc` handed to the bus key SAFE_CTRL before the caller sees the reply.
//
// Every request's callback runs exactly once, on the main thread and never inside get/post:
// with an error text (transport failure, HTTP error status, time-out, a reply that is not a
// JSON object, a request stopped or cancelled with its component), or with the reply object.
// The caller checks the object's `result`.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/Http.h"

namespace vantrel {

class CommHttpCom : public engine::Component {
  public:
    using Json = nlohmann::ordered_json;
    // Exactly one of the two is present: the error text on failure, the object on success.
    using Callback = std::function<void(std::optional<std::string> err, std::optional<Json> rsp)>;
    using TextMap = std::map<std::string, std::string>;

    static constexpr int kErrorCode = 10006;
    static constexpr std::string_view kHttpErrReport = "pb_dl_http_err";
    static constexpr int kReportUrlMaxLength = 100;
    // At most this much of an unreadable reply goes into an error text, a log line or a report.
    static constexpr std::size_t kReplyExcerptBytes = 200;
    // The reply cut to kReplyExcerptBytes.
    static std::string ReplyExcerpt(std::string_view reply);
    static constexpr std::string_view kObjectName = "CommHttpCom";
    static constexpr const char* kQueueName = "CommHttpCom";

    // The transport: the cached component while it exists; otherwise the active one in the
    // scenes (the SDK root object carries it), or one on a new persistent object.
    static CommHttpCom* ins();

    // Seconds a request may take; 0 means no limit. Starts as the build setting HttpTimeout.
    int timeout;

    CommHttpCom();

    // Starts a GET of the address; returns the task handle (for stop).
    engine::Coroutine get(std::string_view url, Callback cb, const TextMap& headers = {});
    // Starts a POST of the form fields (form encoding) to the address.
    engine::Coroutine post(std::string_view url, const TextMap& bodys, Callback cb,
                           const TextMap& headers = {});
    // Stops the task; its callback gets the error text "request cancelled (<url>)", as when
    // the component goes before the reply.
    void stop(engine::Coroutine task);

    // Reply handling. An error or no reply goes to `cb` as it is. A reply that is not a JSON
    // object, or a failure while handling it, gives `cb` "http error ! msg:<reply>\nError:<why>"
    // (unless `cb` already had the object and failed itself), error 10006 and the report
    // pb_dl_http_err with ErrMsg and the address cut to 100 characters (outside the API
    // server without its query, which may carry a person's details).
    static void onRsp(std::string_view url, const Callback& cb, std::optional<std::string> err,
                      std::optional<std::string> rsp);

    // True when the address is on the SDK API server (the origin of Constants::MainHost, or in
    // develop builds of Constants::MainHostTest): only its replies may carry remote commands.
    static bool IsApiServerAddress(std::string_view url);

  private:
    class PendingCall;
    engine::Coroutine start(engine::HttpRequest request, Callback cb);
    engine::Routine run(PendingCall call, engine::HttpRequest request);

    static inline engine::Ref<CommHttpCom> com;
};

}  // namespace vantrel
