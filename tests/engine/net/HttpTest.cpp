// The HTTP client: requests, replies and failures, completions pumped by the frame loop,
// cancels and shutdown, downloads into files, and file URLs.
#include "engine/net/Http.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestHttpServer.h"

namespace {

namespace fs = std::filesystem;
using engine::Http;
using engine::HttpRequest;
using engine::HttpResult;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Pumps like the frame loop would until `done` holds; false if it never did.
bool PumpUntil(const std::function<bool()>& done, int maxIterations = 4000) {
    // Pumps before it asks, so a file request can finish in the first round. The default of 4000
    // rounds with 5 ms pauses gives up after at least 20 seconds.
    for (int i = 0; i < maxIterations; ++i) {
        Http::Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// For proving that something does not happen: it gives a late or repeated completion time to show
// up. 50 rounds last at least 100 ms.
void PumpFor(int iterations) {
    for (int i = 0; i < iterations; ++i) {
        Http::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The count tells apart a completion that never ran, ran once or ran twice.
struct Outcome {
    int calls = 0;
    HttpResult result;
};

// The returned function keeps a reference, so the Outcome must stay where it is until the request
// has completed or been cancelled.
Http::Completion Record(Outcome& outcome) {
    return [&outcome](const HttpResult& result) {
        ++outcome.calls;
        outcome.result = result;
    };
}

HttpRequest Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// Stream buffer iterators copy every byte, white space included, which formatted reading would
// skip. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces existing content but creates no folders, so the parent must exist.
void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// 768 bytes that include NUL, line ends and values above 127, so cutting at a NUL or translating
// line ends would show.
std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    }
    return bytes;
}

// Names are relative to dir, as in "cache/v2/asset.bin", and folders are left out, so a leftover
// temporary file shows up but an empty folder does not. The order of a directory walk is
// unspecified; callers expect one name at most.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).string());
    }
    return names;
}

// Holds a server handler until the test opens it (or ten seconds pass).
class Gate {
  public:
    void Open() {
        {
            // The flag changes under the mutex, so a waiter cannot check it and then miss the
            // signal. The lock is released before notifying, so the woken thread need not wait for
            // it.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        signal_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate lets a handler that arrives after Open pass at once. The time limit keeps
        // a failed test from blocking the server for good.
        signal_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable signal_;
    bool open_ = false;
};

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here skips the test body, which could do nothing without a server.
        ASSERT_TRUE(server.Started());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("kova_http_" + std::to_string(::getpid()) + "_" + info->name());
        // Process id and test name keep parallel runs apart; a folder left by an earlier process
        // with the same id is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    void TearDown() override {
        // The order matters: Shutdown first drops completions that may refer to variables of the
        // finished test body, then the gate frees a handler still waiting in it, so that the
        // server can stop when the members are destroyed.
        Http::Shutdown();
        gate.Open();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Sends one request and pumps until its completion ran.
    HttpResult Fetch(HttpRequest request) {
        Outcome outcome;
        Http::Send(std::move(request), Record(outcome));
        EXPECT_TRUE(PumpUntil([&] { return outcome.calls > 0; })) << "no completion";
        // Guards each test that uses this helper against a completion that runs twice.
        EXPECT_EQ(outcome.calls, 1);
        return outcome.result;
    }

    // The path is absolute, so the result has three slashes and an empty host. Nothing is
    // percent-encoded.
    std::string FileUrl(const fs::path& path) const { return "file://" + path.string(); }

    Gate gate;  // declared before the server, which must stop first
    TestHttpServer server;
    fs::path dir;
};

// Whether libcurl is mapped into the process (without loading it).
bool CurlLoaded() {
    // RTLD_NOLOAD yields a handle only when the library is already mapped. That handle counts as a
    // reference, so it is closed again; otherwise the check itself would keep the library in
    // memory.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// libcurl and what it pulls in cost memory: a run that never goes online never maps it.
TEST_F(HttpTest, LibcurlIsOpenedByTheFirstTransferOnly) {
    // This depends on the history of the process: a transfer made by an earlier test could have
    // left the library mapped. So the test stands first in the file and stops here if the
    // condition is not met.
    ASSERT_FALSE(CurlLoaded()) << "mapped before any request";
    WriteAll(dir / "local.txt", "from disk");
    const HttpResult local = Fetch(Get(FileUrl(dir / "local.txt")));
    EXPECT_TRUE(local.ok) << local.error;
    EXPECT_EQ(local.body, "from disk");
    EXPECT_FALSE(CurlLoaded()) << "a file URL needs no libcurl";

    server.ServeText("/hello", "hi there");
    const HttpResult remote = Fetch(Get(server.Url("/hello")));
    EXPECT_TRUE(remote.ok) << remote.error;
    EXPECT_EQ(remote.body, "hi there");
    EXPECT_TRUE(CurlLoaded());
}

TEST_F(HttpTest, GetReturnsTextBodyAndStatus) {
    server.ServeText("/hello", "hi there");

    const HttpResult result = Fetch(Get(server.Url("/hello")));

    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.body, "hi there");
    EXPECT_EQ(result.filePath, "");
    // Exactly one request reached the server, so nothing was sent twice.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.LastRequest().method, "GET");
    EXPECT_EQ(server.LastRequest().path, "/hello");
}

TEST_F(HttpTest, FormPostArrivesDecodedAndInOrder) {
    server.ServeText("/form", "ignored");
    server.Post("/form", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("stored", "text/plain");
    });
    HttpRequest request = Get(server.Url("/form"));
    request.method = "POST";
    // The values contain the characters that form encoding gives a meaning: a bare "&" or "="
    // would split a field, "+" would be read as a space and "%" as the start of an escape. An
    // empty value must still arrive as a field.
    request.form = {{"name", "张三"},
                    {"query", "a&b=c+d %/?#"},
                    {"empty", ""},
                    {"emoji", "😀 ok"},
                    {"k&=y", "v"}};

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    // The answer "stored" instead of "ignored" shows that the POST handler replied.
    EXPECT_EQ(result.body, "stored");
    const RecordedRequest received = server.LastRequest();
    EXPECT_EQ(received.method, "POST");
    EXPECT_THAT(received.Header("Content-Type"), StartsWith("application/x-www-form-urlencoded"));
    for (const auto& [key, value] : request.form) {
        EXPECT_TRUE(received.HasParam(key)) << key;
        EXPECT_EQ(received.Param(key), value) << key;
    }
    // Fields go out in the order given.
    size_t previous = 0;
    // Searches the raw body, so keys appear in encoded form: "k&=y" has become "k%26%3Dy". Each
    // position must not lie before the previous one.
    for (const char* key : {"name=", "query=", "empty=", "emoji=", "k%26%3Dy="}) {
        const size_t at = received.body.find(key);
        ASSERT_NE(at, std::string::npos) << key << " in " << received.body;
        EXPECT_GE(at, previous) << key;
        previous = at;
    }
}

TEST_F(HttpTest, GetFormIsAppendedToTheQuery) {
    server.ServeText("/search", "found");
    HttpRequest request = Get(server.Url("/search?page=2"));
    // The address already has a query, so the fields must be joined with "&" and not a second "?";
    // "page" would otherwise lose its value "2". The "&" inside "red & blue" has to be escaped.
    request.form = {{"q", "red & blue"}, {"lang", "中文"}};

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    const RecordedRequest received = server.LastRequest();
    EXPECT_EQ(received.Param("page"), "2");
    EXPECT_EQ(received.Param("q"), "red & blue");
    EXPECT_EQ(received.Param("lang"), "中文");
}

TEST_F(HttpTest, HeadersAreSent) {
    server.ServeText("/h", "ok");
    HttpRequest request = Get(server.Url("/h"));
    request.headers = {{"X-Token", "abc123"}, {"X-Game", "kova 1.0"}, {"User-Agent", "KovaTest"}};

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    const RecordedRequest received = server.LastRequest();
    EXPECT_EQ(received.Header("X-Token"), "abc123");
    EXPECT_EQ(received.Header("X-Game"), "kova 1.0");
    EXPECT_EQ(received.Header("User-Agent"), "KovaTest");
}

TEST_F(HttpTest, StatusDecidesSuccess) {
    struct Case {
        int status;
        bool ok;
        const char* error;
        const char* body;  // what the caller sees
    };
    // Any of these 2xx codes is a success, not just 200. A 204 reply has no body by the rules of
    // HTTP.
    const Case cases[] = {
        {200, true, "", "page"},      {201, true, "", "page"},      {204, true, "", ""},
        {404, false, "HTTP 404", ""}, {403, false, "HTTP 403", ""}, {500, false, "HTTP 500", ""},
        {503, false, "HTTP 503", ""},
    };
    for (const Case& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        // The error replies carry "page" as well, so the empty body expected for them shows that
        // the client drops it by default.
        server.ServeText(path, c.status == 204 ? "" : "page", c.status);

        const HttpResult result = Fetch(Get(server.Url(path)));

        SCOPED_TRACE(path);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.body, c.body);
    }
}

// Each failure completes once with status, cause and body as the caller sees them; with
// keepBodyOnError the caller gets whatever body arrived.
TEST_F(HttpTest, FailuresCompleteWithTheirCause) {
    server.ServeText("/broken", "{\"reason\":\"maintenance\"}", 500, "application/json");
    server.ServeNeverAnswering("/hang");
    server.ServeClosingMidReply("/cut", "first part", 1000);
    // Nothing listens on this port, so connecting to it is refused at once.
    const int unused = TestHttpServer::UnusedPort();
    ASSERT_GT(unused, 0);
    const std::string missing = (dir / "nope.txt").string();
    const std::string cut = "connection closed before the reply was complete";
    const std::string page = "{\"reason\":\"maintenance\"}";
    // kStart is for messages that go on with details, such as the address or the time allowed;
    // kWhole pins the complete text.
    enum Match { kWhole, kStart };
    struct Case {
        const char* name;
        std::string url;
        int status;
        Match match;
        std::string error;
        std::string body;
        bool keepBody = false;
        double timeout = 0;  // 0: the request's default
        const char* errorAlsoHolds = nullptr;
    };
    // Status 0 means that no HTTP reply was received: refused, timed out, or a file that cannot be
    // read. The status alone does not decide success, since a reply cut short keeps its 200 and
    // still fails. Rows come in pairs where keepBody makes a difference, and the timeout row also
    // requires the limit of 0.3 to be named.
    const Case cases[] = {
        {"unrouted path", server.Url("/nowhere"), 404, kWhole, "HTTP 404", ""},
        {"error page dropped", server.Url("/broken"), 500, kWhole, "HTTP 500", ""},
        {"error page kept", server.Url("/broken"), 500, kWhole, "HTTP 500", page, true},
        {"connection refused", "http://127.0.0.1:" + std::to_string(unused) + "/x", 0, kStart,
         "connection refused", ""},
        {"never answering", server.Url("/hang"), 0, kStart, "timed out", "", false, 0.3, "0.3"},
        // The status line had arrived.
        {"closed mid-reply", server.Url("/cut"), 200, kStart, cut, ""},
        {"closed mid-reply, body kept", server.Url("/cut"), 200, kStart, cut, "first part", true},
        {"missing file", FileUrl(dir / "nope.txt"), 0, kWhole, "file not found: " + missing, ""},
        {"folder as file", FileUrl(dir), 0, kStart, "not a file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Get(c.url);
        request.keepBodyOnError = c.keepBody;
        if (c.timeout > 0) request.timeoutSeconds = c.timeout;

        const HttpResult result = Fetch(request);

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.status, c.status);
        if (c.match == kWhole) {
            EXPECT_EQ(result.error, c.error);
        } else {
            EXPECT_THAT(result.error, StartsWith(c.error));
        }
        if (c.errorAlsoHolds) {
            EXPECT_THAT(result.error, HasSubstr(c.errorAlsoHolds));
        }
        EXPECT_EQ(result.body, c.body);
    }
}

// Failure texts reach logs and reports: they name the address without its query, which may
// carry device ids or a person's details.
TEST_F(HttpTest, FailuresNameTheAddressWithoutItsQuery) {
    server.ServeNeverAnswering("/hang");
    server.ServeClosingMidReply("/cut", "first part", 1000);
    const int unused = TestHttpServer::UnusedPort();
    ASSERT_GT(unused, 0);
    const std::string query = "?id=device-7&android_id=a1#top";
    const std::string refused = "http://127.0.0.1:" + std::to_string(unused) + "/x";
    const std::string big(4096, 'z');
    server.ServeText("/big", big, 200, "application/octet-stream");
    struct Case {
        const char* name;
        std::string address;
        double timeout;
        std::size_t maxBytes;
    };
    // A zero in the last two columns leaves the request's own default in force. The rows cover
    // failures before, during and after the arrival of a status line, as each may build its
    // message elsewhere.
    const Case cases[] = {
        {"connection refused", refused, 0, 0},
        {"never answering", server.Url("/hang"), 0.3, 0},
        {"closed mid-reply", server.Url("/cut"), 0, 0},
        {"too large", server.Url("/big"), 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Get(c.address + query);
        if (c.timeout > 0) request.timeoutSeconds = c.timeout;
        if (c.maxBytes > 0) request.maxBytes = c.maxBytes;
        const HttpResult result = Fetch(request);
        ASSERT_FALSE(result.ok);
        // The closing parenthesis directly after the address shows that the fragment "#top" is
        // gone along with the query.
        EXPECT_THAT(result.error, HasSubstr("(" + c.address + ")"));
        EXPECT_THAT(result.error, Not(HasSubstr("device-7")));
        EXPECT_THAT(result.error, Not(HasSubstr("?")));
    }
}

TEST_F(HttpTest, EveryRequestCompletesExactlyOnce) {
    server.ServeText("/ok", "fine");
    WriteAll(dir / "local.txt", "local");
    HttpRequest unsupported = Get(server.Url("/ok"));
    unsupported.method = "DELETE";
    HttpRequest badHeader = Get(server.Url("/ok"));
    // The line break inside the value would start a second header line on the wire, so the request
    // must be refused instead of sent.
    badHeader.headers = {{"X-Evil", "a\r\nX-Injected: 1"}};
    // Positions count in the checks below: 0 and 3 succeed, the others fail. The mix covers
    // replies, connection failures, file reads and requests refused for their scheme, method or
    // header.
    const std::vector<HttpRequest> requests = {
        Get(server.Url("/ok")),
        Get(server.Url("/missing")),
        Get("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/"),
        Get(FileUrl(dir / "local.txt")),
        Get(FileUrl(dir / "absent.txt")),
        Get("gopher://127.0.0.1/"),
        unsupported,
        badHeader,
    };
    // Sized in full before the first Send, because Record keeps references to the elements and a
    // growing vector would move them.
    std::vector<Outcome> outcomes(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) Http::Send(requests[i], Record(outcomes[i]));

    ASSERT_TRUE(PumpUntil([&] { return Http::Pending() == 0; }));
    // Nothing is pending any more; the extra rounds would reveal a completion that runs a second
    // time.
    PumpFor(50);

    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].method + " " + requests[i].url);
        EXPECT_EQ(outcomes[i].calls, 1);
    }
    EXPECT_TRUE(outcomes[0].result.ok);
    EXPECT_TRUE(outcomes[3].result.ok);
    EXPECT_THAT(outcomes[5].result.error, StartsWith("unsupported URL scheme"));
    EXPECT_EQ(outcomes[6].result.error, "unsupported method: DELETE");
    EXPECT_THAT(outcomes[7].result.error, StartsWith("invalid header"));
    for (size_t i : {1, 2, 4, 5, 6, 7}) EXPECT_FALSE(outcomes[i].result.ok) << i;
}

TEST_F(HttpTest, CompletionsNeverRunInsideSend) {
    server.ServeText("/ok", "fine");
    HttpRequest unsupported = Get(server.Url("/ok"));
    unsupported.method = "PUT";
    Outcome network, local, failed;

    Http::Send(Get(server.Url("/ok")), Record(network));
    Http::Send(Get(FileUrl(dir / "absent")), Record(local));
    Http::Send(unsupported, Record(failed));

    // Neither the file read nor the refused method may report back from within Send, so a caller
    // can finish its own bookkeeping first. Refused requests count as pending until they are
    // delivered.
    EXPECT_EQ(network.calls + local.calls + failed.calls, 0);
    EXPECT_EQ(Http::Pending(), 3u);
    // One pump is enough for the two requests that need no network.
    Http::Pump();
    EXPECT_EQ(local.calls, 1);
    EXPECT_EQ(failed.calls, 1);
    ASSERT_TRUE(PumpUntil([&] { return network.calls > 0; }));
    EXPECT_EQ(Http::Pending(), 0u);
}

TEST_F(HttpTest, CancelledRequestsNeverComplete) {
    server.ServeNeverAnswering("/hang");
    server.ServeText("/ok", "fine");
    WriteAll(dir / "local.txt", "local");
    HttpRequest download = Get(server.Url("/hang"));
    download.kind = HttpRequest::Kind::File;
    download.filePath = (dir / "out" / "file.bin").string();
    HttpRequest post = Get(server.Url("/hang"));
    post.method = "POST";
    post.form = {{"a", "b"}};
    const std::vector<HttpRequest> requests = {Get(server.Url("/hang")), post, download,
                                               Get(FileUrl(dir / "local.txt"))};
    std::vector<Outcome> outcomes(requests.size());
    std::vector<uint64_t> ids;
    // Stops before the last entry: the file request is sent later, because the pumping in between
    // would complete it.
    for (size_t i = 0; i + 1 < requests.size(); ++i) {
        ids.push_back(Http::Send(requests[i], Record(outcomes[i])));
    }
    // Let the transfers get under way; the file:// one would be delivered by this pump.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 3; }));
    ids.push_back(Http::Send(requests.back(), Record(outcomes.back())));
    // No pump runs between the last Send and this loop, so the file request is cancelled before it
    // could be read.
    for (uint64_t id : ids) Http::Cancel(id);
    Http::Cancel(ids.front());  // twice is harmless
    Http::Cancel(987654321);    // unknown id is ignored

    EXPECT_EQ(Http::Pending(), 0u);
    PumpFor(50);

    for (size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i].calls, 0) << i;
    EXPECT_FALSE(fs::exists(download.filePath));
    // Checks the whole tree, so a partly written download under a temporary name would be noticed
    // too.
    EXPECT_THAT(Listing(dir), ::testing::ElementsAre("local.txt"));
}

TEST_F(HttpTest, CancelAfterTheReplyArrivedDropsCompletionAndDownload) {
    HttpRequest download;
    download.kind = HttpRequest::Kind::File;
    download.filePath = (dir / "data.bin").string();
    Outcome first, second;
    // The first completion cancels the second, which finished in the same pump.
    uint64_t secondId = 0;
    // The lambda captures secondId by reference because the id exists only after the next Send.
    // Completions run in the order of sending, so the cancel comes before the second one's turn.
    Http::Send(Get(FileUrl(dir / "absent")), [&](const HttpResult& result) {
        Record(first)(result);
        Http::Cancel(secondId);
    });
    secondId = Http::Send(Get(FileUrl(dir / "absent")), Record(second));
    Http::Pump();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);

    // Same for a finished download that has not been delivered yet. The server holds the
    // reply until the request has surely been sent; once the reply sits in the socket, the next
    // Pump reads the file:// request first, then collects the download, and the file://
    // completion cancels it before delivery.
    server.Get("/gated", [this](const httplib::Request&, httplib::Response& response) {
        // While the handler waits here, the request counts as received but the download cannot
        // finish.
        gate.Wait();
        response.set_content("payload", "application/octet-stream");
    });
    download.url = server.Url("/gated");
    Outcome fetched, canceller;
    const uint64_t id = Http::Send(download, Record(fetched));
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() > 0; }));
    gate.Open();
    // Sleeps without pumping, so the reply can reach the socket while the client has not yet
    // collected it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Http::Send(Get(FileUrl(dir / "absent")), [&](const HttpResult& result) {
        Record(canceller)(result);
        Http::Cancel(id);
    });
    PumpFor(30);
    EXPECT_EQ(canceller.calls, 1);
    EXPECT_EQ(fetched.calls, 0);
    EXPECT_EQ(second.calls, 0);
    // Cancelling a download that has fully arrived must remove its data as well, both at the
    // target and under a temporary name.
    EXPECT_FALSE(fs::exists(download.filePath));
    EXPECT_TRUE(Listing(dir).empty());
}

TEST_F(HttpTest, CompletionMaySendAnotherRequest) {
    server.ServeText("/first", "one");
    server.ServeText("/second", "two");
    std::vector<std::string> bodies;
    int secondCalls = 0;

    // Sending from inside a completion changes the client's list of requests while Pump is working
    // through it, which must disturb neither request.
    Http::Send(Get(server.Url("/first")), [&](const HttpResult& result) {
        bodies.push_back(result.body);
        Http::Send(Get(server.Url("/second")), [&](const HttpResult& next) {
            ++secondCalls;
            bodies.push_back(next.body);
        });
    });

    ASSERT_TRUE(PumpUntil([&] { return secondCalls > 0; }));
    // Further rounds make sure that the second completion is not delivered again.
    PumpFor(20);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(Http::Pending(), 0u);
}

TEST_F(HttpTest, RequestSentFromCompletionWaitsForTheNextPump) {
    WriteAll(dir / "a.txt", "a");
    int inner = 0;
    Outcome outer;
    Http::Send(Get(FileUrl(dir / "a.txt")), [&](const HttpResult& result) {
        Record(outer)(result);
        // A file URL would be ready at once, so only the rule that new requests wait keeps it out
        // of the current pump. Without that rule, a completion that keeps sending could hold Pump,
        // and with it the frame, for ever.
        Http::Send(Get(FileUrl(dir / "a.txt")), [&](const HttpResult&) { ++inner; });
    });

    Http::Pump();
    EXPECT_EQ(outer.calls, 1);
    EXPECT_EQ(inner, 0);
    Http::Pump();
    EXPECT_EQ(inner, 1);
}

TEST_F(HttpTest, NestedPumpFromCompletionDoesNothing) {
    Outcome first, second;
    // Starts at -1 so that 0 can only mean that the first completion ran and saw the second still
    // undelivered.
    int secondSeenInsideFirst = -1;
    Http::Send(Get(FileUrl(dir / "absent")), [&](const HttpResult& result) {
        Record(first)(result);
        Http::Pump();
        secondSeenInsideFirst = second.calls;
    });
    Http::Send(Get(FileUrl(dir / "absent")), Record(second));

    Http::Pump();

    EXPECT_EQ(secondSeenInsideFirst, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(HttpTest, ThrowingCompletionDoesNotStopTheOthers) {
    server.ServeText("/ok", "fine");
    Outcome after;
    Http::Send(Get(FileUrl(dir / "absent")),
               [](const HttpResult&) { throw std::runtime_error("boom"); });
    // An int is not derived from std::exception, so catching that type alone would let this one
    // escape from Pump.
    Http::Send(Get(FileUrl(dir / "absent")), [](const HttpResult&) { throw 42; });
    Http::Send(Get(FileUrl(dir / "absent")), Record(after));

    ::testing::internal::CaptureStderr();
    Http::Pump();
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(after.calls, 1);
    EXPECT_THAT(log, HasSubstr("boom"));
    EXPECT_EQ(Http::Pending(), 0u);
    // A nested Pump does nothing, so a throw must not leave the client believing that a pump is
    // still under way; this request would then never complete.
    EXPECT_TRUE(Fetch(Get(server.Url("/ok"))).ok);
}

TEST_F(HttpTest, ShutdownFromCompletionDropsTheRest) {
    server.ServeText("/ok", "fine");
    Outcome second;
    // Both requests are due in the same pump, so Shutdown removes the second while Pump is still
    // delivering. It must neither run nor remain pending.
    Http::Send(Get(FileUrl(dir / "absent")), [](const HttpResult&) { Http::Shutdown(); });
    Http::Send(Get(FileUrl(dir / "absent")), Record(second));

    Http::Pump();
    PumpFor(5);

    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(Http::Pending(), 0u);
    EXPECT_TRUE(Fetch(Get(server.Url("/ok"))).ok);
}

TEST_F(HttpTest, ShutdownCancelsEverythingAndTheClientStillWorksAfter) {
    server.ServeNeverAnswering("/hang");
    server.ServeText("/ok", "fine");
    Outcome hanging, local;
    Http::Send(Get(server.Url("/hang")), Record(hanging));
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    // Sent after the last pump, so Shutdown meets one request that is under way and one that has
    // not been looked at.
    Http::Send(Get(FileUrl(dir / "absent")), Record(local));

    Http::Shutdown();
    EXPECT_EQ(Http::Pending(), 0u);
    PumpFor(20);

    EXPECT_EQ(hanging.calls, 0);
    EXPECT_EQ(local.calls, 0);
    // Shutdown is no final state: the next Send has to set up again whatever it released.
    const HttpResult result = Fetch(Get(server.Url("/ok")));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body, "fine");
}

TEST_F(HttpTest, BytesKeepBinaryContent) {
    const std::string bytes = AllByteValues();
    server.ServeText("/blob", bytes, 200, "application/octet-stream");
    HttpRequest request = Get(server.Url("/blob"));
    request.kind = HttpRequest::Kind::Bytes;

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    // The size is checked first and ends the test, so a body cut at its first NUL is reported as a
    // length and not as a dump of bytes.
    ASSERT_EQ(result.body.size(), bytes.size());
    EXPECT_EQ(result.body, bytes);
}

TEST_F(HttpTest, FileDownloadIsWrittenInPlace) {
    const std::string bytes = AllByteValues();
    server.ServeText("/asset", bytes, 200, "application/octet-stream");
    // Neither "cache" nor "v2" exists yet, so the download has to create the folders.
    const fs::path target = dir / "cache" / "v2" / "asset.bin";
    HttpRequest request = Get(server.Url("/asset"));
    request.kind = HttpRequest::Kind::File;
    request.filePath = target.string();

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.filePath, target.string());
    // For a download the content is only in the file; the result carries the path in its place.
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(ReadAll(target), bytes);
    // The target is the sole file, so nothing used while receiving has been left beside it.
    EXPECT_THAT(Listing(dir), ::testing::ElementsAre("cache/v2/asset.bin"));

    // A second download replaces the old content.
    server.ServeText("/asset", "newer", 200, "application/octet-stream");
    // Fetch takes its request by value, so the same object can be sent again.
    EXPECT_TRUE(Fetch(request).ok);
    EXPECT_EQ(ReadAll(target), "newer");
}

TEST_F(HttpTest, FailedDownloadLeavesNoFile) {
    server.ServeText("/gone", "not here", 404);
    server.ServeClosingMidReply("/cut", "partial", 5000);
    server.ServeNeverAnswering("/hang");
    const std::vector<std::string> urls = {
        server.Url("/gone"), server.Url("/cut"), server.Url("/hang"),
        "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/"};
    for (size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        HttpRequest request = Get(urls[i]);
        request.kind = HttpRequest::Kind::File;
        request.filePath = (dir / ("file" + std::to_string(i))).string();
        // Needed for the address that never answers; the other three fail by themselves.
        request.timeoutSeconds = 0.3;

        const HttpResult result = Fetch(request);

        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error, "");
        // An empty path tells the caller that there is nothing to open, even though the request
        // named a target.
        EXPECT_EQ(result.filePath, "");
        EXPECT_FALSE(fs::exists(request.filePath));
    }
    EXPECT_TRUE(Listing(dir).empty());
}

TEST_F(HttpTest, FailedDownloadKeepsThePreviousFile) {
    server.ServeText("/gone", "not here", 404);
    const fs::path target = dir / "keep.bin";
    // The old file must outlive a failed update, so the target may be replaced only after the
    // reply has proved good.
    WriteAll(target, "old content");
    HttpRequest request = Get(server.Url("/gone"));
    request.kind = HttpRequest::Kind::File;
    request.filePath = target.string();

    const HttpResult result = Fetch(request);

    EXPECT_EQ(result.error, "HTTP 404");
    EXPECT_EQ(ReadAll(target), "old content");
    EXPECT_THAT(Listing(dir), ::testing::ElementsAre("keep.bin"));
}

TEST_F(HttpTest, UnwritableDownloadPathIsAnError) {
    server.ServeText("/asset", "data");
    // A regular file stands where a folder is needed, so the target can be created by no user, not
    // even root.
    WriteAll(dir / "plain", "a file, not a folder");
    HttpRequest request = Get(server.Url("/asset"));
    request.kind = HttpRequest::Kind::File;
    request.filePath = (dir / "plain" / "asset.bin").string();

    const HttpResult result = Fetch(request);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, StartsWith("cannot write file " + request.filePath));

    // A download without a target is a failure as well, and does not fall back to returning the
    // body.
    request.filePath = "";
    EXPECT_FALSE(Fetch(request).ok);
    EXPECT_THAT(Listing(dir), ::testing::ElementsAre("plain"));
}

TEST_F(HttpTest, FileUrlsAreReadFromDisk) {
    const std::string bytes = AllByteValues();
    fs::create_directories(dir / "with space");
    WriteAll(dir / "with space" / "data.bin", bytes);
    const std::string raw = (dir / "with space" / "data.bin").string();
    std::string encoded = raw;
    // Only the space is encoded, so the raw and the encoded form must lead to the same file.
    encoded.replace(encoded.find(' '), 1, "%20");
    // Four spellings of one file: a bare space, an encoded one, the host "localhost", and the
    // scheme in capitals.
    for (const std::string& url :
         {"file://" + raw, "file://" + encoded, "file://localhost" + raw, "FILE://" + raw}) {
        SCOPED_TRACE(url);
        HttpRequest request = Get(url);
        request.kind = HttpRequest::Kind::Bytes;

        const HttpResult result = Fetch(request);

        EXPECT_TRUE(result.ok) << result.error;
        // A file that was read reports 200, so callers can treat it like a web reply.
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.body, bytes);
    }
}

TEST_F(HttpTest, FileUrlCopiesIntoAFile) {
    WriteAll(dir / "source.txt", "copied text");
    HttpRequest request = Get(FileUrl(dir / "source.txt"));
    request.kind = HttpRequest::Kind::File;
    request.filePath = (dir / "copy" / "target.txt").string();

    const HttpResult result = Fetch(request);

    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.filePath, request.filePath);
    EXPECT_EQ(ReadAll(request.filePath), "copied text");

    // The same request with a missing source: the folder "copy" already exists, so only the failed
    // read keeps the target from appearing.
    request.url = FileUrl(dir / "absent.txt");
    request.filePath = (dir / "copy" / "other.txt").string();
    EXPECT_FALSE(Fetch(request).ok);
    EXPECT_FALSE(fs::exists(request.filePath));
}

// ----------------------------------------------------------------------------- reply limits

TEST_F(HttpTest, RepliesOverTheLimitFailCleanly) {
    const std::string big(64 * 1024, 'x');
    server.ServeText("/announced", big, 200, "application/octet-stream");
    // No length announced: only the bytes that arrive can tell.
    server.Get("/streamed", [&big](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [&big](size_t offset, httplib::DataSink& sink) {
                                                  // offset counts the bytes already sent, so the
                                                  // stream ends after four blocks of 64 KiB. That is
                                                  // 256 KiB, well over the 100 KiB which the streamed
                                                  // rows allow.
                                                  if (offset >= 4 * big.size()) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  return sink.write(big.data(), big.size());
                                              });
    });
    server.ServeGzipBomb("/bomb", 8 << 20);
    const std::string fits(1000, 'y');
    server.ServeText("/fits", fits, 200, "application/octet-stream");

    struct Case {
        const char* name;
        std::string path;
        HttpRequest::Kind kind;
        std::size_t maxBytes;
        bool ok;
    };
    // The limit applies to the unpacked size: the gzip reply made from 8 MiB fails at 1 MiB
    // however small it is on the wire. A maxBytes of 0 selects the default of the kind, which is
    // too small for that reply as Text but large enough as Bytes. The limit itself is still
    // allowed, as 1000 bytes with a limit of 1000 show.
    const Case cases[] = {
        {"announced text", "/announced", HttpRequest::Kind::Text, 16 * 1024, false},
        {"streamed bytes", "/streamed", HttpRequest::Kind::Bytes, 100 * 1024, false},
        {"streamed file", "/streamed", HttpRequest::Kind::File, 100 * 1024, false},
        {"gzip bomb, text", "/bomb", HttpRequest::Kind::Text, 1 << 20, false},
        {"gzip bomb, file", "/bomb", HttpRequest::Kind::File, 1 << 20, false},
        {"gzip bomb, text default", "/bomb", HttpRequest::Kind::Text, 0, false},
        {"exactly the limit", "/fits", HttpRequest::Kind::Bytes, 1000, true},
        {"gzip within the limit", "/bomb", HttpRequest::Kind::Bytes, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = Get(server.Url(c.path));
        request.kind = c.kind;
        request.maxBytes = c.maxBytes;
        // Asks for the body even on failure, so that the size check further down sees what was
        // really kept.
        request.keepBodyOnError = true;
        if (c.kind == HttpRequest::Kind::File) request.filePath = (dir / "download.bin").string();

        const HttpResult result = Fetch(request);

        EXPECT_EQ(result.ok, c.ok) << result.error;
        if (c.ok) continue;
        // Limit() turns a maxBytes of 0 into the default in force, so the expected message names
        // the real number.
        const std::size_t limit = request.Limit();
        EXPECT_EQ(result.error,
                  "reply larger than " + std::to_string(limit) + " bytes (" + request.url + ")");
        // The part that is kept stays within the limit too, so an oversized reply cannot fill the
        // memory through keepBodyOnError.
        EXPECT_LE(result.body.size(), limit);
        EXPECT_TRUE(Listing(dir).empty()) << "a refused download leaves no file";
    }
}

TEST_F(HttpTest, GzipRepliesArriveUnpacked) {
    const std::string text = "{\"result\":0,\"text\":\"" + std::string(5000, 'a') + "\"}";
    const std::string packed = TestHttpServer::Gzip(text);
    // Confirms that packing changed the data; otherwise the comparison at the end would prove
    // nothing.
    ASSERT_LT(packed.size(), text.size());
    server.Get("/packed", [&packed](const httplib::Request&, httplib::Response& response) {
        // The body goes out already packed, and the Content-Encoding header is what tells the
        // client to unpack it.
        response.set_content(packed, "application/octet-stream");
        response.set_header("Content-Encoding", "gzip");
    });
    const HttpResult result = Fetch(Get(server.Url("/packed")));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body, text);
}

TEST_F(HttpTest, FileUrlOverTheLimitFails) {
    WriteAll(dir / "big.txt", std::string(5000, 'z'));
    HttpRequest request = Get(FileUrl(dir / "big.txt"));
    // The file has 5000 bytes, 904 more than allowed, so the limit holds for local reads as well
    // as for transfers.
    request.maxBytes = 4096;
    const HttpResult result = Fetch(request);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, StartsWith("reply larger than 4096 bytes"));
    EXPECT_TRUE(result.body.empty());
}

}  // namespace
