/*
 * Keeps the process-wide record cache behind the header's Load template, keyed by path and type.
 * Load calls Find, reads and parses on a miss without holding the mutex, then hands the result to
 * Store.
 */
#include "engine/assets/DataAssets.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Key = std::pair<std::string, std::type_index>;

std::mutex g_mutex;
std::map<Key, std::shared_ptr<const void>>& Cache() {
    static std::map<Key, std::shared_ptr<const void>> cache;
    return cache;
}

}  // namespace

void DataAssets::Clear() {
    std::lock_guard lock(g_mutex);
    Cache().clear();
}

std::shared_ptr<const void> DataAssets::Find(const std::string& path, std::type_index type) {
    std::lock_guard lock(g_mutex);
    auto it = Cache().find(Key(path, type));
    return it == Cache().end() ? nullptr : it->second;
}

std::shared_ptr<const void> DataAssets::Store(const std::string& path, std::type_index type,
                                              std::shared_ptr<const void> record) {
    std::lock_guard lock(g_mutex);
    // Two threads may miss and parse the same key; the later one gets the record already kept.
    return Cache().emplace(Key(path, type), std::move(record)).first->second;
}

void DataAssets::Fail(const std::string& path, std::string_view reason) {
    Log::Error("DataAssets: '" + path + "': " + std::string(reason));
}

}  // namespace engine
