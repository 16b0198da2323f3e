#pragma once
// The identity record kept in the settings after a passed identity check: only what the
// anti-addiction watch reads back, the birth year at the place it has in an identity number
// ("******1990"). The name and the number themselves are never stored.
#include <string>
#include <string_view>

namespace vantrel {

// The stored form (Base64 of {"idcard": "******<birth year>"}) for an identity number.
std::string IdentityRecord(std::string_view cardNo);

}  // namespace vantrel
