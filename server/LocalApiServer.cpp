/*
 * Answers the game's API calls from a table of handlers keyed by path, over loopback HTTP or
 * through a direct call without HTTP. A request arriving over HTTP first meets the scripted
 * faults, then goes to Handle, which finds the route, checks the signature and lets Run call the
 * handler inside a store transaction. One recursive mutex guards the routes, user state and
 * request record, so a handler can call back into the server's locking methods. A second mutex
 * guards only the stop flag, which lets a delayed or hanging answer wait without blocking other
 * requests. The parsing and reply helpers shared by the rules stand at the end.
 */
#include "server/LocalApiServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

namespace kova_server {

namespace {

using Json = LocalApiServer::Json;

// Handle drops the oldest recorded request once the record grows past this.
constexpr std::size_t kKeptRequests = 2000;

// Strips every leading slash, so "/tx", "//tx" and "tx" share one key. Routes, faults and request
// lookups all go through it and must keep doing so to match each other.
std::string Name(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(path);
}

// None when the configuration has no `sb` or holds something other than text there; CheckSignature
// receives that absence as it is.
std::optional<std::string> ConfigSb(const Json& config) {
    auto it = config.find("sb");
    if (it == config.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

struct Page {
    std::string path;
    std::string html;
};

// The texts go in unescaped, so they must already be valid HTML; the callers below pass literals
// only.
std::string Html(const std::string& title, const std::vector<std::string>& paragraphs) {
    std::string html = "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>" +
                       title + "</title></head><body><h1>" + title + "</h1>";
    for (const std::string& p : paragraphs) html += "<p>" + p + "</p>";
    return html + "</body></html>";
}

// The pages the game opens in the browser: the agreement pages under `AgreementPageUrl`, the
// download page of `DownLoadJumpUrl`.
const std::vector<Page>& Pages() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<Page> pages = {
        {"/xy.html", Html("用户协议", {"本游戏为休闲游戏，在本机运行。现金与积分玩法只在本机模拟，"
                                       "不涉及真实支付或提现。",
                                       "开始游戏即表示您同意在本机保存游戏进度与设置。"
                                       "删除数据目录即可清除全部记录。"})},
        {"/ys.html",
         Html("隐私政策", {"游戏只在本机保存进度、设置和一个随机生成的设备标识，"
                           "本地服务用它识别您的存档。",
                           "这些数据不会发送给第三方，也不会离开本机。删除数据目录即可清除。"})},
        {"/download.html",
         Html("下载与更新", {"您正在使用本地版本。获取新版本请更新源码后重新构建，"
                             "scripts/run.sh 会构建并启动最新的游戏。"})},
    };
    return pages;
}

}  // namespace

std::string ApiRequest::Param(const std::string& name) const {
    // A query pair wins over a form field of the same name, even when its value is empty.
    if (auto it = query.find(name); it != query.end()) return it->second;
    if (auto it = form.find(name); it != form.end()) return it->second;
    return "";
}

// Tells a missing parameter from an empty one, which Param answers alike with "".
bool ApiRequest::Has(const std::string& name) const {
    return query.count(name) > 0 || form.count(name) > 0;
}

LocalApiServer::LocalApiServer(Options options) : options_(std::move(options)) {
    std::uint64_t seed = options_.seed;
    // A nonzero seed repeats the same draws and tokens on each run; 0 mixes the system's random
    // source with the time.
    if (seed == 0) seed = std::random_device{}() ^ static_cast<std::uint64_t>(time(nullptr));
    rng_.seed(seed);
    // Comes last because the rules call Route on this object. Their order matters too: the ladder
    // rules fetch the "tx" handler while registering, so the withdrawal route they wrap must
    // already be there.
    RegisterAllRules(*this);
}

// Destroying a std::thread that is still joinable ends the process, so the serving thread is
// joined first.
LocalApiServer::~LocalApiServer() {
    Stop();
}

bool LocalApiServer::Open(std::string& why) {
    if (options_.dataFile.empty()) return true;
    std::lock_guard lock(mutex_);
    return users_.Open(options_.dataFile, why);
}

void LocalApiServer::Route(std::string path, Signing signing, Handler handler) {
    std::lock_guard lock(mutex_);
    // Replacing an entry does not break a wrapper around the old handler, since RouteHandler gave
    // that wrapper its own copy.
    routes_.insert_or_assign(Name(path), RouteEntry{signing, std::move(handler)});
}

LocalApiServer::Handler LocalApiServer::RouteHandler(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(Name(path));
    return it == routes_.end() ? Handler() : it->second.handler;
}

void LocalApiServer::OnWithdrawal(WithdrawalListener listener) {
    std::lock_guard lock(mutex_);
    withdrawalListeners_.push_back(std::move(listener));
}

// Takes no lock itself and relies on the caller holding it, as a handler does. A listener must not
// call OnWithdrawal: growing the vector would invalidate this loop.
void LocalApiServer::NotifyWithdrawal(const std::string& userId, int fen) {
    for (const WithdrawalListener& listener : withdrawalListeners_) listener(userId, fen, *this);
}

// Returns a copy, so the caller can go on reading after the lock is released.
std::optional<Json> LocalApiServer::Snapshot(const std::string& id) const {
    std::lock_guard lock(mutex_);
    const Json* user = users_.Find(id);
    return user ? std::optional<Json>(*user) : std::nullopt;
}

// The lock is held while `change` runs, and the user is saved right after it.
void LocalApiServer::Edit(const std::string& id, const std::function<void(Json&)>& change) {
    std::lock_guard lock(mutex_);
    change(users_.User(id));
    users_.Save(id);
}

std::int64_t LocalApiServer::Now() const {
    // A set clock stands still until SetClock is called again; passing none returns to the
    // machine's time.
    if (clock_) return *clock_;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void LocalApiServer::SetClock(std::optional<std::int64_t> unixSeconds) {
    std::lock_guard lock(mutex_);
    clock_ = unixSeconds;
}

std::string LocalApiServer::Today() const {
    const time_t now = static_cast<time_t>(Now());
    tm local{};
    // The day turns at midnight in the machine's time zone. The ladder rules format their stored
    // times the same way and compare the texts, so both formats must stay equal.
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

std::string LocalApiServer::NewToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // 16 divides the generator's 64-bit range evenly, so each digit is equally likely. A token
    // advances the shared generator by 32 steps, which shifts later draws under a fixed seed.
    for (int i = 0; i < 32; ++i) token += kHex[rng_() % 16];
    return token;
}

std::string LocalApiServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

LocalApiServer::Reply LocalApiServer::Handle(ApiRequest request) {
    std::lock_guard lock(mutex_);
    request.path = Name(request.path);
    Reply reply;
    auto route = routes_.find(request.path);
    // An unknown path gets no signature check, but is still logged and recorded below.
    if (route == routes_.end()) {
        reply.status = 404;
        reply.body = Refuse(404, "no such path");
    } else {
        // Computed for unsigned routes too, so a handler can read the outcome in
        // request.signature.
        request.signature =
            CheckSignature(request.method == "POST", request.query, request.form, request.sbHeader,
                           options_.salt, ConfigSb(options_.config));
        const SignatureCheck& check = request.signature;
        // Signing::None lets everything through. Verify needs a correct `verify` and tolerates a
        // missing `sb`, but a wrong `sb` that was sent still refuses. VerifyAndSb also refuses a
        // missing one.
        const bool refused = route->second.signing != Signing::None &&
                             (!check.hadVerify || !check.verifyOk || (check.hadSb && !check.sbOk) ||
                              (route->second.signing == Signing::VerifyAndSb && !check.sbOk));
        if (refused) {
            reply.status = 403;
            reply.body = Refuse(403, "bad signature");
        } else {
            reply = Run(route->second.handler, request);
        }
    }
    if (log) {
        log(request.method + " /" + request.path + " -> " + std::to_string(reply.status) +
            " result " + (reply.body.contains("result") ? reply.body["result"].dump() : "-"));
    }
    // The request is moved away here, so this has to stay after the handler and the log line.
    requests_.push_back(std::move(request));
    if (requests_.size() > kKeptRequests) requests_.erase(requests_.begin());
    return reply;
}

LocalApiServer::Reply LocalApiServer::Run(const Handler& handler, const ApiRequest& request) {
    Reply reply;
    std::string why;
    // When no transaction can start, the handler is not run, so there is nothing to roll back.
    if (!users_.Begin(why)) {
        std::fprintf(stderr, "kova-api-server: a request could not start its transaction: %s\n",
                     why.c_str());
        reply.status = 500;
        reply.body = Refuse(500, "the state is busy");
        return reply;
    }
    try {
        reply.body = handler(request, *this);
        // A handler that returns a Refuse body is committed like any other; only an exception
        // undoes its changes. The ladder rules rely on this when they save a user and then refuse.
        if (users_.Commit(why)) return reply;
        std::fprintf(stderr, "kova-api-server: a request's changes could not be saved: %s\n",
                     why.c_str());
        reply.status = 500;
        reply.body = Refuse(500, "the state could not be saved");
        return reply;
    } catch (const UserStore::BrokenState& e) {
        reply.body = Refuse(500, e.what());
    } catch (const std::exception& e) {
        reply.body = Refuse(500, e.what());
    }
    // Nothing of a failed request stays, in memory or in the file.
    users_.Rollback();
    reply.status = 500;
    return reply;
}

void LocalApiServer::SetFaultHook(std::function<void(std::string_view)> hook) {
    std::lock_guard lock(mutex_);
    users_.faultHook = std::move(hook);
}

std::vector<ApiRequest> LocalApiServer::Requests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    const std::string name = Name(path);
    std::vector<ApiRequest> found;
    // An empty name, from "" or "/", selects every path. Matches are copied, so the result
    // outlives the lock.
    for (const ApiRequest& r : requests_)
        if (name.empty() || r.path == name) found.push_back(r);
    return found;
}

void LocalApiServer::Script(std::string path, Fault fault) {
    std::lock_guard lock(mutex_);
    // Scripting a path again replaces its fault together with the remaining count.
    faults_.insert_or_assign(Name(path), fault);
}

void LocalApiServer::ClearScripts() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Configures everything before Start binds, because the socket callback runs during the bind and
// the handlers must be in place before the first connection.
void LocalApiServer::Serve() {
    http_ = std::make_unique<httplib::Server>();
    // An idle keep-alive connection holds Stop() for this long.
    http_->set_keep_alive_timeout(1);
    // A client that stops mid-request holds one worker until its read times out; enough
    // workers keep the others answered meanwhile.
    const int workers = std::max(options_.workers, 1);
    // The library calls this later, when it starts listening, and takes ownership of the pool;
    // `workers` is therefore captured by value.
    http_->new_task_queue = [workers] {
        return new httplib::ThreadPool(static_cast<std::size_t>(workers));
    };
    http_->set_read_timeout(std::max(options_.readTimeoutSeconds, 1), 0);
    http_->set_write_timeout(std::max(options_.readTimeoutSeconds, 1), 0);
    // Chunked bodies stop at the cap as they arrive; a declared length past it is refused
    // from its headers, before a byte of the body is read.
    const std::size_t maxBody = options_.maxBodyBytes;
    http_->set_payload_max_length(maxBody);
    http_->set_pre_routing_handler([maxBody](const httplib::Request& req, httplib::Response& res) {
        using Answer = httplib::Server::HandlerResponse;
        if (!req.has_header("Content-Length")) return Answer::Unhandled;
        const std::optional<std::int64_t> length =
            WholeNumber(req.get_header_value("Content-Length"));
        // With the default cap of 1048576, a length of "1048576" passes, "1048577" gets 413 and
        // "abc" gets 400. Text of more than 18 digits does not parse either and gets 400.
        if (length && *length >= 0 && static_cast<std::uint64_t>(*length) <= maxBody)
            return Answer::Unhandled;
        res.status = length ? 413 : 400;
        // The unread body is still on the connection and would be taken for the next request if it
        // stayed open.
        res.set_header("Connection", "close");
        res.set_content(Refuse(res.status, length ? "body too large" : "bad length").dump(),
                        "application/json");
        return Answer::Handled;
    });
    // The library listens with a backlog of 5: a burst of connections would wait for SYN
    // retries. The socket is kept here so Start can widen it once bound.
    listenSocket_ = -1;
    http_->set_socket_options([this](int sock) {
        int yes = 1;
        // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    // Registered before the catch-all below, because the library takes the first pattern that
    // matches. These pages bypass Handle, so they need no signature and are not recorded.
    for (const Page& page : Pages()) {
        http_->Get(page.path, [page](const httplib::Request&, httplib::Response& res) {
            res.set_content(page.html, "text/html; charset=utf-8");
        });
    }
    const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        ApiRequest request;
        request.method = req.method;
        request.path = req.path;
        // Parsed from the raw target because the library merges query and form fields into one
        // map, while the signature check takes them apart.
        const std::size_t mark = req.target.find('?');
        if (mark != std::string::npos) request.query = ParseQueryText(req.target.substr(mark + 1));
        // Matches the start of the header only, so a "; charset=utf-8" suffix is accepted. Any
        // other POST body leaves the form empty.
        if (req.method == "POST" &&
            req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
            request.form = ParseQueryText(req.body);
        }
        request.sbHeader = req.get_header_value("sb");
        std::optional<Fault> fault;
        {
            // The fault is copied out and the lock released before any waiting, so a slow path
            // does not hold up the others.
            std::lock_guard lock(mutex_);
            if (auto it = faults_.find(Name(request.path)); it != faults_.end()) {
                fault = it->second;
                // With `times` at 2, the first request leaves 1 and the second erases the entry;
                // both use the fault.
                if (--it->second.times <= 0) faults_.erase(it);
            }
        }
        using Kind = Fault::Kind;
        if (fault && (fault->kind == Kind::Delay || fault->kind == Kind::Hang)) {
            std::unique_lock wait(stopMutex_);
            if (fault->kind == Kind::Hang) {
                // Only Stop ends this wait; the request never reaches its handler.
                stopSignal_.wait(wait, [this] { return stopping_; });
                res.status = 503;
                return;
            }
            // Stop cuts the delay short. Either way the request then goes on to Handle below.
            stopSignal_.wait_for(wait, std::chrono::duration<double>(fault->seconds),
                                 [this] { return stopping_; });
        } else if (fault) {
            if (log) log(req.method + " " + req.path + " -> scripted fault");
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (fault->kind == Kind::NotJson) {
                res.set_content("<html>busy</html>", "text/html");
                return;
            }
            // These replies are built without a signature check or a handler, so a client sees
            // them however it signed.
            Json body = fault->kind == Kind::Result          ? Json{{"result", fault->result}}
                        : fault->kind == Kind::MissingResult ? Json{{"msg", "scripted"}}
                                                             : Json{{"result", "abc"}};
            res.set_content(body.dump(), "application/json");
            return;
        }
        const Reply reply = Handle(std::move(request));
        res.status = reply.status;
        // By default dump throws on invalid UTF-8, which may come back from client text; `replace`
        // puts a substitute character there instead.
        res.set_content(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                        "application/json");
    };
    http_->Get(".*", handle);
    http_->Post(".*", handle);
}

bool LocalApiServer::Start(int port) {
    if (http_) return false;
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = false;
    }
    Serve();
    // Binding happens on the caller's thread, so a taken port shows in the return value. Port 0
    // reports the port the system chose, or a negative number on failure.
    port_ = port == 0 ? http_->bind_to_any_port("127.0.0.1") : port;
    if (port != 0 && !http_->bind_to_port("127.0.0.1", port)) port_ = -1;
    if (port_ <= 0) {
        // Dropping the server lets the caller try Start again with another port.
        http_.reset();
        port_ = -1;
        return false;
    }
    // A second listen on the same socket only changes its backlog; the socket was noted by the
    // callback during the bind.
    if (listenSocket_ >= 0) listen(listenSocket_, SOMAXCONN);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Connections are accepted once the port is bound; this only waits for the loop itself.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http_->is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void LocalApiServer::Stop() {
    {
        std::lock_guard lock(stopMutex_);
        // Set under the mutex so that a handler between testing the flag and going to sleep cannot
        // miss the notification.
        stopping_ = true;
    }
    // Waiting handlers must be woken before the join: the serving thread finishes only when its
    // workers do, and a hanging one would block it forever.
    stopSignal_.notify_all();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

Json Ok(Json extra) {
    Json body = {{"result", Result::kOk}};
    // Members of `extra` are written after the default, so a "result" among them replaces kOk.
    // Anything but an object is ignored.
    if (extra.is_object())
        for (auto& [key, value] : extra.items()) body[key] = value;
    return body;
}

// Builds the body only; the HTTP status stays 200 unless the caller sets another, as Handle does
// for 403 and 404.
Json Refuse(int code, std::string_view why) {
    return Json{{"result", code}, {"msg", std::string(why)}};
}

// Works on the digits instead of a floating-point value, so no amount is rounded. "-1.5" gives
// whole 1 and cents 50, then 1 * 100 + 50 = 150, returned as -150.
std::optional<int> YuanToFen(std::string_view text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? "" : s.substr(point + 1);
    // Refuses ".5", "5." and "1.234"; digits are required on both sides of a point.
    if (whole.empty() || decimals.size() > 2 ||
        (point != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    std::int64_t fen = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        fen = fen * 10 + (c - '0');
        // Checked at each digit, so a long text cannot overflow the 64-bit sum.
        if (fen > std::numeric_limits<int>::max()) return std::nullopt;
    }
    int cents = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        // A missing decimal counts as 0: "0.3" gives 3, then 30 cents, not 3.
        const char c = i < decimals.size() ? decimals[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        cents = cents * 10 + (c - '0');
    }
    fen = fen * 100 + cents;
    // The largest amount accepted is "21474836.47", which is 2147483647 fen.
    if (fen > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(negative ? -fen : fen);
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // 18 digits always fit in 64 bits, so the loop needs no overflow check. Leading zeros count
    // towards the limit.
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

double FenToYuan(std::int64_t fen) {
    return static_cast<double>(fen) / 100.0;
}

// A missing member, a fraction or a text all read as 0, the same as a stored 0. For "result" that
// equals kOk, so a reply without one passes for a success.
std::int64_t IntMember(const Json& object, const char* name) {
    if (!object.is_object()) return 0;
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return 0;
    return it->get<std::int64_t>();
}

}  // namespace kova_server
