/*
 * Checks signed identity requests and answers them with a scripted reply. TestHttpServer calls
 * Handle on its own threads; Handle copies the request into a record, asks Refusal for the first
 * failed check, stores the record and then answers 401 or the current reply. Refusal uses
 * ParseRfc1123 for the date and ExpectedSignature for the HMAC. The reply, the clock, the skew and
 * the records are shared with the test thread under mutex_, so a setter called between two
 * requests affects the next one.
 */
#include "tests/support/FakeIdGateway.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>

#include "engine/crypto/Crypto.h"

namespace testing_support {

namespace {

// Sunday must stay at index 0: ParseRfc1123 indexes this table with a weekday number counted from
// Sunday.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March, so
// the leap day falls at the end of a year, and grouped in 400-year eras of 146097 days. For 6 Nov
// 1994: era 4, yoe 394, doy 250, doe 144155, so 584388 + 144155 - 719468 = 9075.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// name="value" pairs of the Authorization header, in the gateway vendor's form.
std::map<std::string, std::string> AuthorizationFields(const std::string& header) {
    std::map<std::string, std::string> fields;
    // The key class allows a blank because one key is "hmac id". The leading \s* takes the blanks
    // after a comma, so they do not end up in the key.
    static const std::regex pair(R"re(\s*([a-z ]+)="([^"]*)"\s*(,|$))re");
    auto begin = std::sregex_iterator(header.begin(), header.end(), pair);
    // A repeated key keeps its last value, and text that does not fit the pattern is skipped.
    for (auto it = begin; it != std::sregex_iterator(); ++it) fields[(*it)[1]] = (*it)[2];
    return fields;
}

std::string FirstHeader(const httplib::Request& request, const char* name) {
    return request.has_header(name) ? request.get_header_value(name) : std::string();
}

}  // namespace

FakeIdGateway::FakeIdGateway(std::string secretId, std::string secretKey)
    : secretId_(std::move(secretId)), secretKey_(std::move(secretKey)) {
    // TestHttpServer is already serving here, which is fine as it locks its route table. A request
    // to another path gets its 404 and does not reach Handle, so it is missing from Requests().
    http_.Get("/release/id/check",
              [this](const httplib::Request& request, httplib::Response& response) {
                  Handle(request, response);
              });
}

void FakeIdGateway::Answer(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void FakeIdGateway::AnswerJson(Json body) {
    // Starts from a default Reply, so the status and text of an earlier answer are dropped; a
    // leftover text would win over the body in Handle.
    Reply reply;
    reply.body = std::move(body);
    Answer(std::move(reply));
}

void FakeIdGateway::SetNow(std::optional<std::int64_t> unixSeconds) {
    std::lock_guard lock(mutex_);
    now_ = unixSeconds;
}

void FakeIdGateway::SetAllowedSkew(int seconds) {
    std::lock_guard lock(mutex_);
    skew_ = seconds;
}

// The signed text is two lines in the order of the "headers" field, with lower-case names and no
// line break at the end. It reads only constant members, so it needs no lock.
std::string FakeIdGateway::ExpectedSignature(const std::string& xDate,
                                             const std::string& xSource) const {
    return engine::HmacSha1Base64(secretKey_, "x-date: " + xDate + "\nx-source: " + xSource);
}

std::optional<std::int64_t> FakeIdGateway::ParseRfc1123(const std::string& text) {
    char day[4] = {}, month[4] = {};
    int d = 0, y = 0, h = 0, mi = 0, s = 0, used = 0;
    // Fixed width: "Sun, 06 Nov 1994 08:49:37 GMT", a two-digit day and single blanks.
    if (text.size() != 29 || text[4] != ' ' || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[25] != ' ') {
        return std::nullopt;
    }
    // %n is not counted in the 7 conversions and is reached only after " GMT" has matched.
    // Otherwise used stays 0 and the length comparison fails.
    if (std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d GMT%n", day, &d, month, &y, &h, &mi,
                    &s, &used) != 7 ||
        static_cast<std::size_t>(used) != text.size()) {
        return std::nullopt;
    }
    int m = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0) m = i + 1;
    if (m < 0 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    // days % 7 can be as low as -6, and adding 11 keeps the sum positive. Day 0 gives 11 % 7 = 4,
    // "Thu"; day 9075 gives (3 + 11) % 7 = 0, "Sun".
    const std::int64_t weekday = ((days % 7) + 11) % 7;  // 1970-01-01 was a Thursday
    if (std::strncmp(text.c_str(), kDays[weekday], 3) != 0) return std::nullopt;
    return days * 86400 + h * 3600 + mi * 60 + s;
}

// Returns the reason of the first failed check, or empty text to accept. The caller must hold
// mutex_, because now_ and skew_ are read here without locking.
std::string FakeIdGateway::Refusal(const Request& seen) const {
    if (seen.xSource != "market") return "X-Source is not market";
    const std::optional<std::int64_t> date = ParseRfc1123(seen.xDate);
    if (!date) return "X-Date is not an RFC 1123 date";
    const std::int64_t now = now_ ? *now_
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    // Both ends are allowed: with now 1000 and a skew of 900, dates from 100 to 1900 pass.
    if (*date < now - skew_ || *date > now + skew_) return "X-Date is out of the allowed skew";
    const auto fields = AuthorizationFields(seen.authorization);
    // A missing field reads as empty text and is then compared like any other value.
    auto field = [&](const char* name) {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    };
    if (field("hmac id") != secretId_) return "unknown secret id";
    if (field("algorithm") != "hmac-sha1") return "unsupported algorithm";
    if (field("headers") != "x-date x-source") return "unexpected signed headers";
    if (field("signature") != ExpectedSignature(seen.xDate, seen.xSource))
        return "HMAC signature does not match";
    return "";
}

void FakeIdGateway::Handle(const httplib::Request& request, httplib::Response& response) {
    Request seen;
    seen.cardNo = request.has_param("cardNo") ? request.get_param_value("cardNo") : "";
    seen.realName = request.has_param("realName") ? request.get_param_value("realName") : "";
    const std::size_t q = request.target.find('?');
    seen.query = q == std::string::npos ? "" : request.target.substr(q + 1);
    seen.xDate = FirstHeader(request, "X-Date");
    seen.xSource = FirstHeader(request, "X-Source");
    seen.authorization = FirstHeader(request, "Authorization");

    // One lock covers the check, the record and the reply, so a setter cannot change the clock or
    // the answer halfway through a request.
    std::lock_guard lock(mutex_);
    seen.refusal = Refusal(seen);
    // Recorded before the answer is sent, so a client that has its reply can already find its
    // request in Requests().
    requests_.push_back(seen);
    if (!seen.accepted()) {
        response.status = 401;
        response.set_content(Json{{"message", seen.refusal}}.dump(), "application/json");
        return;
    }
    response.status = reply_.status;
    if (reply_.text) {
        response.set_content(*reply_.text, "text/plain; charset=utf-8");
    } else {
        response.set_content(reply_.body.dump(), "application/json");
    }
}

std::vector<FakeIdGateway::Request> FakeIdGateway::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeIdGateway::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

FakeIdGateway::Request FakeIdGateway::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? Request{} : requests_.back();
}

}  // namespace testing_support
