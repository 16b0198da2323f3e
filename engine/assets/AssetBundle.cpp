/*
 * Reads and writes bundles, which are zip archives of named entries plus a manifest.
 * LoadFromStreaming checks its path and calls LoadFromFile, which reads the bytes and calls
 * LoadFromMemory; there libzip opens them and Reader copies out every entry, so the archive is
 * gone before the bundle is returned. Any failure on the way gives nullptr through Report, not a
 * partly filled bundle. AssetBundleBuilder goes the other way: it writes a manifest and its
 * entries to a memory buffer under the same rule for entry names, and WriteFile stores the result.
 */
#include "engine/assets/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <span>
#include <utility>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr time_t kEntryTime = 946684800;  // 2000-01-01

// The message goes to `error` when the caller passed one and to the log otherwise, not to both.
// The null result lets callers fail with a single return statement.
std::shared_ptr<AssetBundle> Report(std::string_view origin, const std::string& cause,
                                    std::string* error) {
    std::string text = "AssetBundle '" + std::string(origin) + "': " + cause;
    if (error) {
        *error = std::move(text);
    } else {
        Log::Error(text);
    }
    return nullptr;
}

}  // namespace

// Accepts relative paths with forward slashes whose parts are neither empty nor dots, so a name
// joined to a folder has no step upward. "a/b.png" passes; "/a", "a//b", "a/" and "../a" do not.
bool IsSafeBundleEntryName(std::string_view name) {
    if (name.empty() || name.size() > 1024 || name.front() == '/') return false;
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up could be negative as plain
    // char and would then be caught by the test for control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t from = 0;
    // Includes the end position so that a trailing slash gets one more round: for "a/", `from`
    // becomes 2, equal to the size, and the empty part is refused.
    while (from <= name.size()) {
        size_t slash = name.find('/', from);
        std::string_view part = name.substr(
            from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        from = slash + 1;
    }
    return true;
}

// Reads every entry of an opened archive and the manifest; the archive stays the caller's.
struct AssetBundle::Reader {
    // Sets `cause` on every null return. `overBudget` becomes true only when the caller's
    // allowance was exceeded, not a fixed limit, so the two cases can be told apart.
    static std::shared_ptr<AssetBundle> Read(zip_t* archive, std::string_view origin,
                                             std::uint64_t maxBytes, std::string& cause,
                                             bool& overBudget) {
        // The caller can lower the fixed total but not raise it.
        const std::uint64_t limit = std::min(maxBytes, kMaxTotalBytes);
        auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
            cause = "too many entries (" + std::to_string(count) + ")";
            return nullptr;
        }
        // The listed sizes first: a bundle past its allowance is refused before anything of it
        // unpacks. Entries past the per-entry limit are left to the loop below to name.
        if (limit < kMaxTotalBytes) {
            std::uint64_t listed = 0;
            for (zip_int64_t i = 0; i < count; ++i) {
                zip_stat_t st;
                zip_stat_init(&st);
                // An entry without a readable size is passed over here; the main loop meets it
                // again and fails with its index.
                if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
                    !(st.valid & ZIP_STAT_SIZE))
                    continue;
                // The cap keeps one huge listed size from wrapping the sum.
                listed += std::min<std::uint64_t>(st.size, kMaxEntryBytes + 1);
            }
            if (listed > limit) {
                overBudget = true;
                cause = "its entries list " + std::to_string(listed) + " bytes, past the " +
                        std::to_string(limit) + " bytes allowed";
                return nullptr;
            }
        }
        std::uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
                !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
                cause = "entry " + std::to_string(i) + " cannot be read: " + zip_strerror(archive);
                return nullptr;
            }
            // Copied because the text belongs to the archive, while the map key has to outlive it.
            std::string name = st.name;
            // Skipped before the name check, which would refuse the trailing slash as an empty
            // part.
            if (!name.empty() && name.back() == '/') continue;  // folder entry
            if (!IsSafeBundleEntryName(name)) {
                cause = "refused entry name '" + name + "'";
                return nullptr;
            }
            // A zip archive can hold the same name twice. Refusing that leaves no doubt about
            // which content a lookup returns.
            if (bundle->entries_.count(name)) {
                cause = "entry '" + name + "' appears twice";
                return nullptr;
            }
            // Tested on the listed size, before ReadEntry allocates that much. The entry limit
            // comes first, so the addition only happens with a bounded size. Fixed limits are
            // tested ahead of the allowance, so an entry that breaks both is not reported as over
            // budget.
            if (st.size > kMaxEntryBytes || total + st.size > kMaxTotalBytes) {
                cause = "entry '" + name + "' is too large (" + std::to_string(st.size) + " bytes)";
                return nullptr;
            }
            // With 60 bytes read so far and a limit of 100, an entry of 50 would make 110 and is
            // refused, while one of 40 just fits.
            if (total + st.size > limit) {
                overBudget = true;
                cause = "entry '" + name + "' (" + std::to_string(st.size) +
                        " bytes) would take the bundle past the " + std::to_string(limit) +
                        " bytes allowed";
                return nullptr;
            }
            std::optional<std::string> bytes = ReadEntry(archive, i, st.size, name, cause);
            if (!bytes) return nullptr;
            // The size is taken before the next line moves the bytes away.
            total += bytes->size();
            bundle->entries_.emplace(std::move(name), std::move(*bytes));
        }

        // Counts the manifest too, although it is removed from the entries below.
        bundle->byteSize_ = total;
        auto manifestEntry = bundle->entries_.find(kManifestEntry);
        if (manifestEntry == bundle->entries_.end()) {
            cause = "no " + std::string(kManifestEntry);
            return nullptr;
        }
        // With exceptions turned off, broken JSON yields a discarded value. That is not an object,
        // so the next check catches syntax errors as well.
        Json manifest = Json::parse(Files::StripBom(manifestEntry->second), nullptr, false);
        if (!manifest.is_object()) {
            cause = std::string(kManifestEntry) + " is not a JSON object";
            return nullptr;
        }
        // Erased only after parsing, which reads the text in place. From here on the manifest is
        // not found among the entries by Contains or LoadBytes.
        bundle->entries_.erase(manifestEntry);
        if (auto n = manifest.find("name"); n != manifest.end()) {
            if (!n->is_string()) {
                cause = "the manifest's \"name\" is not a text";
                return nullptr;
            }
            bundle->name_ = n->get<std::string>();
        }
        // Only the names are recorded; loading those bundles is not done here. An absent list
        // means no dependencies, while an empty name in the list fails the load.
        if (auto deps = manifest.find("dependencies"); deps != manifest.end()) {
            if (!deps->is_array()) {
                cause = "the manifest's \"dependencies\" is not a list";
                return nullptr;
            }
            for (const Json& d : *deps) {
                if (!d.is_string() || d.get<std::string>().empty()) {
                    cause = "the manifest's \"dependencies\" holds something other than a name";
                    return nullptr;
                }
                bundle->dependencies_.push_back(d.get<std::string>());
            }
        }
        // A manifest without a name falls back to the last part of the origin:
        // "packs/forest.bundle" gives "forest.bundle".
        if (bundle->name_.empty())
            bundle->name_ = std::filesystem::path(std::string(origin)).filename().string();
        bundle->manifest_ = std::move(manifest);
        return bundle;
    }

    // libzip checks the entry's CRC when its end is read, so a damaged entry fails here.
    static std::optional<std::string> ReadEntry(zip_t* archive, zip_int64_t index,
                                                std::uint64_t size, const std::string& name,
                                                std::string& cause) {
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            cause = "entry '" + name + "' cannot be opened: " + zip_strerror(archive);
            return std::nullopt;
        }
        std::string bytes;
        // Allocates the full listed size at once, which is acceptable because the caller has
        // already held it against the limits.
        bytes.resize(static_cast<size_t>(size));
        std::uint64_t got = 0;
        // Receives reads beyond the listed size. After the last expected byte one more read is
        // needed for libzip to reach the end; it should return 0, and anything that lands here
        // shows the entry is longer than listed. An empty entry starts with this read.
        char spill[512];
        for (;;) {
            const bool inside = got < size;
            char* into = inside ? bytes.data() + got : spill;
            const std::uint64_t room = inside ? size - got : sizeof(spill);
            const zip_int64_t n = zip_fread(file, into, room);
            // Covers a failed checksum as well as broken compressed data. The error text belongs
            // to the file handle, so it is copied before the handle is closed.
            if (n < 0) {
                cause = "entry '" + name + "' is damaged: " + zip_file_strerror(file);
                zip_fclose(file);
                return std::nullopt;
            }
            if (n == 0) break;
            if (!inside) {
                cause = "entry '" + name + "' holds more than its listed size";
                zip_fclose(file);
                return std::nullopt;
            }
            got += static_cast<std::uint64_t>(n);
        }
        zip_fclose(file);
        // Without this check a short entry would keep the zero bytes that resize put at its tail.
        if (got != size) {
            cause = "entry '" + name + "' is shorter than its listed size";
            return std::nullopt;
        }
        return bytes;
    }
};

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error,
                                                       std::uint64_t maxBytes, bool* overBudget) {
    // Tested apart from the read only to give a missing file its own message.
    if (!Files::FileExists(path)) return Report(path, "no such file", error);
    std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(path);
    if (!bytes) return Report(path, "the file cannot be read", error);
    // The view needs the vector only until this call returns, since the bundle keeps copies of the
    // entries.
    return LoadFromMemory(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path, error,
        maxBytes, overBudget);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view bytes,
                                                         std::string_view origin,
                                                         std::string* error, std::uint64_t maxBytes,
                                                         bool* overBudget) {
    // Cleared first so that the early returns below leave it false.
    if (overBudget) *overBudget = false;
    if (bytes.empty()) return Report(origin, "empty data", error);
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the buffer. It reads the caller's bytes in place, so they
    // must last until the archive is discarded below.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (!source) {
        std::string cause = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return Report(origin, cause, error);
    }
    // ZIP_CHECKCONS adds stricter consistency checks on opening. A successful open takes over the
    // source; a failed one does not, which is why the error path frees it.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!archive) {
        std::string cause = "not a zip archive (" + std::string(zip_error_strerror(&ze)) + ")";
        zip_error_fini(&ze);
        zip_source_free(source);
        return Report(origin, cause, error);
    }
    zip_error_fini(&ze);
    std::string cause;
    bool over = false;
    std::shared_ptr<AssetBundle> bundle = Reader::Read(archive, origin, maxBytes, cause, over);
    if (overBudget) *overBudget = over;
    // Nothing was changed, so there is nothing to write back. `cause` already holds its own copy
    // of any libzip message.
    zip_discard(archive);  // frees the source too
    if (!bundle) return Report(origin, cause, error);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromStreaming(std::string_view relativePath,
                                                            std::string* error) {
    // The path follows the same rule as entry names and is checked before it is joined to the
    // streaming folder.
    if (!IsSafeBundleEntryName(relativePath))
        return Report(relativePath, "refused streaming path", error);
    return LoadFromFile(Paths::StreamingDir() + "/" + std::string(relativePath), error);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& [name, bytes] : entries_) names.push_back(name);
    return names;
}

bool AssetBundle::Contains(std::string_view entry) const {
    return entries_.find(entry) != entries_.end();
}

// Returns a copy, which the caller may change and keep after the bundle is gone.
std::optional<std::string> AssetBundle::LoadBytes(std::string_view entry) const {
    auto it = entries_.find(entry);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

// Differs from LoadBytes in dropping a leading byte order mark. The stripped view points into the
// entry, so it is copied into a string.
std::optional<std::string> AssetBundle::LoadText(std::string_view entry) const {
    auto it = entries_.find(entry);
    if (it == entries_.end()) return std::nullopt;
    return std::string(Files::StripBom(it->second));
}

// ---------------------------------------------------------------------------- builder

AssetBundleBuilder::AssetBundleBuilder(std::string name) : name_(std::move(name)) {}

// Order and repeats are kept and go into the manifest as given.
AssetBundleBuilder& AssetBundleBuilder::AddDependency(std::string bundle) {
    dependencies_.push_back(std::move(bundle));
    return *this;
}

AssetBundleBuilder& AssetBundleBuilder::Add(std::string entry, std::string bytes) {
    // A name added twice keeps the later bytes, so the archive does not get the duplicate that the
    // reader would refuse.
    entries_.insert_or_assign(std::move(entry), std::move(bytes));
    return *this;
}

// Builds the archive in a libzip memory buffer, closes it and copies the buffer out. The builder
// is left unchanged, so it can be called again.
std::optional<std::string> AssetBundleBuilder::ToBytes(std::string* error) const {
    auto fail = [&](std::string cause) -> std::optional<std::string> {
        if (error) *error = "AssetBundleBuilder '" + name_ + "': " + cause;
        return std::nullopt;
    };
    for (const auto& [entry, bytes] : entries_) {
        // Checked before any libzip object exists, so a refusal needs no cleanup. The manifest's
        // name is reserved, because entries are added with overwrite and a caller's entry would
        // replace the generated one.
        if (!IsSafeBundleEntryName(entry) || entry == AssetBundle::kManifestEntry)
            return fail("refused entry name '" + entry + "'");
    }
    Json manifest = {{"name", name_}, {"dependencies", dependencies_}};
    const std::string manifestText = manifest.dump(2);

    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        std::string cause = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return fail(cause);
    }
    // ZIP_TRUNCATE starts an empty archive instead of trying to read the empty buffer as one.
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!archive) {
        std::string cause = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        zip_source_free(buffer);
        return fail(cause);
    }
    zip_error_fini(&ze);
    // Closing or discarding the archive drops its own reference. The extra one means that each
    // path from here on must free `buffer` exactly once.
    zip_source_keep(buffer);  // read back after zip_close

    auto add = [&](const std::string& entry, const std::string& bytes) {
        // libzip does not copy these bytes and reads them only in zip_close, so they must stay
        // alive until then; manifestText and entries_ both do.
        zip_source_t* s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!s) return false;
        const zip_int64_t index =
            zip_file_add(archive, entry.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        // Only a failed add leaves the source with this function. After a successful one it
        // belongs to the archive and must not be freed here.
        if (index < 0) {
            zip_source_free(s);
            return false;
        }
        // A fixed time keeps the archive, and so its MD5, the same for the same content.
        return zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
    };
    bool added = add(std::string(AssetBundle::kManifestEntry), manifestText);
    // The test of `added` stops further calls after the first failure, so the archive still holds
    // the error text of the entry that failed.
    for (const auto& [entry, bytes] : entries_) added = added && add(entry, bytes);
    if (!added) {
        // Copied before the discard, which frees the archive that owns the text.
        std::string cause = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        return fail(cause);
    }
    // The entries are compressed and written here. A failed close leaves the archive open, so it
    // still has to be discarded.
    if (zip_close(archive) != 0) {
        std::string cause = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        return fail(cause);
    }

    std::string out;
    bool ok = zip_source_open(buffer) == 0;
    if (ok) {
        // Finds the size by seeking to the end, then goes back to the start to read. Each step
        // runs only if the earlier ones worked, and a size of -1 carries a failure on to the next
        // test.
        ok = zip_source_seek(buffer, 0, SEEK_END) == 0;
        const zip_int64_t size = ok ? zip_source_tell(buffer) : -1;
        ok = size >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0;
        if (ok) {
            out.resize(static_cast<size_t>(size));
            // A short read counts as a failure, so a truncated archive is not returned.
            ok = zip_source_read(buffer, out.data(), out.size()) == size;
        }
        zip_source_close(buffer);
    }
    // Releases the reference kept above; `out` has its own copy by now.
    zip_source_free(buffer);
    if (!ok) return fail("the archive could not be read back");
    return out;
}

// The whole archive is built before the path is touched, so a failure in ToBytes leaves an
// existing file as it was. ToBytes has then already filled `error`.
bool AssetBundleBuilder::WriteFile(const std::string& path, std::string* error) const {
    std::optional<std::string> bytes = ToBytes(error);
    if (!bytes) return false;
    if (!Files::WriteBytes(
            path, std::span<const std::uint8_t>(
                      reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))) {
        if (error) *error = "AssetBundleBuilder '" + name_ + "': cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
