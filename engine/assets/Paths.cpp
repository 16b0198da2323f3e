/*
 * Works out the data and assets folders anew on each request: an override set by the program wins,
 * then the environment, then a fallback. The overrides are the only stored state and sit behind
 * one mutex, so setting them affects later calls, not paths already handed out.
 */
#include "engine/assets/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

#ifndef KOVA_ASSETS_DIR
#define KOVA_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "kovakova";

// Guards both override strings, where empty means not set.
std::mutex g_mutex;
std::string g_dataDirOverride;
std::string g_assetsDirOverride;

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A lone trailing "/" would give "dir//name" when callers append "/name".
std::string WithoutTrailingSeparator(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Fixes a relative folder to the current directory of this moment, so a later change of directory
// cannot move it. Normalizing is purely textual: "/a/../b" becomes "/b" without consulting links.
std::string MakeAbsolute(const std::string& dir) {
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    if (ec) return dir;
    return absolute.lexically_normal().string();
}

std::string HomeDir() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    // The user database stands in when HOME is unset or empty.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

std::string DefaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return (fs::path(xdg) / kAppFolder).string();
    std::string home = HomeDir();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / kAppFolder).string();
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    // Last resort when no home folder is known.
    return ((ec ? fs::path("/tmp") : temp) / kAppFolder).string();
}

}  // namespace

std::string Paths::DataDir() {
    std::string dir;
    {
        // Only the copy needs the lock; the file system work below runs without it.
        std::lock_guard lock(g_mutex);
        dir = g_dataDirOverride;
    }
    if (dir.empty()) dir = DefaultDataDir();
    dir = WithoutTrailingSeparator(dir);

    // Checked on every call so a folder removed while running comes back before the next write.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // The path is returned even so, and the caller's own write will then fail.
        if (ec) Log::Error("Paths: cannot create data folder '" + dir + "': " + ec.message());
    }
    return dir;
}

void Paths::SetDataDir(const std::string& dir) {
    std::string value = dir.empty() ? std::string() : WithoutTrailingSeparator(MakeAbsolute(dir));
    std::lock_guard lock(g_mutex);
    g_dataDirOverride = std::move(value);
}

std::string Paths::AssetsDir() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_assetsDirOverride.empty()) return g_assetsDirOverride;
    }
    std::string fromEnv = EnvOrEmpty("KOVA_ASSETS_DIR");
    // Unlike an override, this value is not made absolute, so a relative one follows the current
    // directory.
    if (!fromEnv.empty()) return WithoutTrailingSeparator(fromEnv);
    return WithoutTrailingSeparator(KOVA_ASSETS_DIR);
}

void Paths::SetAssetsDir(const std::string& dir) {
    std::string value = dir.empty() ? std::string() : WithoutTrailingSeparator(MakeAbsolute(dir));
    std::lock_guard lock(g_mutex);
    g_assetsDirOverride = std::move(value);
}

std::string Paths::ResourcesDir() {
    return AssetsDir() + "/resources";
}

std::string Paths::StreamingDir() {
    return AssetsDir() + "/streaming";
}

}  // namespace engine
