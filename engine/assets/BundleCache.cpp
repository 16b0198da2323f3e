/*
 * Serves bundle requests from versioned files on disk and falls back to an HTTP download when the
 * wanted version is not usable there. Request records each call in a pending map under its id, and
 * each outcome ends in Deliver, which takes the entry out before running its completion. Cache
 * hits and early refusals get there through a task queue, downloads through the HTTP callback and
 * Accept. A bundle is handed out only after its file's MD5 matched the listed one. Cancelling
 * works by removing the entry, so a delivery that arrives afterwards finds nothing to run.
 * BundleOperation wraps one request in shared state that can be polled.
 */
#include "engine/assets/BundleCache.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TaskQueue.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".bundle";

struct PendingRequest {
    std::uint64_t httpId = 0;  // 0 while a cache hit waits for delivery
    BundleCache::Completion done;
};

struct CacheState {
    std::string root;
    // Starts at 1 because 0 stands for "no request" in BundleOperation::State.
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, PendingRequest> pending;
};

CacheState& State() {
    static CacheState state;
    // Engine::Reset drops queued tasks and transfers; their bookkeeping goes with them.
    static const bool hooked = [] {
        // The map is swapped out before anything is cancelled or destroyed, so a Cancel triggered
        // by a dropped completion's captures meets an empty map instead of one being iterated.
        // nextId is left alone, so ids from before the reset are not handed out again.
        Engine::AddResetHook([] {
            std::map<std::uint64_t, PendingRequest> dropped;
            dropped.swap(State().pending);
            for (auto& [id, p] : dropped)
                if (p.httpId) Http::Cancel(p.httpId);
        });
        return true;
    }();
    (void)hooked;
    return state;
}

TaskQueue& Deliveries() {
    return TaskQueue::Named("BundleCache");
}

// Lowers only A to F, which is enough for hexadecimal text: "9AF0" becomes "9af0". Listed digests
// may come in either case, so they pass through here before being compared.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Runs the completion of `id` once, unless it was cancelled.
void Deliver(std::uint64_t id, const BundleResult& result) {
    CacheState& s = State();
    auto it = s.pending.find(id);
    if (it == s.pending.end()) return;
    // The completion is moved out and its entry erased before the call, because it may itself
    // start or cancel requests and so change the map. It also means Pending no longer counts this
    // request while its completion runs.
    BundleCache::Completion done = std::move(it->second.done);
    s.pending.erase(it);
    if (done) Engine::SafeCall("BundleCache completion", [&] { done(result); });
}

// Used for outcomes already known inside Request: posting them lets Request return the id before
// the completion runs, and leaves time to cancel.
void DeliverLater(std::uint64_t id, BundleResult result) {
    Deliveries().Post([id, r = std::move(result)] { Deliver(id, r); });
}

BundleResult Failure(std::string error) {
    BundleResult r;
    r.error = std::move(error);
    return r;
}

// The error code overload keeps a failed or needless removal from throwing; the outcome is
// ignored.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Keeps `keep` and drops every other cached version of the folder.
void PruneOtherVersions(const std::string& folder, const std::string& keep) {
    std::error_code ec;
    // A folder that cannot be opened sets ec and the loop never starts; an error while advancing
    // ends it the same way.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // Only names ending in the suffix with something before it count, so "7.download-12", a
        // transfer still under way for another request, is left in place.
        if (file.size() > kSuffix.size() && file.ends_with(kSuffix) &&
            it->path().string() != keep) {
            RemoveQuietly(it->path().string());
        }
    }
}

// Checks the downloaded file and moves it into the cache.
BundleResult Accept(const std::string& downloaded, const BundleRequest& request) {
    // The digest is checked before the archive is opened, so bytes that differ from the listed
    // ones never reach the unpacking code.
    std::optional<std::string> digest = Md5HexOfFile(downloaded);
    if (!digest) {
        RemoveQuietly(downloaded);
        return Failure("the downloaded file of '" + request.name + "' cannot be read");
    }
    if (*digest != Lower(request.md5)) {
        RemoveQuietly(downloaded);
        return Failure("MD5 mismatch for '" + request.name + "': listed " + Lower(request.md5) +
                       ", downloaded " + *digest);
    }
    std::string cause;
    bool overBudget = false;
    std::shared_ptr<AssetBundle> bundle =
        AssetBundle::LoadFromFile(downloaded, &cause, request.maxBytes, &overBudget);
    if (!bundle) {
        RemoveQuietly(downloaded);
        BundleResult r = Failure(cause);
        r.overBudget = overBudget;
        return r;
    }
    const std::string target = BundleCache::PathOf(request.name, request.version);
    std::error_code ec;
    // The bundle was read whole into memory above, so moving its file does not disturb it. Older
    // versions are pruned only once this succeeds; after a failure they stay on disk.
    fs::rename(downloaded, target, ec);
    if (ec) {
        // The bundle is verified and in memory; only the next run pays for this.
        RemoveQuietly(downloaded);
        Log::Warning("BundleCache: cannot keep '" + request.name + "' in " + target + ": " +
                     ec.message());
    } else {
        PruneOtherVersions(Files::FolderOf(target), target);
    }
    BundleResult r;
    r.ok = true;
    r.bundle = std::move(bundle);
    return r;
}

// Reads the version back out of a name made by PathOf: "12.bundle" gives 12. The digits must fill
// the whole stem and fit 32 bits, so "12a.bundle" and "4294967296.bundle" both give nullopt.
std::optional<std::uint32_t> VersionOfFile(const std::string& file) {
    if (file.size() <= kSuffix.size() || !file.ends_with(kSuffix)) return std::nullopt;
    std::string_view digits(file.data(), file.size() - kSuffix.size());
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string BundleCache::Root() {
    const CacheState& s = State();
    return s.root.empty() ? Paths::DataDir() + "/BundleCache" : s.root;
}

void BundleCache::SetRoot(const std::string& dir) {
    State().root = dir;
}

// Percent-encodes byte by byte: "a/b" becomes "a%2Fb" and ".." becomes "%2E.", so no name can act
// as a path or a parent reference. "%" is itself encoded, as "%25", which keeps different names
// from producing the same text. An empty name gives an empty result, which callers have to rule
// out first.
std::string BundleCache::FolderName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Unsigned, so that bytes above 127 give table indexes from 0 to 15 below rather than
        // negative ones.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || (c == '.' && i > 0);
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string BundleCache::PathOf(std::string_view name, std::uint32_t version) {
    return Root() + "/" + FolderName(name) + "/" + std::to_string(version) + std::string(kSuffix);
}

bool BundleCache::IsCached(std::string_view name, std::uint32_t version) {
    return !name.empty() && Files::FileExists(PathOf(name, version));
}

std::vector<std::uint32_t> BundleCache::CachedVersions(std::string_view name) {
    std::vector<std::uint32_t> versions;
    if (name.empty()) return versions;
    std::error_code ec;
    for (auto it = fs::directory_iterator(Root() + "/" + FolderName(name), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (auto v = VersionOfFile(it->path().filename().string())) versions.push_back(*v);
    }
    // Directory order is unspecified, so the ascending order comes from this sort.
    std::sort(versions.begin(), versions.end());
    return versions;
}

bool BundleCache::Remove(std::string_view name) {
    // With an empty name the path below would be the cache root itself, and the deletion would
    // take every bundle with it.
    if (name.empty()) return true;
    return Files::DeleteTree(Root() + "/" + FolderName(name));
}

bool BundleCache::IsMd5Text(std::string_view md5) {
    if (md5.size() != 32) return false;
    return std::all_of(md5.begin(), md5.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

std::shared_ptr<AssetBundle> BundleCache::LoadCached(std::string_view name, std::uint32_t version,
                                                     std::string_view md5, std::string* error,
                                                     std::uint64_t maxBytes, bool* overBudget) {
    // Cleared first, so each early refusal below reports false.
    if (overBudget) *overBudget = false;
    auto fail = [&](std::string cause) -> std::shared_ptr<AssetBundle> {
        if (error) *error = std::move(cause);
        return nullptr;
    };
    if (name.empty() || name.size() > kMaxNameBytes) return fail("refused bundle name");
    if (!IsMd5Text(md5)) return fail("no usable MD5 listed for '" + std::string(name) + "'");
    const std::string path = PathOf(name, version);
    if (!Files::FileExists(path)) return fail("not cached");
    std::optional<std::string> digest = Md5HexOfFile(path);
    // An unreadable file is treated like a mismatch: both are removed, so the next request for
    // this version downloads it afresh.
    if (!digest || *digest != Lower(md5)) {
        RemoveQuietly(path);
        return fail("the cached file of '" + std::string(name) + "' version " +
                    std::to_string(version) + " does not match its MD5; removed");
    }
    std::string cause;
    bool over = false;
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path, &cause, maxBytes, &over);
    // Tested before the general failure below, because that one deletes the file; a bundle that is
    // merely over this caller's limit may fit a later caller with a larger one.
    if (over) {
        if (overBudget) *overBudget = true;
        return fail(cause);
    }
    if (!bundle) {
        RemoveQuietly(path);
        return fail(cause + "; removed");
    }
    return bundle;
}

std::uint64_t BundleCache::Request(BundleRequest request, Completion done) {
    CacheState& s = State();
    const std::uint64_t id = s.nextId++;
    // Registered before any check, so refusals, hits and downloads alike can be cancelled by id
    // and are delivered by the same route.
    s.pending.emplace(id, PendingRequest{0, std::move(done)});

    if (request.name.empty() || request.name.size() > kMaxNameBytes) {
        DeliverLater(id, Failure("refused bundle name '" + request.name + "'"));
        return id;
    }
    if (!IsMd5Text(request.md5)) {
        DeliverLater(id, Failure("no usable MD5 listed for '" + request.name + "'"));
        return id;
    }

    std::string cacheMiss;
    // Asking first keeps an ordinary miss out of the log; the warning below is reached only when a
    // file was present but LoadCached turned it down.
    if (IsCached(request.name, request.version)) {
        bool overBudget = false;
        if (auto bundle = LoadCached(request.name, request.version, request.md5, &cacheMiss,
                                     request.maxBytes, &overBudget)) {
            BundleResult r;
            r.ok = true;
            r.fromCache = true;
            r.bundle = std::move(bundle);
            DeliverLater(id, std::move(r));
            return id;
        }
        if (overBudget) {
            // Downloading it again would not make it smaller.
            BundleResult r = Failure(std::move(cacheMiss));
            r.overBudget = true;
            DeliverLater(id, std::move(r));
            return id;
        }
        Log::Warning("BundleCache: " + cacheMiss);
    }
    if (request.url.empty()) {
        DeliverLater(id,
                     Failure("'" + request.name + "' version " + std::to_string(request.version) +
                             " is not cached and has no address"));
        return id;
    }

    HttpRequest http;
    http.url = request.url;
    http.kind = HttpRequest::Kind::File;
    http.timeoutSeconds = request.timeoutSeconds;
    // A packed bundle is never larger than what it may unpack to.
    http.maxBytes = static_cast<std::size_t>(AssetBundle::kMaxTotalBytes);
    // Unique per request, so two downloads of one version never share a file.
    http.filePath = Files::FolderOf(PathOf(request.name, request.version)) + "/" +
                    std::to_string(request.version) + ".download-" + std::to_string(id);
    // Storing the transfer's id is what lets Cancel and the reset hook stop the download. The
    // callback takes over the request, since Accept needs its name, version, digest and limit; the
    // fields used for the transfer were copied beforehand.
    s.pending[id].httpId =
        Http::Send(std::move(http), [id, request = std::move(request)](const HttpResult& r) {
            if (!r.ok) {
                Deliver(id, Failure("download failed: " + r.error));
                return;
            }
            Deliver(id, Accept(r.filePath, request));
        });
    return id;
}

void BundleCache::Cancel(std::uint64_t id) {
    CacheState& s = State();
    auto it = s.pending.find(id);
    if (it == s.pending.end()) return;
    // Copied out because erasing the entry invalidates the iterator. A zero means no transfer was
    // recorded, as with a queued delivery, which then finds no entry and does nothing.
    const std::uint64_t httpId = it->second.httpId;
    s.pending.erase(it);
    if (httpId) Http::Cancel(httpId);
}

std::size_t BundleCache::Pending() {
    return State().pending.size();
}

// ---------------------------------------------------------------------------- operation

struct BundleOperation::State {
    std::uint64_t id = 0;
    bool done = false;
    BundleResult result;
    // Runs when the last copy of the operation goes away; a finished request has nothing left to
    // cancel.
    ~State() {
        if (!done && id) BundleCache::Cancel(id);
    }
};

BundleOperation::BundleOperation(BundleRequest request) : state_(std::make_shared<State>()) {
    // The completion holds only a weak reference. A shared one would keep the state alive from the
    // pending map, and dropping the last copy would then never cancel the request.
    std::weak_ptr<State> weak = state_;
    state_->id = BundleCache::Request(std::move(request), [weak](const BundleResult& r) {
        if (auto s = weak.lock()) {
            s->result = r;
            s->done = true;
        }
    });
}

bool BundleOperation::Ready() const {
    return state_->done;
}

// Until Ready returns true this is a default result: not ok, with no error and no bundle. The
// reference is valid while a copy of the operation holds the state.
const BundleResult& BundleOperation::Result() const {
    return state_->result;
}

}  // namespace engine
