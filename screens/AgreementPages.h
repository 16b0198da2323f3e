#pragma once
// The user-agreement and privacy pages, opened in the system browser under the configured
// base address.
#include <optional>
#include <string>
#include <string_view>

namespace agreement_pages {

inline constexpr std::string_view kUserAgreement = "/xy.html";
inline constexpr std::string_view kPrivacy = "/ys.html";

// The page's address under VaAppConfig::MyAgreementPageUrl, or none (logged) when that base
// is not an http(s) address.
std::optional<std::string> PageUrl(std::string_view path);
// Opens the page; false (and a toast) when there is no valid address or it cannot open.
bool Open(std::string_view path);

}  // namespace agreement_pages
