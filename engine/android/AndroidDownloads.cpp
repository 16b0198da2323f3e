/*
 * Records what a download utility would do, without downloading anything. JumpToApp opens an app
 * or starts its download, SendProgress passes messages to the registered handler, and Finish turns
 * the download into an installed app. All of it shares one process-wide state; each method locks
 * it, and getters return copies.
 */
#include "engine/android/AndroidDownloads.h"

#include <mutex>
#include <set>

#include "engine/android/AndroidMessages.h"

namespace engine {

namespace {

struct DownloadState {
    std::mutex mutex;
    // `std::less<>` lets `find` take a string_view without building a string.
    std::set<std::string, std::less<>> installed;
    std::vector<std::string> opened;
    std::vector<std::string> started;
    std::string current;
    std::string object;
    std::string method;
};

DownloadState& State() {
    static DownloadState state;
    return state;
}

}  // namespace

void AndroidDownloads::SetInstalled(std::string_view package, bool installed) {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    if (installed) {
        s.installed.emplace(package);
    } else if (auto it = s.installed.find(package); it != s.installed.end()) {
        // Erased through the iterator, since erasing by string_view key needs a newer standard
        // library than `find` does.
        s.installed.erase(it);
    }
}

bool AndroidDownloads::IsInstalled(std::string_view package) {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.installed.find(package) != s.installed.end();
}

void AndroidDownloads::JumpToApp(std::string_view package, std::string_view downloadUrl) {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.installed.find(package) != s.installed.end()) {
        s.opened.emplace_back(package);
        return;
    }
    // With "a" not installed, JumpToApp("a", url) adds url to `started` and makes "a" current.
    // After Finish("a") the same call adds "a" to `opened` instead. A second download replaces
    // `current` but leaves the first address listed.
    s.started.emplace_back(downloadUrl);
    s.current = std::string(package);
}

std::vector<std::string> AndroidDownloads::Opened() {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.opened;
}

std::vector<std::string> AndroidDownloads::Started() {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.started;
}

std::string AndroidDownloads::CurrentPackage() {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void AndroidDownloads::SetCallback(std::string objectName, std::string methodName) {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    s.object = std::move(objectName);
    s.method = std::move(methodName);
}

std::string AndroidDownloads::CallbackObject() {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.object;
}

std::string AndroidDownloads::CallbackMethod() {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    return s.method;
}

bool AndroidDownloads::SendProgress(std::string message) {
    std::string object;
    std::string method;
    {
        // The names are copied under the lock and sent after it is released, so AndroidMessages
        // never runs with this mutex held.
        DownloadState& s = State();
        std::lock_guard lock(s.mutex);
        object = s.object;
        method = s.method;
    }
    if (object.empty() || method.empty()) return false;
    AndroidMessages::Send(std::move(object), std::move(method), std::move(message));
    return true;
}

void AndroidDownloads::Finish(std::string_view package) {
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    s.installed.emplace(package);
    // When "b" was started after "a", finishing "a" leaves "b" as the current download.
    if (s.current == package) s.current.clear();
}

void AndroidDownloads::Reset() {
    // The mutex makes the state unassignable, so it is cleared field by field; a new field must be
    // added here too.
    DownloadState& s = State();
    std::lock_guard lock(s.mutex);
    s.installed.clear();
    s.opened.clear();
    s.started.clear();
    s.current.clear();
    s.object.clear();
    s.method.clear();
}

}  // namespace engine
