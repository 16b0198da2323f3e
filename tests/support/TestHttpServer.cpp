/*
 * Runs an httplib server on a loopback port in its own thread and routes requests through its own
 * table. The constructor binds, starts the thread and waits for the accept loop; from then on
 * Dispatch records each request it gets and runs the matching handler. Routes and records are
 * shared between test and server threads under mutex_, while the stop flags have stopMutex_, so a
 * handler waiting for the stop does not block the rest. Stop() wakes such handlers before it joins
 * the thread.
 */
#include "tests/support/TestHttpServer.h"

#include <zlib.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace {

std::string FirstValue(const httplib::Headers& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    return FirstValue(headers, name);
}

std::string RecordedRequest::Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// Tells a missing parameter from an empty one; Param returns empty text for both.
bool RecordedRequest::HasParam(const std::string& name) const {
    return params.find(name) != params.end();
}

TestHttpServer::TestHttpServer() {
    // A client that gave up leaves a closed socket behind; writing to it must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);

    // One request per connection: an idle keep-alive connection would hold Stop() for
    // the keep-alive time-out.
    server_.set_keep_alive_max_count(1);
    server_.set_keep_alive_timeout(1);
    // In seconds: a client that connects but sends no complete request cannot hold a worker, and
    // with it Stop(), for long.
    server_.set_read_timeout(2);

    // httplib's own routes are fixed before it listens. Tests can still add routes while it runs,
    // because Dispatch looks them up in routes_ under the lock.
    const Handler dispatch = [this](const httplib::Request& request, httplib::Response& response) {
        Dispatch(request, response);
    };
    server_.Get(".*", dispatch);
    server_.Post(".*", dispatch);
    server_.Put(".*", dispatch);
    server_.Delete(".*", dispatch);
    server_.Patch(".*", dispatch);

    // Bound on this thread, so port_ is known before the constructor returns. On failure no thread
    // is started, which is why Stop() checks joinable().
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        ADD_FAILURE() << "TestHttpServer: cannot bind a port on 127.0.0.1";
        port_ = -1;
        return;
    }
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        // Ends the wait below when listening fails at once, instead of letting it run to the
        // deadline.
        listenReturned_ = true;
    });
    // stop() is a no-op until the accept loop runs, so wait for it or Stop() could hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && !listenReturned_ &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server_.is_running() && !listenReturned_) {
        ADD_FAILURE() << "TestHttpServer: the server thread did not start";
    }
}

TestHttpServer::~TestHttpServer() {
    Stop();
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string TestHttpServer::Url(std::string_view path) const {
    return BaseUrl() + std::string(path);
}

void TestHttpServer::Get(const std::string& pattern, Handler handler) {
    Route("GET", pattern, std::move(handler));
}

void TestHttpServer::Post(const std::string& pattern, Handler handler) {
    Route("POST", pattern, std::move(handler));
}

// The pattern is compiled before the lock is taken. A bad one is a test failure and adds no route,
// so its path goes on answering as before.
void TestHttpServer::Route(const std::string& method, const std::string& pattern, Handler handler) {
    std::regex compiled;
    try {
        compiled = std::regex(pattern);
    } catch (const std::regex_error& e) {
        ADD_FAILURE() << "TestHttpServer: bad route pattern '" << pattern << "': " << e.what();
        return;
    }
    std::lock_guard lock(mutex_);
    routes_.push_back(RouteEntry{method, std::move(compiled), std::move(handler)});
}

void TestHttpServer::ServeText(const std::string& pattern, std::string body, int status,
                               std::string contentType) {
    Get(pattern, [body = std::move(body), status, contentType = std::move(contentType)](
                     const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

// Each waiting request occupies a server thread until Stop() sets stopping_; the 503 is set only
// then. The condition is tested before sleeping, so a request that arrives during the stop does
// not wait for a signal already sent.
void TestHttpServer::ServeNeverAnswering(const std::string& pattern) {
    Handler wait = [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(stopMutex_);
        stopSignal_.wait(lock, [this] { return stopping_; });
        response.status = 503;
    };
    Get(pattern, wait);
    Post(pattern, wait);
}

// `sent` must be shorter than declaredLength, or the reply is complete. With 5 bytes sent and 100
// declared, the first call at offset 0 writes 5, the second at offset 5 returns false, and the
// client is left 95 bytes short. An empty `sent` drops the connection after the headers.
void TestHttpServer::ServeClosingMidReply(const std::string& pattern, std::string sent,
                                          size_t declaredLength) {
    Get(pattern, [sent = std::move(sent), declaredLength](const httplib::Request&,
                                                          httplib::Response& response) {
        // Returning false from the provider makes httplib drop the connection short of the
        // announced length.
        response.set_content_provider(declaredLength, "application/octet-stream",
                                      [sent](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0 && !sent.empty())
                                              return sink.write(sent.data(), sent.size());
                                          return false;
                                      });
    });
}

std::string TestHttpServer::Gzip(std::string_view data) {
    z_stream z{};
    // 15 window bits plus 16 asks for the gzip wrapper.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out;
    char buffer[64 * 1024];
    // zlib's input pointer is not const by default, but deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int state = Z_OK;
    // All input is handed over at once, so each pass only drains output until Z_STREAM_END. A
    // packed size of 200000 bytes takes three full buffers of 65536 and a last one of 3392.
    while (state != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof(buffer);
        state = deflate(&z, Z_FINISH);
        if (state == Z_STREAM_ERROR) break;
        out.append(buffer, sizeof(buffer) - z.avail_out);
    }
    deflateEnd(&z);
    return out;
}

void TestHttpServer::ServeGzipBomb(const std::string& pattern, size_t unpackedBytes) {
    // Packed once when the route is added, so the unpacked block exists only during this call.
    // Zeros shrink by about a thousand to one, so 10 MiB travels as roughly 10 KiB.
    const std::string packed = Gzip(std::string(unpackedBytes, '\0'));
    for (const char* method : {"GET", "POST"}) {
        Route(method, pattern, [packed](const httplib::Request&, httplib::Response& response) {
            // A content type httplib never packs again by itself.
            response.set_content(packed, "application/octet-stream");
            response.set_header("Content-Encoding", "gzip");
        });
    }
}

// Returns a copy made under the lock, since server threads may append while the test reads.
std::vector<RecordedRequest> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t TestHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

RecordedRequest TestHttpServer::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? RecordedRequest{} : requests_.back();
}

// Later calls return at once. The lock is released before the join, because waiting handlers must
// take stopMutex_ again to wake up. Must not be called from a handler: the join waits for running
// handlers to finish.
void TestHttpServer::Stop() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopped_) return;
        stopped_ = true;
        stopping_ = true;
    }
    // Must come before the join, or a never-answering handler would keep the server thread from
    // ending.
    stopSignal_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

// Binding port 0 lets the system pick a free port, and getsockname reads which one. The socket
// never listens and is closed, so nothing holds the port after the return. Gives -1 on failure.
int TestHttpServer::UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

void TestHttpServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so requests answered 404 are counted too.
        requests_.push_back(RecordedRequest{request.method, request.path, request.body,
                                            request.headers, request.params});
        // httplib serves HEAD through the GET routes.
        const std::string method = request.method == "HEAD" ? "GET" : request.method;
        // Newest first, so a later route overrides an earlier one: after "/a.*" and then "/ab",
        // the path "/ab" gets the second and "/abc" the first, as a pattern must match the whole
        // path.
        for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
            if (it->method == method && std::regex_match(request.path, it->pattern)) {
                handler = it->handler;
                break;
            }
        }
    }
    if (!handler) {
        response.status = 404;
        response.set_content("not found", "text/plain");
        return;
    }
    // Runs on a copy with mutex_ released, so a slow or waiting handler does not block other
    // requests or Requests().
    handler(request, response);
}
