#pragma once
// Log-safe forms of outside text: secrets and tokens cut out, long replies cut to a short
// excerpt. Every log line and every analytics report passes through these.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Whether a field of that name holds a secret: "sb" (a signing key), and any name holding
// "token", "secret", "password" or "ticket" (any case).
bool IsSecretFieldName(std::string_view name);

// False when no secret field name occurs in `text` (any case): RedactSecrets would change
// nothing. Cheap, and allocates nothing.
bool MayHoldSecrets(std::string_view text);

// `text` with the value of every secret field replaced by "***": JSON members
// ("sb":"..." or "sb": 12, also inside escaped JSON text) and query or form fields (sb=...).
std::string RedactSecrets(std::string_view text);

// The first `maxBytes` of `text`, cut on a UTF-8 character boundary and followed by
// "… (<n> bytes)" when it was longer.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 200);

}  // namespace engine
