#pragma once
// Local stand-in for the SDK API server, for tests: cpp-httplib on 127.0.0.1 and a free port.
// It checks each signed request's `verify` (and `sb` where one is sent) with the API server's
// signing check (server/Signing.h) and refuses a bad signature (HTTP 403), serves a signed
// configuration on "regist", records every request, and answers each path as it is told: a JSON
// object, late, never, with an HTTP error, with text that is not JSON, with `result` other than 0,
// or with a remote command `sdsc`. Unknown paths answer 404.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestHttpServer.h"

namespace testing_support {

class FakeApiServer {
  public:
    using Json = nlohmann::ordered_json;
    using TextMap = std::map<std::string, std::string>;

    // How one path answers.
    struct Reply {
        Json body = Json{{"result", 0}};  // the JSON object answered
        std::optional<int> result;        // replaces the body's "result"
        std::optional<Json> sdsc;         // added to the body as "sdsc"
        std::optional<std::string> text;  // answered as it is instead of the JSON body
        int status = 200;                 // 400 and above: an HTTP error
        double delaySeconds = 0;          // answers this late (cut short when the server stops)
        bool never = false;               // never answers; released when the server stops
    };

    // One request as the server saw it. Paths are API names without the leading "/".
    struct Request {
        std::string method;
        std::string path;
        std::string target;  // path and query as sent, still encoded
        TextMap query;       // decoded query pairs
        TextMap form;        // decoded form fields of a POST
        httplib::Headers headers;
        bool signatureRequired = false;
        bool hadVerify = false;
        bool verifyOk = false;
        bool hadSb = false;  // a non-empty `sb` header or query pair
        bool sbOk = false;
        bool refused = false;  // answered 403 for a bad or missing signature

        std::string Query(const std::string& name) const;
        bool HasQuery(const std::string& name) const;
        std::string Form(const std::string& name) const;
        std::string Header(const std::string& name) const;
    };

    // `salt`: the signing salt shared with the SDK.
    explicit FakeApiServer(std::string salt);
    ~FakeApiServer();
    FakeApiServer(const FakeApiServer&) = delete;
    FakeApiServer& operator=(const FakeApiServer&) = delete;

    bool Started() const { return http_.Started(); }
    int Port() const { return http_.Port(); }
    // The base address to hand the SDK (Constants::MainHost): "http://127.0.0.1:PORT".
    std::string BaseUrl() const { return http_.BaseUrl(); }

    // The answer of a path (GET and POST), replacing an earlier one. "path" or "/path".
    void Answer(std::string_view path, Reply reply);
    void AnswerJson(std::string_view path, Json body);
    void AnswerLate(std::string_view path, double seconds, Json body = Json{{"result", 0}});
    void AnswerNever(std::string_view path);
    void AnswerHttpError(std::string_view path, int status);
    void AnswerText(std::string_view path, std::string text);
    void AnswerResult(std::string_view path, int result, Json body = Json::object());
    void AnswerWithSdsc(std::string_view path, Json sdsc, Json body = Json{{"result", 0}});
    // Signed paths (every path but "get_risk" and "recommend_nick") refuse a request without
    // a correct `verify`.
    void SetSigned(std::string_view path, bool required);

    // "regist" answers {result 0, sbsh, servertime, s: the signature of `config`, config}, and
    // the configuration's text `sb` (if any) becomes the secret of the `sb` check.
    void ServeConfig(Json config, int sbsh = 0, std::int64_t servertime = 1700000000);
    // The secret the `sb` check uses: the served configuration's `sb`; nullopt for none.
    void SetConfigSb(std::optional<std::string> sb);

    // The configuration signature: MD5 of the ordinal-ordered "-"-joined texts of the scalar
    // top-level members (booleans as True/False) without the first "-", then the salt.
    std::string SignConfig(const Json& config) const;
    // The request signature the server expects for these pairs (`form` for a POST body).
    std::string ExpectedVerify(const TextMap& query, const TextMap* form) const;
    // The `sb` the server expects for a signature.
    std::string ExpectedSb(const std::string& verify) const;

    std::vector<Request> Requests() const;
    std::vector<Request> Requests(std::string_view path) const;
    std::size_t RequestCount() const;
    std::size_t RequestCount(std::string_view path) const;
    // The last request of the path; an empty record when none came.
    Request LastRequest(std::string_view path) const;

    // Releases late and never-answering replies and stops serving. Idempotent.
    void Stop();

    // The underlying server, for routes of a shape this class does not offer.
    TestHttpServer& http() { return http_; }

  private:
    static std::string Name(std::string_view path);
    void Handle(const httplib::Request& request, httplib::Response& response);
    void Check(Request& record, const httplib::Request& request) const;

    const std::string salt_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply, std::less<>> replies_;
    std::set<std::string, std::less<>> unsigned_;
    std::optional<std::string> configSb_;
    std::vector<Request> requests_;

    std::mutex waitMutex_;
    std::condition_variable waitSignal_;
    bool stopping_ = false;

    // Last: it stops serving (and so calling Handle) before the members above go.
    TestHttpServer http_;
};

}  // namespace testing_support
