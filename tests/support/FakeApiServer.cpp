/*
 * Answers HTTP requests from a table of prepared replies and records what arrived, so that a test
 * can check both sides of a client. A test fills the table by path; Handle then parses a request,
 * checks its signature, records it, and refuses, delays or answers it. The table, the records, the
 * unsigned paths and the configured `sb` are shared with the handlers under mutex_, while held
 * answers wait on waitMutex_ and are released by Stop.
 */
#include "tests/support/FakeApiServer.h"

#include <algorithm>
#include <chrono>

#include "server/Signing.h"

namespace testing_support {

namespace {

using Json = FakeApiServer::Json;
using TextMap = FakeApiServer::TextMap;
using kova_server::ParseQueryText;

std::string Lookup(const TextMap& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

std::string FakeApiServer::Request::Query(const std::string& name) const {
    return Lookup(query, name);
}
// Tells an absent parameter from an empty one, which Query returns alike as an empty string.
bool FakeApiServer::Request::HasQuery(const std::string& name) const {
    return query.count(name) > 0;
}
std::string FakeApiServer::Request::Form(const std::string& name) const {
    return Lookup(form, name);
}
std::string FakeApiServer::Request::Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

FakeApiServer::FakeApiServer(std::string salt) : salt_(std::move(salt)) {
    unsigned_ = {"get_risk", "recommend_nick"};
    const TestHttpServer::Handler handle = [this](const httplib::Request& request,
                                                  httplib::Response& response) {
        Handle(request, response);
    };
    // One pattern takes every GET and POST path, so the choice between an answer, a 403 and a 404
    // is left to Handle.
    http_.Get(".*", handle);
    http_.Post(".*", handle);
}

// The handlers use this object through a captured pointer, so they are stopped before its members
// go.
FakeApiServer::~FakeApiServer() {
    Stop();
}

void FakeApiServer::Stop() {
    {
        // The flag is set under the mutex the waiters use; otherwise a handler that had just
        // tested it could miss the notification and sleep on. Waiters are woken before the HTTP
        // server is stopped, so none is still held by its reply then.
        std::lock_guard lock(waitMutex_);
        stopping_ = true;
    }
    waitSignal_.notify_all();
    http_.Stop();
}

// Both the table and the lookups go through this, so "/tx", "//tx" and "tx" are one key.
std::string FakeApiServer::Name(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

// A later answer for the same path replaces the earlier one, and an answer is not used up by being
// served.
void FakeApiServer::Answer(std::string_view path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.insert_or_assign(Name(path), std::move(reply));
}

void FakeApiServer::AnswerJson(std::string_view path, Json body) {
    Reply reply;
    reply.body = std::move(body);
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerLate(std::string_view path, double seconds, Json body) {
    Reply reply;
    reply.body = std::move(body);
    reply.delaySeconds = seconds;
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerNever(std::string_view path) {
    Reply reply;
    reply.never = true;
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerHttpError(std::string_view path, int status) {
    Reply reply;
    reply.status = status;
    reply.body = Json{{"result", status}, {"msg", "server error"}};
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerText(std::string_view path, std::string text) {
    Reply reply;
    reply.text = std::move(text);
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerResult(std::string_view path, int result, Json body) {
    Reply reply;
    // Handle writes the result into this body as a member, so anything but an object, such as
    // null, becomes an empty object first.
    reply.body = body.is_object() ? std::move(body) : Json::object();
    reply.result = result;
    Answer(path, std::move(reply));
}

void FakeApiServer::AnswerWithSdsc(std::string_view path, Json sdsc, Json body) {
    Reply reply;
    reply.body = std::move(body);
    reply.sdsc = std::move(sdsc);
    Answer(path, std::move(reply));
}

// Paths need a signature unless listed in unsigned_, so one that was never named here is checked.
void FakeApiServer::SetSigned(std::string_view path, bool required) {
    std::lock_guard lock(mutex_);
    if (required) {
        unsigned_.erase(Name(path));
    } else {
        unsigned_.insert(Name(path));
    }
}

void FakeApiServer::ServeConfig(Json config, int sbsh, std::int64_t servertime) {
    std::optional<std::string> sb;
    if (auto it = config.find("sb"); it != config.end() && it->is_string())
        sb = it->get<std::string>();
    // Later requests are checked against the `sb` of the configuration being served; one without a
    // string `sb` clears the previous value.
    SetConfigSb(sb);
    // The members are evaluated in the order written, so the signature is computed before the
    // configuration is moved into the body. With "config" placed ahead of "s", a moved-from value
    // would be signed.
    Json body = {{"result", 0},
                 {"sbsh", sbsh},
                 {"servertime", servertime},
                 {"s", SignConfig(config)},
                 {"config", std::move(config)}};
    AnswerJson("regist", std::move(body));
}

void FakeApiServer::SetConfigSb(std::optional<std::string> sb) {
    std::lock_guard lock(mutex_);
    configSb_ = std::move(sb);
}

std::string FakeApiServer::SignConfig(const Json& config) const {
    return kova_server::SignConfig(config, salt_);
}

std::string FakeApiServer::ExpectedVerify(const TextMap& query, const TextMap* form) const {
    return kova_server::ExpectedVerify(query, form, salt_);
}

std::string FakeApiServer::ExpectedSb(const std::string& verify) const {
    std::optional<std::string> sb;
    {
        std::lock_guard lock(mutex_);
        sb = configSb_;
    }
    return kova_server::ExpectedSb(verify, sb);
}

// Takes mutex_ itself to copy the `sb`, so the caller must not hold it.
void FakeApiServer::Check(Request& record, const httplib::Request& request) const {
    std::optional<std::string> sb;
    {
        std::lock_guard lock(mutex_);
        sb = configSb_;
    }
    const kova_server::SignatureCheck check =
        kova_server::CheckSignature(record.method == "POST", record.query, record.form,
                                    request.get_header_value("sb"), salt_, sb);
    record.hadVerify = check.hadVerify;
    record.verifyOk = check.verifyOk;
    record.hadSb = check.hadSb;
    record.sbOk = check.sbOk;
}

void FakeApiServer::Handle(const httplib::Request& request, httplib::Response& response) {
    Request record;
    record.method = request.method;
    record.path = Name(request.path);
    record.target = request.target;
    record.headers = request.headers;
    // The query is parsed from the raw target: "/tx?id=u1&amount=1" yields the text
    // "id=u1&amount=1".
    const std::size_t mark = request.target.find('?');
    if (mark != std::string::npos) record.query = ParseQueryText(request.target.substr(mark + 1));
    // The content type is compared as a prefix, so a charset suffix is accepted. Other bodies
    // leave the form empty, and the signature is then checked without their fields.
    if (request.method == "POST" &&
        request.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
        record.form = ParseQueryText(request.body);
    }

    // The reply is copied out so that a long wait runs without the lock, and the test may replace
    // the answer meanwhile.
    std::optional<Reply> reply;
    {
        std::lock_guard lock(mutex_);
        record.signatureRequired = unsigned_.count(record.path) == 0;
        if (auto it = replies_.find(record.path); it != replies_.end()) reply = it->second;
    }
    if (record.signatureRequired) Check(record, request);
    // A missing `verify` is refused, but a missing `sb` is let through and only shows in the
    // record; an `sb` that is sent must match.
    record.refused = record.signatureRequired &&
                     (!record.hadVerify || !record.verifyOk || (record.hadSb && !record.sbOk));
    {
        // Recorded ahead of the refusal and any wait, so a test can already see requests that were
        // refused, have no answer, or are still held.
        std::lock_guard lock(mutex_);
        requests_.push_back(record);
    }

    if (record.refused) {
        response.status = 403;
        response.set_content(R"({"result":403,"msg":"bad signature"})", "application/json");
        return;
    }
    if (!reply) {
        response.status = 404;
        response.set_content(R"({"result":404,"msg":"no such path"})", "application/json");
        return;
    }
    if (reply->never || reply->delaySeconds > 0) {
        std::unique_lock lock(waitMutex_);
        if (reply->never) {
            waitSignal_.wait(lock, [this] { return stopping_; });
            response.status = 503;
            return;
        }
        // Stopping cuts the delay short, and the prepared reply is still sent, unlike the 503 of
        // an answer that never comes.
        waitSignal_.wait_for(lock, std::chrono::duration<double>(reply->delaySeconds),
                             [this] { return stopping_; });
    }
    response.status = reply->status;
    // Raw text goes out as it is, which allows bodies that are not JSON; `result` and `sdsc` apply
    // only to the JSON body below.
    if (reply->text) {
        response.set_content(*reply->text, "text/plain; charset=utf-8");
        return;
    }
    Json body = reply->body;
    // The separate values win over members of the same name in the body: a body of {"result":0}
    // with result 7 is sent with 7.
    if (reply->result) body["result"] = *reply->result;
    if (reply->sdsc) body["sdsc"] = *reply->sdsc;
    response.set_content(body.dump(), "application/json");
}

std::vector<FakeApiServer::Request> FakeApiServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Returns copies in the order they were recorded, so handlers may go on adding while the test
// reads them.
std::vector<FakeApiServer::Request> FakeApiServer::Requests(std::string_view path) const {
    const std::string name = Name(path);
    std::lock_guard lock(mutex_);
    std::vector<Request> found;
    for (const Request& r : requests_)
        if (r.path == name) found.push_back(r);
    return found;
}

std::size_t FakeApiServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::size_t FakeApiServer::RequestCount(std::string_view path) const {
    return Requests(path).size();
}

// With no request on the path this is a default Request, so RequestCount is what tells whether one
// came.
FakeApiServer::Request FakeApiServer::LastRequest(std::string_view path) const {
    std::vector<Request> found = Requests(path);
    return found.empty() ? Request{} : found.back();
}

}  // namespace testing_support
