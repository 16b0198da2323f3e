#pragma once
// Local stand-in for the identity-check gateway, for tests: "/release/id/check" on 127.0.0.1 and
// a free port. With its own reading of the signing rule it checks the Authorization header
// (secret id, "hmac-sha1", the signed header list, the HMAC-SHA1 signature over X-Date and
// X-Source), X-Source "market" and an RFC 1123 X-Date within the allowed skew of its clock; a
// request failing any check is refused with HTTP 401 and a JSON message. Accepted requests get
// the scripted reply. Every request is recorded with the reason it was refused, if it was.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestHttpServer.h"

namespace testing_support {

class FakeIdGateway {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr int kDefaultSkewSeconds = 900;

    // How an accepted request is answered.
    struct Reply {
        Json body = Json{{"error_code", 0}, {"reason", "成功"}, {"result", {{"isok", true}}}};
        std::optional<std::string> text;  // answered as it is instead of the JSON body
        int status = 200;
    };

    struct Request {
        std::string cardNo;  // decoded query values
        std::string realName;
        std::string query;  // the query as sent, still encoded
        std::string xDate;
        std::string xSource;
        std::string authorization;
        std::string refusal;  // empty when accepted
        bool accepted() const { return refusal.empty(); }
    };

    FakeIdGateway(std::string secretId, std::string secretKey);
    FakeIdGateway(const FakeIdGateway&) = delete;
    FakeIdGateway& operator=(const FakeIdGateway&) = delete;

    bool Started() const { return http_.Started(); }
    // The base address to hand the client (IdCheckBaseUrl): "http://127.0.0.1:PORT".
    std::string BaseUrl() const { return http_.BaseUrl(); }

    void Answer(Reply reply);
    void AnswerJson(Json body);
    // The gateway's clock in unix seconds; nullopt (the default) is the system clock.
    void SetNow(std::optional<std::int64_t> unixSeconds);
    void SetAllowedSkew(int seconds);

    // The signature the gateway expects for a date and source.
    std::string ExpectedSignature(const std::string& xDate, const std::string& xSource) const;
    // Unix seconds of an RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT"); nullopt for any other
    // form, including a weekday that does not fit the date.
    static std::optional<std::int64_t> ParseRfc1123(const std::string& text);

    std::vector<Request> Requests() const;
    std::size_t RequestCount() const;
    Request LastRequest() const;  // empty record when none came

    void Stop() { http_.Stop(); }

  private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    std::string Refusal(const Request& seen) const;

    const std::string secretId_;
    const std::string secretKey_;
    mutable std::mutex mutex_;
    Reply reply_;
    std::optional<std::int64_t> now_;
    int skew_ = kDefaultSkewSeconds;
    std::vector<Request> requests_;

    // Last: it stops serving (and so calling Handle) before the members above go.
    TestHttpServer http_;
};

}  // namespace testing_support
