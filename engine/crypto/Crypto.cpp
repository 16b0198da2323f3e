#include "engine/crypto/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct MacFree {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacCtxFree {
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

// Incremental digest; `ok_` turns false at the first OpenSSL failure and stays so.
class Digest {
  public:
    explicit Digest(const EVP_MD* md) : ctx_(EVP_MD_CTX_new()) {
        ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), md, nullptr) == 1;
    }
    void Update(const void* data, std::size_t size) {
        if (ok_ && size > 0) ok_ = EVP_DigestUpdate(ctx_.get(), data, size) == 1;
    }
    std::optional<std::string> FinalHex() {
        if (!ok_) return std::nullopt;
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), out, &length) != 1) return std::nullopt;
        return HexLower(std::string_view(reinterpret_cast<const char*>(out), length));
    }

  private:
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx_;
    bool ok_ = false;
};

// A digest of bytes in memory only fails when OpenSSL itself is broken (no memory, no
// provider); an empty text is the fallback then, which never equals a real digest.
std::string DigestHex(const EVP_MD* md, const void* data, std::size_t size) {
    Digest digest(md);
    digest.Update(data, size);
    return digest.FinalHex().value_or(std::string());
}

std::optional<std::string> DigestHexOfStream(const EVP_MD* md, std::istream& in) {
    if (!in.good()) return std::nullopt;
    Digest digest(md);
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

std::optional<std::string> DigestHexOfFile(const EVP_MD* md, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return std::nullopt;
    return DigestHexOfStream(md, file);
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

const EVP_MAC* HmacAlgorithm() {
    static const std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    return mac.get();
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
    return DigestHex(EVP_md5(), bytes.data(), bytes.size());
}

std::string Md5Hex(std::span<const std::uint8_t> bytes) {
    return DigestHex(EVP_md5(), bytes.data(), bytes.size());
}

std::optional<std::string> Md5HexOfStream(std::istream& in) {
    return DigestHexOfStream(EVP_md5(), in);
}

std::optional<std::string> Md5HexOfFile(const std::string& path) {
    return DigestHexOfFile(EVP_md5(), path);
}

std::string Sha1Hex(std::string_view bytes) {
    return DigestHex(EVP_sha1(), bytes.data(), bytes.size());
}

std::optional<std::string> Sha1HexOfStream(std::istream& in) {
    return DigestHexOfStream(EVP_sha1(), in);
}

std::optional<std::string> Sha1HexOfFile(const std::string& path) {
    return DigestHexOfFile(EVP_sha1(), path);
}

std::string HmacSha1Raw(std::string_view key, std::string_view data) {
    const EVP_MAC* mac = HmacAlgorithm();
    if (!mac) return {};
    std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(EVP_MAC_CTX_new(const_cast<EVP_MAC*>(mac)));
    if (!ctx) return {};
    char digestName[] = "SHA1";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char kNoKey = 0;
    const auto* keyBytes =
        key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_MAC_init(ctx.get(), keyBytes, key.size(), params) != 1) return {};
    if (!data.empty() &&
        EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1) {
        return {};
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    if (EVP_MAC_final(ctx.get(), out, &length, sizeof out) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), length);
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
