#include "engine/crypto/Crypto.h"

// The digests use libcrypto's direct MD5 and SHA-1 routines rather than the EVP layer: the
// first EVP digest loads OpenSSL's provider machinery, which costs about 2 MB of memory and
// start-up time for two fixed algorithms. These routines are deprecated in OpenSSL 3 but
// kept there; asking for the 1.1.1 interface keeps them declared without warnings.
#define OPENSSL_API_COMPAT 10101
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct Md5 {
    using Context = MD5_CTX;
    static constexpr std::size_t kSize = MD5_DIGEST_LENGTH;
    static bool Init(Context& c) { return MD5_Init(&c) == 1; }
    static bool Update(Context& c, const void* d, std::size_t n) {
        return MD5_Update(&c, d, n) == 1;
    }
    static bool Final(Context& c, unsigned char* out) { return MD5_Final(out, &c) == 1; }
};

struct Sha1 {
    using Context = SHA_CTX;
    static constexpr std::size_t kSize = SHA_DIGEST_LENGTH;
    static constexpr std::size_t kBlock = SHA_CBLOCK;
    static bool Init(Context& c) { return SHA1_Init(&c) == 1; }
    static bool Update(Context& c, const void* d, std::size_t n) {
        return SHA1_Update(&c, d, n) == 1;
    }
    static bool Final(Context& c, unsigned char* out) { return SHA1_Final(out, &c) == 1; }
};

// Incremental digest; `ok_` turns false at the first OpenSSL failure and stays so.
template <typename Algo>
class Digest {
  public:
    Digest() { ok_ = Algo::Init(ctx_); }
    void Update(const void* data, std::size_t size) {
        if (ok_ && size > 0) ok_ = Algo::Update(ctx_, data, size);
    }
    std::optional<std::string> FinalRaw() {
        if (!ok_) return std::nullopt;
        unsigned char out[Algo::kSize];
        ok_ = false;
        if (!Algo::Final(ctx_, out)) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(out), sizeof out);
    }
    std::optional<std::string> FinalHex() {
        auto raw = FinalRaw();
        if (!raw) return std::nullopt;
        return HexLower(*raw);
    }

  private:
    typename Algo::Context ctx_{};
    bool ok_ = false;
};

// A digest of bytes in memory only fails when OpenSSL itself is broken; an empty text is the
// fallback then, which never equals a real digest.
template <typename Algo>
std::string DigestHex(const void* data, std::size_t size) {
    Digest<Algo> digest;
    digest.Update(data, size);
    return digest.FinalHex().value_or(std::string());
}

template <typename Algo>
std::optional<std::string> DigestHexOfStream(std::istream& in) {
    if (!in.good()) return std::nullopt;
    Digest<Algo> digest;
    std::array<char, 64 * 1024> chunk;
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) digest.Update(chunk.data(), static_cast<std::size_t>(got));
    }
    // A normal end sets eofbit (with failbit); badbit, or a stop short of the end, is an error.
    if (in.bad() || !in.eof()) return std::nullopt;
    return digest.FinalHex();
}

template <typename Algo>
std::optional<std::string> DigestHexOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return std::nullopt;
    return DigestHexOfStream<Algo>(file);
}

bool IsBase64Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsBase64Symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

std::string EncodeBase64(const unsigned char* data, std::size_t size) {
    const std::size_t total = (size + 2) / 3 * 4;
    std::string out(total + 1, '\0');  // EVP_EncodeBlock writes a terminating NUL
    // EVP_EncodeBlock takes an int length; pieces of whole 3-byte groups keep padding to the
    // last piece.
    constexpr std::size_t kPiece = 3 * 1024 * 1024;
    std::size_t written = 0;
    for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min(kPiece, size - done);
        const int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()) + written,
                                      data + done, static_cast<int>(n));
        written += static_cast<std::size_t>(w);
        done += n;
    }
    out.resize(written);
    return out;
}

}  // namespace

std::string HexLower(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string Md5Hex(std::string_view bytes) {
    return DigestHex<Md5>(bytes.data(), bytes.size());
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    return DigestHex<Md5>(bytes.data(), bytes.size());
}

std::optional<std::string> Md5HexOfStream(std::istream& in) {
    return DigestHexOfStream<Md5>(in);
}

std::optional<std::string> Md5HexOfFile(const std::string& path) {
    return DigestHexOfFile<Md5>(path);
}

std::string Sha1Hex(std::string_view bytes) {
    return DigestHex<Sha1>(bytes.data(), bytes.size());
}

std::optional<std::string> Sha1HexOfStream(std::istream& in) {
    return DigestHexOfStream<Sha1>(in);
}

std::optional<std::string> Sha1HexOfFile(const std::string& path) {
    return DigestHexOfFile<Sha1>(path);
}

std::string HmacSha1Raw(std::string_view key, std::string_view data) {
    // RFC 2104: a key longer than a block is hashed first, then padded with zeros.
    unsigned char block[Sha1::kBlock] = {};
    if (key.size() > sizeof block) {
        Digest<Sha1> keyDigest;
        keyDigest.Update(key.data(), key.size());
        auto hashed = keyDigest.FinalRaw();
        if (!hashed) return {};
        std::memcpy(block, hashed->data(), hashed->size());
    } else if (!key.empty()) {
        std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[Sha1::kBlock];
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x36;
    Digest<Sha1> inner;
    inner.Update(pad, sizeof pad);
    inner.Update(data.data(), data.size());
    auto innerRaw = inner.FinalRaw();
    if (!innerRaw) return {};
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = block[i] ^ 0x5c;
    Digest<Sha1> outer;
    outer.Update(pad, sizeof pad);
    outer.Update(innerRaw->data(), innerRaw->size());
    return outer.FinalRaw().value_or(std::string());
}

std::string HmacSha1Base64(std::string_view key, std::string_view data) {
    return Base64Encode(HmacSha1Raw(key, data));
}

std::string Base64Encode(std::string_view bytes) {
    return EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    return EncodeBase64(bytes.data(), bytes.size());
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text) {
        if (!IsBase64Space(c)) clean += c;
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    if (clean.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=') {
        ++padding;
        if (clean[clean.size() - 2] == '=') ++padding;
    }
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        if (!IsBase64Symbol(clean[i])) return std::nullopt;
    }
    if (clean.empty()) return std::string();
    std::string out(clean.size() / 4 * 3, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
    // EVP_DecodeBlock counts the padded positions as zero bytes.
    out.resize(out.size() - padding);
    return out;
}

std::string XorBytes(std::string_view data, std::uint8_t key) {
    std::string out(data);
    XorBytesInPlace(out, key);
    return out;
}

void XorBytesInPlace(std::span<std::uint8_t> data, std::uint8_t key) {
    for (std::uint8_t& b : data) b ^= key;
}

void XorBytesInPlace(std::string& data, std::uint8_t key) {
    for (char& c : data) c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
}

}  // namespace engine
