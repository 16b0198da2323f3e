/*
 * Loads libcurl at run time and fills a table of function pointers from it. Curl() runs Open once
 * through a function-local static, so success and failure are both remembered and a failed load is
 * not tried again. Callers must check for nullptr before using the table, which is complete and
 * initialised whenever it is returned.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine::net_detail {

namespace {

constexpr const char* kSoname = "libcurl.so.4";

// Fn is deduced from the table field, so the cast follows the declared signature; nothing checks
// it against the library. Only the first missing name is kept, which lets Open bind everything and
// test once at the end.
template <typename Fn>
bool Bind(void* handle, const char* name, Fn& out, std::string& missing) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!out && missing.empty()) missing = name;
    return out != nullptr;
}

const CurlLibrary* Open() {
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a transfer;
    // RTLD_LOCAL keeps the library's symbols from satisfying lookups by libraries loaded later.
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        Log::Error(std::string("[Http] cannot load ") + kSoname + ": " + (why ? why : "unknown"));
        return nullptr;
    }
    static CurlLibrary lib{};
    std::string missing;
    Bind(handle, "curl_global_init", lib.global_init, missing);
    Bind(handle, "curl_multi_init", lib.multi_init, missing);
    Bind(handle, "curl_multi_cleanup", lib.multi_cleanup, missing);
    Bind(handle, "curl_multi_add_handle", lib.multi_add_handle, missing);
    Bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle, missing);
    Bind(handle, "curl_multi_perform", lib.multi_perform, missing);
    Bind(handle, "curl_multi_info_read", lib.multi_info_read, missing);
    Bind(handle, "curl_multi_strerror", lib.multi_strerror, missing);
    Bind(handle, "curl_easy_init", lib.easy_init, missing);
    Bind(handle, "curl_easy_cleanup", lib.easy_cleanup, missing);
    Bind(handle, "curl_easy_setopt", lib.easy_setopt, missing);
    Bind(handle, "curl_easy_getinfo", lib.easy_getinfo, missing);
    Bind(handle, "curl_easy_strerror", lib.easy_strerror, missing);
    Bind(handle, "curl_slist_append", lib.slist_append, missing);
    Bind(handle, "curl_slist_free_all", lib.slist_free_all, missing);
    Bind(handle, "curl_url", lib.url, missing);
    Bind(handle, "curl_url_cleanup", lib.url_cleanup, missing);
    Bind(handle, "curl_url_set", lib.url_set, missing);
    Bind(handle, "curl_url_get", lib.url_get, missing);
    Bind(handle, "curl_free", lib.free, missing);
    if (!missing.empty()) {
        Log::Error(std::string("[Http] ") + kSoname + " has no " + missing);
        return nullptr;
    }
    // Runs before the table is handed out, because curl must be set up globally before its other
    // functions are used.
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::Error(std::string("[Http] ") + kSoname + " did not initialise");
        return nullptr;
    }
    return &lib;
}

}  // namespace

const CurlLibrary* Curl() {
    static const CurlLibrary* const lib = Open();
    return lib;
}

}  // namespace engine::net_detail
