#pragma once
// libcurl, opened when the first transfer needs it rather than at start-up: a session that never
// goes online never maps it, nor the two dozen TLS, Kerberos and LDAP libraries it pulls in.
// Only Http.cpp calls libcurl, and only through this table.
#include <curl/curl.h>

namespace engine::net_detail {

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    const char* (*multi_strerror)(CURLMcode code);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* line);
    void (*slist_free_all)(curl_slist* list);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU* handle);
    CURLUcode (*url_set)(CURLU* handle, CURLUPart what, const char* part, unsigned int flags);
    CURLUcode (*url_get)(const CURLU* handle, CURLUPart what, char** part, unsigned int flags);
    void (*free)(void* p);
};

// The library, opened and initialised on the first call; nullptr (logged once) when it cannot
// be opened or lacks a function. Never closed: its threads and exit handlers may outlive us.
const CurlLibrary* Curl();

}  // namespace engine::net_detail
