#pragma once
// The versioned cache of downloaded asset bundles: a bundle asked for by name and version
// loads from the data folder when that version is cached, otherwise it is downloaded and
// cached under that version. Every bundle, cached or downloaded, is used only after its file
// matches the MD5 its caller lists; one that does not match is deleted, never cached, and its
// request fails. Main thread only; completions come from the frame loop, never inline.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"

namespace engine {

struct BundleRequest {
    std::string url;  // where the bundle is downloaded from when the version is not cached
    // The cache name. Any text: it is encoded into a single folder name, so it cannot reach
    // outside the cache folder.
    std::string name;
    std::uint32_t version = 1;
    // The listed digest: 32 hexadecimal digits in either case. Required.
    std::string md5;
    double timeoutSeconds = 0;  // the whole download; 0 = no limit
    // The most its entries may unpack to (AssetBundle::LoadFromFile). A cached bundle refused
    // for it stays cached: it is sound, only too large for what is left.
    std::uint64_t maxBytes = AssetBundle::kMaxTotalBytes;
};

struct BundleResult {
    bool ok = false;
    bool fromCache = false;  // loaded without network access
    // Empty when ok; otherwise why nothing usable came ("download failed: ...", "MD5
    // mismatch: ...", "AssetBundle '...': ...", ...).
    std::string error;
    std::shared_ptr<AssetBundle> bundle;
    bool overBudget = false;  // refused because it unpacks to more than the request's maxBytes
};

class BundleCache {
  public:
    using Completion = std::function<void(const BundleResult&)>;

    static constexpr std::size_t kMaxNameBytes = 128;

    // SetRoot, else Paths::DataDir()/BundleCache.
    static std::string Root();
    // Empty restores the default.
    static void SetRoot(const std::string& dir);

    // The one folder name a cache name is kept under: letters, digits, "_" and "-" stay,
    // every other byte (and a leading ".") becomes %XX.
    static std::string FolderName(std::string_view name);
    // Root()/FolderName(name)/<version>.bundle
    static std::string PathOf(std::string_view name, std::uint32_t version);
    static bool IsCached(std::string_view name, std::uint32_t version);
    // Cached versions of a name, ascending.
    static std::vector<std::uint32_t> CachedVersions(std::string_view name);
    // Removes every cached version of the name; true when none is left.
    static bool Remove(std::string_view name);

    // The cached bundle when its file matches `md5`; a cached file that does not match or
    // cannot be read is deleted, one that unpacks to more than `maxBytes` is kept. nullptr
    // (cause in `error`) otherwise.
    static std::shared_ptr<AssetBundle> LoadCached(
        std::string_view name, std::uint32_t version, std::string_view md5,
        std::string* error = nullptr, std::uint64_t maxBytes = AssetBundle::kMaxTotalBytes,
        bool* overBudget = nullptr);

    // Starts a request and returns its id (never 0). Exactly one completion follows, from a
    // later frame, unless the request is cancelled first. A verified download replaces the
    // other cached versions of its name.
    static std::uint64_t Request(BundleRequest request, Completion done);
    // No completion runs afterwards; a download in progress is dropped.
    static void Cancel(std::uint64_t id);
    // Requests neither completed nor cancelled.
    static std::size_t Pending();

    // A well-formed MD5 text: 32 hexadecimal digits.
    static bool IsMd5Text(std::string_view md5);
};

// A bundle request a routine can wait for: `BundleResult r = co_await BundleOperation(req);`
// Dropping the last copy before it finishes cancels the request.
class BundleOperation {
  public:
    explicit BundleOperation(BundleRequest request);
    bool Ready() const;
    const BundleResult& Result() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
