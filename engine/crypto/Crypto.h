#pragma once
// Digests, HMAC and Base64 over OpenSSL's libcrypto, plus the one-byte XOR scrambling of
// stored data. Byte strings travel as std::string / std::string_view and may hold any bytes.
// Nothing here throws; failures come back as nullopt.
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Lowercase hex of raw bytes: "\x01\xab" -> "01ab".
std::string HexLower(std::string_view bytes);

std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const std::uint8_t> bytes);
// Read to the end in chunks; nullopt when the stream is not readable or fails mid-way.
std::optional<std::string> Md5HexOfStream(std::istream& in);
// nullopt when the file cannot be opened or read (no log line: a missing file is an answer).
std::optional<std::string> Md5HexOfFile(const std::string& path);

std::string Sha1Hex(std::string_view bytes);
std::optional<std::string> Sha1HexOfStream(std::istream& in);
std::optional<std::string> Sha1HexOfFile(const std::string& path);

// The 20 raw bytes of HMAC-SHA1, and their Base64 text.
std::string HmacSha1Raw(std::string_view key, std::string_view data);
std::string HmacSha1Base64(std::string_view key, std::string_view data);

// Standard alphabet with '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// White space (including line breaks) is ignored. The rest must be complete padded groups
// of the standard alphabet; anything else gives nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

// Every byte XOR-ed with `key`; applying it twice gives the data back.
std::string XorBytes(std::string_view data, std::uint8_t key);
void XorBytesInPlace(std::span<std::uint8_t> data, std::uint8_t key);
void XorBytesInPlace(std::string& data, std::uint8_t key);

}  // namespace engine
