#pragma once
// A local stand-in for the maker's API server, for playing the whole economy on one machine
// and for end-to-end tests: cpp-httplib on the loopback address, every signed request checked
// (`verify`, and `sb` where a path needs it), per-user state in a SQLite file, and each
// feature's answers and limits in a rules file of its own (server/<Feature>Rules.cpp) that
// registers its paths. The balance the client pushes is only a claim; limits on money are
// decided here. It also serves its own agreement, privacy and download pages.
//
// Handlers run one at a time under the server's lock, on the server's threads; each request's
// changes are saved in one transaction, so a request lands whole or not at all.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/Signing.h"
#include "server/UserStore.h"

namespace httplib {
class Server;
}

namespace kova_server {

// One request as a handler sees it.
struct ApiRequest {
    std::string method;
    std::string path;  // API name without the leading "/"
    TextMap query;     // decoded query pairs, verify and sb included
    TextMap form;      // decoded form fields of a POST
    std::string sbHeader;
    SignatureCheck signature;
    // Set by the event rules on a withdrawal of a cash event that pays from its own budget,
    // not from the red-envelope balance.
    bool paidByEvent = false;

    // The query pair, else the form field; "" when neither has it.
    std::string Param(const std::string& name) const;
    bool Has(const std::string& name) const;
    std::string UserId() const { return Param("id"); }
};

// `result` codes of refusals, shared by the rules.
namespace Result {
inline constexpr int kOk = 0;
inline constexpr int kBadRequest = 1;
inline constexpr int kBadAmount = 2;
inline constexpr int kAboveBalance = 3;
inline constexpr int kDailyLimit = 4;
inline constexpr int kBadToken = 5;
inline constexpr int kTokenUsed = 6;
inline constexpr int kDuplicateWid = 7;
inline constexpr int kUnknownCommand = 8;
inline constexpr int kNotAllowed = 9;
}  // namespace Result

enum class Signing {
    None,         // answered without a signature check
    Verify,       // a correct `verify` is required
    VerifyAndSb,  // a correct `verify` and a correct header `sb` are required
};

class LocalApiServer {
  public:
    using Json = nlohmann::ordered_json;

    struct Options {
        std::string salt;              // the signing salt shared with the SDK
        Json config = Json::object();  // the configuration "regist" serves, signed
        std::string dataFile;          // the SQLite state file; "" keeps state in memory only
        std::uint64_t seed = 0;        // seeds draws and tokens; 0 draws a seed
        int dailyWithdrawals = 10;     // cash withdrawals per user and day
        int maxWithdrawalFen = 20000;  // the largest single withdrawal
        // HTTP: worker threads, seconds a connection may sit silent mid-request, the largest
        // request body.
        int workers = 64;
        int readTimeoutSeconds = 3;
        std::size_t maxBodyBytes = 1 << 20;
    };

    struct Reply {
        int status = 200;
        Json body = Json::object();
    };

    // A scripted fault of the HTTP answers of a path, for the next `times` requests. A late
    // answer is then handled as usual; the others leave the state untouched.
    struct Fault {
        enum class Kind {
            Result,         // {"result": result}
            MissingResult,  // an object without "result"
            TextResult,     // "result" as text that is not a number
            NotJson,        // a text reply
            Delay,          // answered `seconds` late
            Hang,           // never answered; released by Stop
        };
        Kind kind = Kind::Result;
        int result = 1;
        double seconds = 0;
        int times = 1;
    };

    using Handler = std::function<Json(const ApiRequest&, LocalApiServer&)>;
    // Told of every paid cash withdrawal (user id, fen), under the lock.
    using WithdrawalListener = std::function<void(const std::string&, int, LocalApiServer&)>;

    // With every rules file's paths registered.
    explicit LocalApiServer(Options options);
    ~LocalApiServer();
    LocalApiServer(const LocalApiServer&) = delete;
    LocalApiServer& operator=(const LocalApiServer&) = delete;

    // Opens the state file; false with `why` when it cannot be used.
    bool Open(std::string& why);

    // A later route of a path replaces an earlier one.
    void Route(std::string path, Signing signing, Handler handler);
    // The handler routed for a path (empty when none), for a rules file that adds its checks
    // in front of another file's answers.
    Handler RouteHandler(std::string_view path) const;
    void OnWithdrawal(WithdrawalListener listener);

    // Serves on 127.0.0.1 on its own thread; port 0 takes a free port. False when the port
    // cannot be bound.
    bool Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;

    void Script(std::string path, Fault fault);
    void ClearScripts();

    // One request without HTTP: signature check, handler, record.
    Reply Handle(ApiRequest request);
    // Requests recorded (the latest 2000), oldest first; "" for all paths.
    std::vector<ApiRequest> Requests(std::string_view path = "") const;

    // A copy of the user's state, and a change to it, taken under the lock (tests, tools).
    std::optional<Json> Snapshot(const std::string& id) const;
    void Edit(const std::string& id, const std::function<void(Json&)>& change);

    // What rules use, under the lock.
    Json& User(const std::string& id) { return users_.User(id); }
    const Json* FindUser(const std::string& id) const { return users_.Find(id); }
    const std::map<std::string, Json>& Users() const { return users_.Users(); }
    void Save(const std::string& id) { users_.Save(id); }
    // Records a once-only id of a user (a withdrawal id, a spent token, a draw request); false
    // when it was used before. Kept for good: never forgotten, never in the user's state.
    bool Once(const std::string& id, std::string_view kind, const std::string& value) {
        return users_.Once(id, kind, value);
    }
    bool Seen(const std::string& id, std::string_view kind, const std::string& value) const {
        return users_.Seen(id, kind, value);
    }
    // Told after each write of a request's transaction ("write") and after its commit
    // ("commit"); tests arm it to stop the process between two writes.
    void SetFaultHook(std::function<void(std::string_view)> hook);
    std::mt19937_64& Rng() { return rng_; }
    // Unix seconds: the machine's clock, or the one set for tests.
    std::int64_t Now() const;
    void SetClock(std::optional<std::int64_t> unixSeconds);
    // The local calendar day of Now() as "YYYY-MM-DD".
    std::string Today() const;
    const Json& Config() const { return options_.config; }
    const Options& options() const { return options_; }
    // 32 random hex digits.
    std::string NewToken();
    void NotifyWithdrawal(const std::string& userId, int fen);
    // Logs one line per request (path, result, no query) when set.
    std::function<void(const std::string&)> log;

  private:
    struct RouteEntry {
        Signing signing;
        Handler handler;
    };
    void Serve();
    // The handler inside one transaction of the store; rolled back when it throws.
    Reply Run(const Handler& handler, const ApiRequest& request);

    Options options_;
    UserStore users_;
    std::mt19937_64 rng_;
    std::optional<std::int64_t> clock_;
    std::map<std::string, RouteEntry, std::less<>> routes_;
    std::vector<WithdrawalListener> withdrawalListeners_;
    std::vector<ApiRequest> requests_;
    mutable std::recursive_mutex mutex_;

    std::map<std::string, Fault, std::less<>> faults_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = -1;
    int listenSocket_ = -1;
};

// Registers the paths of every rules file (server/AllRules.cpp: one line per file).
void RegisterAllRules(LocalApiServer& server);

// Helpers of the rules files.
nlohmann::ordered_json Ok(nlohmann::ordered_json extra = nlohmann::ordered_json::object());
nlohmann::ordered_json Refuse(int code, std::string_view why);
// Yuan text ("0.3", "12", "-1.5") to fen, exactly; none for anything else or past the int
// range, or more than two decimals.
std::optional<int> YuanToFen(std::string_view text);
// Decimal whole number text ("12", "-3"); none for anything else.
std::optional<std::int64_t> WholeNumber(std::string_view text);
// Fen as a JSON number of yuan.
double FenToYuan(std::int64_t fen);
// A user's integer member (0 when missing).
std::int64_t IntMember(const nlohmann::ordered_json& object, const char* name);

}  // namespace kova_server
