#include "engine/net/Http.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/text/Url.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void LogError(const std::string& message) {
    Log::Error("[Http] " + message);
}

// Curl holds raw pointers to this object, its errorBuffer and its postBody, so the object must
// keep its address while the easy handle lives; that is why active stores it through unique_ptr.
struct Transfer {
    uint64_t id = 0;
    HttpRequest request;
    Http::Completion done;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;
    std::string postBody;  // must outlive the transfer: curl reads it in place
    std::string body;
    std::FILE* file = nullptr;
    std::string tempPath;
    // writeFailed and tooLarge record why OnWrite stopped, since curl reports both as the same
    // CURLE_WRITE_ERROR.
    bool writeFailed = false;
    int writeErrno = 0;
    std::size_t limit = 0;
    std::size_t received = 0;  // after unpacking
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Handled inside Pump without curl: file:// reads and requests that could not start.
struct Deferred {
    uint64_t id = 0;
    HttpRequest request;
    Http::Completion done;
    std::optional<HttpResult> failure;
};

// seq numbers requests in the order they finished, while id follows the order they were sent.
struct Ready {
    uint64_t seq = 0;
    uint64_t id = 0;
    Http::Completion done;
    HttpResult result;
    // A finished download waits here and is renamed over the target only when delivered, so a
    // cancelled request leaves nothing behind.
    std::string tempPath;
};

// A request sits in at most one of active, deferred and ready, which lets Pending add their sizes
// and Cancel stop at the first match.
struct State {
    CURLM* multi = nullptr;
    uint64_t nextId = 1;
    uint64_t nextSeq = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Transfer>> active;
    std::deque<Deferred> deferred;
    std::deque<Ready> ready;
    bool pumping = false;

    ~State();
};

State& GetState() {
    static State state;
    return state;
}

// The loaded library; only called where a handle exists, so it has been loaded.
const net_detail::CurlLibrary& Lib() {
    return *net_detail::Curl();
}

// Curl() is tested first because Lib() dereferences its result. The multi handle is made on
// demand, so a Send after Shutdown gets a new one.
bool EnsureCurl(State& s) {
    if (!net_detail::Curl()) return false;
    if (!s.multi) s.multi = Lib().multi_init();
    return s.multi != nullptr;
}

// Clears the caller's path as well, so a second call does nothing; the error code keeps a failed
// deletion from throwing.
void RemoveFile(std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
    path.clear();
}

// The order matters to curl: the easy handle leaves the multi before it is cleaned up, and the
// header list, which curl does not copy, is freed only after the handle. Pointers are nulled and
// absent parts skipped, so this also works on a transfer that StartTransfer left half built or
// whose file Finish has closed. A temp file still named here is deleted.
void Release(CURLM* multi, Transfer& t) {
    if (t.easy) {
        if (multi) Lib().multi_remove_handle(multi, t.easy);
        Lib().easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headerList) {
        Lib().slist_free_all(t.headerList);
        t.headerList = nullptr;
    }
    if (t.file) {
        std::fclose(t.file);
        t.file = nullptr;
    }
    RemoveFile(t.tempPath);
}

// Requests left at exit are dropped without their completions; the easy handles go before the
// multi they belong to.
State::~State() {
    for (auto& entry : active) Release(multi, *entry.second);
    for (auto& r : ready) RemoveFile(r.tempPath);
    if (multi) Lib().multi_cleanup(multi);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Works byte by byte, so a two-byte UTF-8 character C3 A9 becomes "%C3%A9", and a space becomes
// "%20" rather than "+". The loop uses unsigned char so that bytes above 127 give valid kHex
// indexes.
std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// The pairs {"a", "1 2"} and {"b", ""} give "a=1%202&b=". Each pair adds at least "=", so testing
// out for emptiness places the separator correctly even after an empty key.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& form) {
    std::string out;
    for (const auto& [key, value] : form) {
        if (!out.empty()) out += '&';
        out += UrlEncode(key);
        out += '=';
        out += UrlEncode(value);
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "file:///a/b%20c" -> "/a/b c". A '%' not followed by two hex digits is kept as written,
// since such URLs are often built by pasting a raw path after "file://".
std::string PathFromFileUrl(std::string_view url) {
    std::string_view rest = url.substr(7);
    // Removes the 9 letters of "localhost" but not the slash, which begins the absolute path.
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie inside the text: in "%41" the index is 0 and 2 < 3 holds, so 4 * 16
        // + 1 = 65 is added as "A".
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int hi = HexValue(rest[i + 1]);
            const int lo = HexValue(rest[i + 2]);
            if (hi >= 0 && lo >= 0) {
                path += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        path += rest[i];
    }
    return path;
}

// The part that curl returns is allocated by curl and has to go back through its own free. When no
// host can be read, the result is url itself.
std::string HostOf(const std::string& url) {
    std::string host;
    CURLU* parsed = net_detail::Curl() ? Lib().url() : nullptr;
    if (parsed) {
        if (Lib().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
            char* part = nullptr;
            if (Lib().url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
                host = part;
                Lib().free(part);
            }
        }
        Lib().url_cleanup(parsed);
    }
    return host.empty() ? url : host;
}

std::string FormatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", seconds);
    return text;
}

std::string WriteFailure(const std::string& path, int err) {
    return "cannot write file " + path + ": " + std::strerror(err);
}

HttpResult Failure(std::string error) {
    HttpResult result;
    result.error = std::move(error);
    return result;
}

std::string TooLarge(std::size_t limit, const std::string& url) {
    return "reply larger than " + std::to_string(limit) + " bytes (" + UrlWithoutQuery(url) + ")";
}

// Reads the easy handle, so it must run before Release. The size limit is tested ahead of the
// switch because an abort by OnWrite arrives as CURLE_WRITE_ERROR and would otherwise be described
// as a storage problem. Curl's error buffer is preferred over the general text for the code, but
// it can be empty.
std::string DescribeFailure(const Transfer& t, CURLcode code) {
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return TooLarge(t.limit, t.url);
    const std::string detail =
        t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(Lib().easy_strerror(code));
    switch (code) {
        case CURLE_COULDNT_CONNECT: {
            long osErrno = 0;
            // Curl uses one code for all failed connects; the system's errno tells a refused
            // connection from the others.
            Lib().easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
            if (osErrno == ECONNREFUSED)
                return "connection refused (" + UrlWithoutQuery(t.url) + ")";
            return "cannot connect: " + detail;
        }
        case CURLE_OPERATION_TIMEDOUT:
            return "timed out after " + FormatSeconds(t.request.timeoutSeconds) + " s (" +
                   UrlWithoutQuery(t.url) + ")";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "cannot resolve host " + HostOf(t.url);
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "cannot resolve proxy: " + detail;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
            return "connection closed before the reply was complete (" + UrlWithoutQuery(t.url) +
                   ")";
        case CURLE_WRITE_ERROR:
            if (t.writeFailed)
                return WriteFailure(t.request.filePath, t.writeErrno ? t.writeErrno : EIO);
            return "cannot store the reply: " + detail;
        case CURLE_URL_MALFORMAT:
            return "malformed URL: " + UrlWithoutQuery(t.url);
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "unsupported URL scheme: " + UrlWithoutQuery(t.url);
        default:
            return detail;
    }
}

// Curl calls this for each piece of the reply, with the Transfer set as CURLOPT_WRITEDATA.
// Returning anything but the full length stops the transfer.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // received never exceeds limit, so the subtraction below cannot wrap: with limit 100 and 90
    // received, 10 more bytes are taken and 11 are refused.
    const size_t length = size * count;
    // curl hands over unpacked data, so this also stops a small packed reply that unpacks
    // to far more.
    if (length > t->limit - t->received) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->received += length;
    if (t->file) {
        if (std::fwrite(data, 1, length, t->file) != length) {
            t->writeFailed = true;
            // Saved at once, because later library calls may overwrite errno before
            // DescribeFailure runs.
            t->writeErrno = errno;
            return 0;  // aborts the transfer with CURLE_WRITE_ERROR
        }
        return length;
    }
    t->body.append(data, length);
    return length;
}

// Opens "<target>.part-<id>" so concurrent downloads to one path never share a temp file.
std::string OpenTemp(const std::string& target, uint64_t id, std::FILE*& file,
                     std::string& tempPath) {
    if (target.empty()) return "no file path given for the download";
    const fs::path path(target);
    std::error_code ec;
    // A failure here is not reported: fopen then fails too, and its errno supplies the message.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // Built from the target so that both share a directory and Commit can rename within one file
    // system: "a/b.zip" with id 7 gives "a/b.zip.part-7".
    tempPath = target + ".part-" + std::to_string(id);
    file = std::fopen(tempPath.c_str(), "wb");
    if (!file) {
        // errno is kept before other calls can change it, and tempPath is emptied so that cleanup
        // does not look for a file that was not created.
        const int err = errno;
        tempPath.clear();
        return WriteFailure(target, err);
    }
    return {};
}

// Returns an empty text for a valid request. An empty method passes and is sent as GET, since
// StartTransfer tests only for POST. Line breaks are refused because they would start a new header
// line, and a colon in a name would move the point where name and value split.
std::string CheckRequest(const HttpRequest& request) {
    const std::string method = UpperAscii(request.method);
    if (!method.empty() && method != "GET" && method != "POST") {
        return "unsupported method: " + request.method;
    }
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            return "invalid header: " + name;
        }
    }
    return {};
}

// Returns an error text, or empty once the transfer is running.
std::string StartTransfer(State& s, Transfer& t) {
    const HttpRequest& request = t.request;
    const bool post = UpperAscii(request.method) == "POST";
    t.url = request.url;
    if (!post && !request.form.empty()) {
        // A form on a GET joins the query: "/p" with a=2 becomes "/p?a=2", and "/p?x=1" becomes
        // "/p?x=1&a=2".
        t.url += request.url.find('?') == std::string::npos ? '?' : '&';
        t.url += FormEncode(request.form);
    }
    // Opened before any network work, so an unusable path fails early. On this and every later
    // error return, Send calls Release to undo what was set up.
    if (request.kind == HttpRequest::Kind::File) {
        std::string error = OpenTemp(request.filePath, t.id, t.file, t.tempPath);
        if (!error.empty()) return error;
    }
    t.easy = Lib().easy_init();
    if (!t.easy) return "cannot create a transfer";

    CURL* e = t.easy;
    t.limit = request.Limit();
    Lib().easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Refuses a reply that announces more at once; the write callback catches the others.
    Lib().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limit));
    // Lets CollectFinishedTransfers get from a finished easy handle back to its Transfer.
    Lib().easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t));
    Lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    Lib().easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t));
    Lib().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Time-outs must not rely on SIGALRM: the game has other threads.
    Lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Lib().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Curl may be built with many other schemes; these two options hold both the first address and
    // each redirect to http and https.
    Lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Lib().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Lib().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (request.timeoutSeconds > 0) {
        // Curl reads 0 as no time-out, so a tiny positive value is raised to 1 ms: 0.0002 s rounds
        // to 0 and becomes 1, while 2.5 s becomes 2500. Zero or negative seconds leave the option
        // unset.
        const long ms = std::max(1L, std::lround(request.timeoutSeconds * 1000.0));
        Lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure curl returns null and leaves the old list alone, so the result is checked
        // first; assigning it directly would lose the list that Release has to free.
        curl_slist* grown = Lib().slist_append(t.headerList, line.c_str());
        if (!grown) return "out of memory for headers";
        t.headerList = grown;
    }
    if (t.headerList) Lib().easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    if (post) {
        t.postBody = FormEncode(request.form);
        Lib().easy_setopt(e, CURLOPT_POST, 1L);
        Lib().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                          static_cast<curl_off_t>(t.postBody.size()));
        Lib().easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
    }
    // Comes last, when all options are set. Data starts to move only when Pump reaches
    // multi_perform.
    const CURLMcode added = Lib().multi_add_handle(s.multi, e);
    if (added != CURLM_OK) {
        return std::string("cannot start the transfer: ") + Lib().multi_strerror(added);
    }
    return {};
}

// Must run while the easy handle is alive, because the status and the error text are read from it;
// the caller releases the transfer afterwards and sets seq.
Ready Finish(Transfer& t, CURLcode code) {
    Ready r;
    r.id = t.id;
    r.done = std::move(t.done);
    long status = 0;
    Lib().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.result.status = status;

    std::string error;
    // A curl error outranks the status. Curl itself counts a 404 as a completed transfer, so
    // statuses from 400 up are turned into errors here, while 399 and below pass.
    if (code != CURLE_OK) {
        error = DescribeFailure(t, code);
    } else if (status >= 400) {
        error = "HTTP " + std::to_string(status);
    }
    if (t.file) {
        // Closing flushes the last buffered bytes, so a full disk may first show up here. An
        // earlier error is kept, being closer to the cause.
        const bool closed = std::fclose(t.file) == 0;
        const int err = errno;
        t.file = nullptr;
        if (!closed && error.empty()) error = WriteFailure(t.request.filePath, err);
    }

    const bool toFile = t.request.kind == HttpRequest::Kind::File;
    if (error.empty()) {
        r.result.ok = true;
        if (toFile) {
            r.tempPath = std::move(t.tempPath);
            // The Ready entry now owns the temp file. A moved-from string has no guaranteed
            // content, so it is cleared to stop Release from deleting the file.
            t.tempPath.clear();
            r.result.filePath = t.request.filePath;
        } else {
            r.result.body = std::move(t.body);
        }
    } else {
        r.result.error = std::move(error);
        // The kept body is whatever arrived: the full text of an error reply, or only a part when
        // curl stopped midway.
        if (!toFile && t.request.keepBodyOnError) r.result.body = std::move(t.body);
        RemoveFile(t.tempPath);
    }
    return r;
}

// Reads the whole file within the Pump call, so a large one holds up the frame. Success is given
// status 200 to look like an HTTP reply, and a copy to a file goes through a temp file and Commit
// just as a download does.
Ready ReadLocal(Deferred& d) {
    Ready r;
    r.id = d.id;
    r.done = std::move(d.done);
    const std::string path = PathFromFileUrl(d.request.url);

    std::error_code ec;
    const fs::file_status info = fs::status(path, ec);
    if (ec || !fs::exists(info)) {
        r.result = Failure("file not found: " + path);
        return r;
    }
    // fopen can succeed on a directory, and opening a pipe can block, so only regular files go
    // further.
    if (!fs::is_regular_file(info)) {
        r.result = Failure("not a file: " + path);
        return r;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        r.result = Failure("cannot read file " + path + ": " + std::strerror(errno));
        return r;
    }
    const std::size_t limit = d.request.Limit();
    std::string body;
    char buffer[64 * 1024];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        // body never exceeds limit, so this cannot wrap: with limit 100000 the first 65536 bytes
        // fit, leaving 34464, and another full buffer is refused.
        if (got > limit - body.size()) {
            tooLarge = true;
            break;
        }
        body.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it needs
    // the file still open.
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (tooLarge) {
        r.result = Failure(TooLarge(limit, d.request.url));
        return r;
    }
    if (readFailed) {
        r.result = Failure("cannot read file " + path);
        return r;
    }

    if (d.request.kind == HttpRequest::Kind::File) {
        std::FILE* out = nullptr;
        std::string tempPath;
        std::string error = OpenTemp(d.request.filePath, d.id, out, tempPath);
        if (error.empty()) {
            const bool written = std::fwrite(body.data(), 1, body.size(), out) == body.size();
            // Closed on its own line so that it happens after a short write as well; either
            // failure discards the copy.
            const bool closed = std::fclose(out) == 0;
            if (!written || !closed) error = WriteFailure(d.request.filePath, errno);
        }
        if (!error.empty()) {
            RemoveFile(tempPath);
            r.result = Failure(std::move(error));
            return r;
        }
        r.tempPath = std::move(tempPath);
        r.result.filePath = d.request.filePath;
    } else {
        r.result.body = std::move(body);
    }
    r.result.ok = true;
    r.result.status = 200;
    return r;
}

// Moves a finished download into place; a failure here turns the result into an error.
void Commit(Ready& r) {
    if (r.tempPath.empty()) return;
    std::error_code ec;
    // On POSIX a rename replaces an existing target in one step, so other readers see the old file
    // or the complete new one.
    fs::rename(r.tempPath, r.result.filePath, ec);
    if (ec) {
        RemoveFile(r.tempPath);
        r.result.ok = false;
        r.result.error = "cannot write file " + r.result.filePath + ": " + ec.message();
        r.result.filePath.clear();
    }
    r.tempPath.clear();
}

// multi_perform does the work that is ready and returns without waiting, so transfers advance only
// as often as Pump runs.
void CollectFinishedTransfers(State& s) {
    if (!s.multi) return;
    int running = 0;
    const CURLMcode performed = Lib().multi_perform(s.multi, &running);
    // An error is logged but does not end the pass: transfers that have already finished are still
    // collected below.
    if (performed != CURLM_OK) {
        LogError(std::string("curl_multi_perform failed: ") + Lib().multi_strerror(performed));
    }
    int left = 0;
    while (CURLMsg* message = Lib().multi_info_read(s.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // The message belongs to curl and is no longer valid once its handle is removed, so the
        // handle and code are copied out first.
        const CURLcode code = message->data.result;
        char* privateData = nullptr;
        Lib().easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
        auto* t = reinterpret_cast<Transfer*>(privateData);
        auto it = t ? s.active.find(t->id) : s.active.end();
        if (it == s.active.end()) {
            // Not ours any more; should not happen, but never leave a handle in the multi.
            Lib().multi_remove_handle(s.multi, easy);
            continue;
        }
        // The transfer leaves active before it is finished, and owned keeps it alive until Release
        // has detached curl from it.
        std::unique_ptr<Transfer> owned = std::move(it->second);
        s.active.erase(it);
        Ready r = Finish(*owned, code);
        Release(s.multi, *owned);
        r.seq = s.nextSeq++;
        s.ready.push_back(std::move(r));
    }
}

void RunDeferred(State& s) {
    std::deque<Deferred> batch;
    // Emptying the queue first means that anything added while this batch runs waits for the next
    // Pump.
    batch.swap(s.deferred);
    for (Deferred& d : batch) {
        Ready r;
        if (d.failure) {
            r.id = d.id;
            r.done = std::move(d.done);
            r.result = std::move(*d.failure);
        } else {
            r = ReadLocal(d);
        }
        r.seq = s.nextSeq++;
        s.ready.push_back(std::move(r));
    }
}

}  // namespace

std::size_t HttpRequest::Limit() const {
    // A maxBytes of 0 selects the default for the kind; the last return covers a value outside the
    // enum.
    if (maxBytes > 0) return maxBytes;
    switch (kind) {
        case Kind::Text:
            return kMaxTextBytes;
        case Kind::Bytes:
            return kMaxBytesBytes;
        case Kind::File:
            return kMaxFileBytes;
    }
    return kMaxTextBytes;
}

uint64_t Http::Send(HttpRequest request, Completion done) {
    State& s = GetState();
    // The frame loop pumps the client from its network pass.
    static const uint64_t pumpHook =
        Engine::AddHook(FramePhase::Network, "Http::Pump", [] { Http::Pump(); });
    (void)pumpHook;
    // Taken before anything can fail, so a request that never starts still has an id to return and
    // cancel.
    const uint64_t id = s.nextId++;
    // Local files skip the method and header checks and need no libcurl; an entry without a
    // failure tells RunDeferred to read the file.
    if (StartsWithNoCase(request.url, "file://")) {
        s.deferred.push_back(Deferred{id, std::move(request), std::move(done), std::nullopt});
        return id;
    }

    std::string error = CheckRequest(request);
    if (error.empty() && !EnsureCurl(s)) error = "network unavailable: libcurl did not initialise";
    if (error.empty()) {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->request = std::move(request);
        t->done = std::move(done);
        error = StartTransfer(s, *t);
        if (error.empty()) {
            // Moving the unique_ptr leaves the Transfer at the address already given to curl.
            s.active.emplace(id, std::move(t));
            return id;
        }
        Release(s.multi, *t);
        // Both were moved into the transfer, so they are taken back before it is destroyed;
        // otherwise the completion would never hear of the error.
        request = std::move(t->request);
        done = std::move(t->done);
    }
    // Even an immediate failure is queued, so the caller has the id before the completion can run.
    s.deferred.push_back(Deferred{id, std::move(request), std::move(done), Failure(error)});
    return id;
}

// An id that is unknown, or whose completion is already running, matches nothing and is ignored.
void Http::Cancel(uint64_t id) {
    State& s = GetState();
    // Whatever a dropped completion captured is destroyed only after the containers are
    // consistent again, since its destructor may call back into Http.
    if (auto it = s.active.find(id); it != s.active.end()) {
        std::unique_ptr<Transfer> doomed = std::move(it->second);
        s.active.erase(it);
        Release(s.multi, *doomed);
        return;
    }
    for (auto it = s.deferred.begin(); it != s.deferred.end(); ++it) {
        if (it->id == id) {
            Deferred doomed = std::move(*it);
            s.deferred.erase(it);
            return;
        }
    }
    for (auto it = s.ready.begin(); it != s.ready.end(); ++it) {
        if (it->id == id) {
            Ready doomed = std::move(*it);
            s.ready.erase(it);
            // Ready does not delete its file when destroyed, so a cancelled download has to be
            // removed here.
            RemoveFile(doomed.tempPath);
            return;
        }
    }
}

void Http::Pump() {
    State& s = GetState();
    // A completion that calls Pump returns here, which keeps deliveries from nesting.
    if (s.pumping) return;
    s.pumping = true;
    RunDeferred(s);
    CollectFinishedTransfers(s);

    // Fixes the end of this round: with nextSeq at 8, entries numbered up to 7 are delivered. A
    // Send made by a completion goes to active or deferred and is looked at by the next Pump.
    const uint64_t cutoff = s.nextSeq;
    while (!s.ready.empty() && s.ready.front().seq < cutoff) {
        // Taken out of the queue before its completion runs, because that may call Cancel or
        // Shutdown and change the queue.
        Ready r = std::move(s.ready.front());
        s.ready.pop_front();
        // Comes before the completion so that the file is at its target when the caller hears of
        // it, and also happens when there is no completion.
        Commit(r);
        if (!r.done) continue;
        // An exception escaping here would leave pumping set, and each later Pump would return at
        // once.
        try {
            r.done(r.result);
        } catch (const std::exception& e) {
            LogError("completion of request " + std::to_string(r.id) + " threw: " + e.what());
        } catch (...) {
            LogError("completion of request " + std::to_string(r.id) + " threw");
        }
    }
    s.pumping = false;
}

// The entry being delivered has already left ready, so the last completion sees 0.
size_t Http::Pending() {
    const State& s = GetState();
    return s.active.size() + s.deferred.size() + s.ready.size();
}

// State is emptied and multi nulled before anything is released, so a captured object whose
// destructor calls Http meets consistent containers. The easy handles are released before the
// multi, and completions are not called.
void Http::Shutdown() {
    State& s = GetState();
    auto active = std::move(s.active);
    auto deferred = std::move(s.deferred);
    auto ready = std::move(s.ready);
    // A moved-from container has no guaranteed content, so each is cleared explicitly.
    s.active.clear();
    s.deferred.clear();
    s.ready.clear();
    CURLM* multi = s.multi;
    s.multi = nullptr;

    for (auto& entry : active) Release(multi, *entry.second);
    for (auto& r : ready) RemoveFile(r.tempPath);
    if (multi) Lib().multi_cleanup(multi);
}

}  // namespace engine
