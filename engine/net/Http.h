#pragma once
// Asynchronous HTTP client for the frame loop: transfers run on libcurl's multi interface and
// their completions are delivered on the thread that calls Pump(), once per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    // Text and Bytes keep the reply in `HttpResult::body`; File streams it to `filePath`.
    enum class Kind { Text, Bytes, File };

    std::string method = "GET";  // "GET" or "POST" (any case)
    std::string url;             // http://, https:// or file://
    std::vector<std::pair<std::string, std::string>> headers;
    // POST: sent as application/x-www-form-urlencoded in this order. GET: appended to the query.
    std::vector<std::pair<std::string, std::string>> form;
    double timeoutSeconds = 0;  // whole transfer; 0 = no limit
    Kind kind = Kind::Text;
    // File: the body goes to a temporary file next to this path, renamed over it only when
    // the whole reply arrived with a status below 400. Missing parent folders are created.
    std::string filePath;
    // Text/Bytes: keep whatever body arrived even when the request failed (e.g. a 500 page).
    bool keepBodyOnError = false;
    // Most bytes the reply may hold after unpacking (gzip and the like); a longer reply fails
    // the request. 0 takes the kind's default below.
    std::size_t maxBytes = 0;

    static constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxBytesBytes = std::size_t{16} << 20;
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
    // maxBytes, or the kind's default when it is 0.
    std::size_t Limit() const;
};

struct HttpResult {
    bool ok = false;
    long status = 0;  // HTTP status; 0 when no reply came; 200 for a file:// read
    // Empty when ok. Otherwise one of: "HTTP <status>", "connection refused (<url>)",
    // "timed out after <s> s (<url>)", "cannot resolve host <host>",
    // "connection closed before the reply was complete (<url>)", "cannot write file <path>: ...",
    // "reply larger than <n> bytes (<url>)",
    // "file not found: <path>", "unsupported method: <m>", or another curl failure text.
    std::string error;
    std::string body;      // empty on failure unless keepBodyOnError; empty for File
    std::string filePath;  // File: the written path when ok, else empty
};

// All calls come from the main thread. Each request gets exactly one completion, run from a
// later Pump(), unless it is cancelled first; completions may call Send and Cancel.
class Http {
  public:
    using Completion = std::function<void(const HttpResult&)>;

    // Starts a request and returns its id (never 0). Never blocks and never completes inline;
    // a request that cannot start still completes, with an error, on the next Pump().
    static uint64_t Send(HttpRequest request, Completion done);

    // Drops a request: no completion runs afterwards, a partial download is removed.
    // Unknown or finished ids are ignored.
    static void Cancel(uint64_t id);

    // Advances transfers without waiting, then runs the completions that were ready when the
    // delivery began. Requests sent from a completion finish in a later Pump. A completion that
    // throws is logged to stderr and the others still run. Nested calls do nothing.
    static void Pump();

    // Requests sent and neither delivered nor cancelled.
    static size_t Pending();

    // Cancels everything and releases libcurl's multi handle; Send works again afterwards.
    static void Shutdown();
};

}  // namespace engine
