#pragma once
// Local HTTP server for tests: cpp-httplib on 127.0.0.1 and a free port, serving on its own
// thread from construction until destruction, recording every request it receives.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;  // names compare case-insensitively
    httplib::Params params;    // query fields and url-encoded form fields, decoded

    // First value, or "" when absent.
    std::string Header(const std::string& name) const;
    std::string Param(const std::string& name) const;
    bool HasParam(const std::string& name) const;
};

class TestHttpServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const;                   // "http://127.0.0.1:PORT"
    std::string Url(std::string_view path) const;  // BaseUrl() + path

    // Routes match the whole path as a regular expression; the latest match wins, so a test
    // may override a route. Routes may be added while serving. Unrouted paths answer 404.
    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);
    void Route(const std::string& method, const std::string& pattern, Handler handler);

    // GET route answering `body` with `status`.
    void ServeText(const std::string& pattern, std::string body, int status = 200,
                   std::string contentType = "text/plain; charset=utf-8");
    // GET and POST route that never answers: the handler waits until the server stops.
    void ServeNeverAnswering(const std::string& pattern);
    // GET route that announces `declaredLength` bytes, sends `sent` and closes the connection.
    void ServeClosingMidReply(const std::string& pattern, std::string sent, size_t declaredLength);
    // GET and POST route answering with "Content-Encoding: gzip": `unpackedBytes` zero bytes
    // packed, a small reply that unpacks to far more.
    void ServeGzipBomb(const std::string& pattern, size_t unpackedBytes);

    // `data` packed in the gzip format.
    static std::string Gzip(std::string_view data);

    // Requests recorded so far, in arrival order (routed or not).
    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    RecordedRequest LastRequest() const;  // empty record when none arrived

    // Releases never-answering routes and stops serving; the destructor calls it. Idempotent.
    void Stop();

    // A loopback port that had nothing listening a moment ago, for "connection refused".
    static int UnusedPort();

  private:
    struct RouteEntry {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    void Dispatch(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> listenReturned_{false};
    int port_ = -1;

    mutable std::mutex mutex_;
    std::vector<RouteEntry> routes_;
    std::vector<RecordedRequest> requests_;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    bool stopped_ = false;
};
