#pragma once
// Asset bundles: zip archives of data files (never code) with a manifest naming the bundle
// and the bundles it depends on. A bundle is read whole into memory when it is opened, so it
// stays usable when its file is replaced or removed. Nothing here throws.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetBundle {
  public:
    // The manifest entry: {"name": "<bundle>", "dependencies": ["<bundle>", ...]}; both
    // members are optional, the entry itself is not.
    static constexpr std::string_view kManifestEntry = "manifest.json";
    // Guards against archives that unpack to far more than any bundle of the game holds.
    static constexpr std::uint64_t kMaxEntryBytes = 64ull << 20;
    static constexpr std::uint64_t kMaxTotalBytes = 256ull << 20;
    static constexpr std::size_t kMaxEntries = 20000;

    // nullptr when the file is missing or is not a readable bundle; the cause goes to `error`
    // when given, else to the error log.
    // `maxBytes` (at most kMaxTotalBytes counts) caps what the entries may unpack to: checked
    // on each entry's listed size before it is inflated, and on the bytes as they come, so a
    // bundle over it is refused without being held. `overBudget`, when given, tells whether
    // that cap was the cause.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path,
                                                     std::string* error = nullptr,
                                                     std::uint64_t maxBytes = kMaxTotalBytes,
                                                     bool* overBudget = nullptr);
    // `origin` names the bytes in messages and is the name when the manifest has none.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view bytes,
                                                       std::string_view origin,
                                                       std::string* error = nullptr,
                                                       std::uint64_t maxBytes = kMaxTotalBytes,
                                                       bool* overBudget = nullptr);
    // A bundle shipped with the game: `relativePath` under Paths::StreamingDir().
    static std::shared_ptr<AssetBundle> LoadFromStreaming(std::string_view relativePath,
                                                          std::string* error = nullptr);

    // The manifest's name, else the file name the bundle was opened from.
    const std::string& name() const { return name_; }
    // Direct dependencies in manifest order.
    const std::vector<std::string>& dependencies() const { return dependencies_; }
    const nlohmann::ordered_json& manifest() const { return manifest_; }

    // Bytes its entries hold in memory, the manifest included.
    std::uint64_t ByteSize() const { return byteSize_; }

    // Entry names other than the manifest, sorted.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view entry) const;
    // nullopt when there is no such entry.
    std::optional<std::string> LoadBytes(std::string_view entry) const;
    // LoadBytes with a leading UTF-8 byte-order mark removed.
    std::optional<std::string> LoadText(std::string_view entry) const;

  private:
    AssetBundle() = default;
    struct Reader;
    friend struct Reader;

    std::string name_;
    std::vector<std::string> dependencies_;
    nlohmann::ordered_json manifest_;
    std::map<std::string, std::string, std::less<>> entries_;
    std::uint64_t byteSize_ = 0;
};

// Writes bundles in the form AssetBundle reads: the content tools of the bundle server and
// the tests build them with it. The same content always gives the same bytes (entries carry a
// fixed time), so a bundle's MD5 changes only when its content does.
class AssetBundleBuilder {
  public:
    explicit AssetBundleBuilder(std::string name);

    AssetBundleBuilder& AddDependency(std::string bundle);
    // A later entry of the same name replaces the earlier one.
    AssetBundleBuilder& Add(std::string entry, std::string bytes);

    // The archive's bytes; nullopt (cause in `error`) when libzip fails or an entry name is
    // one AssetBundle would refuse.
    std::optional<std::string> ToBytes(std::string* error = nullptr) const;
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

  private:
    std::string name_;
    std::vector<std::string> dependencies_;
    std::map<std::string, std::string> entries_;
};

// Entry names that stay inside the archive: relative, "/"-separated, no "." or ".." part,
// no backslash or control character.
bool IsSafeBundleEntryName(std::string_view name);

}  // namespace engine
