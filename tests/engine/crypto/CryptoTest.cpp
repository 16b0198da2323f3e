/*
 * Checks the digest, HMAC, hex, Base64 and XOR helpers against known answers and against one
 * another. Published vectors fix the results for strings, and the stream and file forms must then
 * agree with the string form. Where input can't be read or decoded, the expected result is an
 * empty optional, kept distinct from the valid result for empty input. The small builders at the
 * top supply long, binary or hex-coded inputs, and the file cases work in a folder of their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "tests/support/TestFolder.h"

using namespace engine;

namespace {

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// Turns two digits at a time into one byte, so "4c1a" gives the bytes 0x4c and 0x1a. An odd last
// digit is dropped, and std::stoi throws if a pair doesn't start with a hex digit.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

std::string AllBytes() {
    std::string all;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop
    // wouldn't end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    return all;
}

TEST(Hex, IsLowercaseTwoDigitsPerByte) {
    // The explicit length is needed because the text starts with a NUL, at which a plain C string
    // would end. The bytes above 0x7f would show sign extension if they were widened as signed
    // chars.
    EXPECT_EQ(HexLower(std::string("\x00\x01\xab\xff", 4)), "0001abff");
    EXPECT_EQ(HexLower(""), "");
}

// RFC 1321, appendix A.5.
TEST(Md5, MatchesTheReferenceSuite) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.digest) << c.input;
        // The same input is read through a stream, which must give the same digest, including for
        // an empty stream.
        std::istringstream stream(c.input);
        EXPECT_EQ(Md5HexOfStream(stream), c.digest) << c.input;
    }
    // Covers the overload that takes a byte vector.
    const std::vector<std::uint8_t> abc = {'a', 'b', 'c'};
    EXPECT_EQ(Md5Hex(abc), "900150983cd24fb0d6963f7d28e17f72");
}

// FIPS 180 / RFC 3174 test vectors.
TEST(Sha1, MatchesTheReferenceVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {Repeat('a', 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // The million-letter case runs through many blocks, in both the string and the stream form.
    for (const Case& c : cases) {
        EXPECT_EQ(Sha1Hex(c.input), c.digest);
        std::istringstream stream(c.input);
        EXPECT_EQ(Sha1HexOfStream(stream), c.digest);
    }
}

// RFC 2202, section 3.
TEST(HmacSha1, MatchesRfc2202) {
    // Bytes 1 to 25, the key of the fourth case.
    std::string key4;
    for (int b = 1; b <= 25; ++b) key4 += static_cast<char>(b);
    struct Case {
        std::string key;
        std::string data;
        const char* mac;
    };
    // The two 80-byte keys exceed SHA-1's 64-byte block, so they take the path on which the key is
    // hashed first.
    const Case cases[] = {
        {Repeat('\x0b', 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Repeat('\xaa', 20), Repeat('\xdd', 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, Repeat('\xcd', 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {Repeat('\x0c', 20), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {Repeat('\xaa', 80), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Repeat('\xaa', 80),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        const std::string raw = HmacSha1Raw(c.key, c.data);
        EXPECT_EQ(raw.size(), 20u);
        EXPECT_EQ(HexLower(raw), c.mac) << c.data;
        // The Base64 form must encode the 20 raw bytes and not their 40 hex digits, so the
        // expected digest is turned back into bytes first.
        EXPECT_EQ(HmacSha1Base64(c.key, c.data), Base64Encode(FromHex(c.mac))) << c.data;
    }
    EXPECT_EQ(HmacSha1Base64("Jefe", "what do ya want for nothing?"),
              "7/zfauXrL6LSdBbV8YTfnCWafHk=");
    // An empty key with empty data is valid input and has a digest of its own.
    EXPECT_EQ(HexLower(HmacSha1Raw("", "")), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

// RFC 4648, section 10.
TEST(Base64, MatchesRfc4648) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    // The lengths 0 to 6 cover each remainder by three: one byte left over ends in two padding
    // signs, two bytes in one, and none without padding.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
    }
}

TEST(Base64, RoundTripsBinaryAndIgnoresWhiteSpace) {
    const std::string all = AllBytes();
    const std::string text = Base64Encode(all);
    // 256 bytes make 86 groups of three, the last one partly filled, and 86 times 4 is 344.
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
    const std::vector<std::uint8_t> bytes(all.begin(), all.end());
    EXPECT_EQ(Base64Encode(bytes), text);

    std::string wrapped;
    // Breaks the text into lines of 76, giving four full lines and one of 40, each ended by a
    // carriage return and a line feed.
    for (std::size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\r\n";
    EXPECT_EQ(Base64Decode(wrapped), all);
    // White space may also split a group, not just stand between groups.
    EXPECT_EQ(Base64Decode(" Zm 9v\tYm\nFy "), "foobar");
    EXPECT_EQ(Base64Decode("Zm8=\n"), "fo");
    // Nothing but white space counts as empty text, so the result is an empty string and not a
    // failure.
    EXPECT_EQ(Base64Decode(" \n "), "");

    // Large enough to be encoded in several pieces.
    std::string big(7 * 1024 * 1024 + 1, '\0');
    // The product alone repeats every 256 bytes; the shifted term changes the pattern every 512,
    // so pieces joined in the wrong order are likely to show up.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + (i >> 9));
    const std::string bigText = Base64Encode(big);
    // Rounds up to whole groups. The size leaves two bytes over after division by three, so the
    // padding must appear once, at the very end.
    EXPECT_EQ(bigText.size(), (big.size() + 2) / 3 * 4);
    EXPECT_EQ(Base64Decode(bigText), big);
}

TEST(Base64, RejectsInvalidText) {
    const char* bad[] = {
        "Zm9",       // not a whole group
        "Zm9vY",     //
        "Zm9v=",     //
        "Zm=v",      // padding inside a group
        "Z===",      // too much padding
        "====",      //
        "Zg==Zg==",  // padding before the end
        "Zm9v!AAA",  // outside the alphabet
        "Zm8-",      // URL-safe alphabet is not accepted
        "Zm8_",      //
        "Zm9vYg=a",  //
        "\xff\xff\xff\xff",
    };
    // Failure is an empty optional, which differs from the empty string that valid empty text
    // decodes to.
    for (const char* text : bad) EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
}

TEST(Xor, ScramblesEachByteReversibly) {
    // 0x20 is the bit that separates the cases in ASCII: 'a' is 0x61 and becomes 0x41, 'A'.
    EXPECT_EQ(XorBytes("abc", 0x20), "ABC");
    EXPECT_EQ(XorBytes("abc", 0), "abc");
    const std::string all = AllBytes();
    const std::string scrambled = XorBytes(all, 0xA5);
    ASSERT_EQ(scrambled.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The casts keep both sides within 0 to 255. With a signed char, bytes from 0x80 up would
        // turn negative when widened and the comparison would fail.
        EXPECT_EQ(static_cast<unsigned char>(scrambled[i]),
                  static_cast<unsigned char>(all[i]) ^ 0xA5);
    }
    EXPECT_EQ(XorBytes(scrambled, 0xA5), all);

    std::string inPlace = "key";
    XorBytesInPlace(inPlace, 0x7F);
    EXPECT_EQ(inPlace, XorBytes("key", 0x7F));
    std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xF0, 0xFF};
    XorBytesInPlace(bytes, 0xFF);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xF0, 0x0F, 0x00}));
}

// Each test gets its own folder: CTest runs the cases of this file in parallel.
class FileHashTest : public testing::Test {
  protected:
    // Must stay declared before path_, which is built from it, because members are initialised in
    // order of declaration.
    engine_test::TestFolder folder_;
    std::string path_ = folder_ / "hash_test.bin";
};

TEST_F(FileHashTest, HashOfFileEqualsHashOfItsBytes) {
    // Several read chunks, with NUL and high bytes, ending mid-chunk.
    std::string bytes;
    // The quotient shifts the pattern by one for each run of 256 bytes, so a chunk read twice or
    // out of place is likely to change the digest.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    {
        // The inner scope closes the file, so its bytes are written out before hashing. Binary
        // mode keeps newline bytes from being translated.
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(Md5HexOfFile(path_), Md5Hex(bytes));
    EXPECT_EQ(Sha1HexOfFile(path_), Sha1Hex(bytes));

    { std::ofstream out(path_, std::ios::binary | std::ios::trunc); }
    // The file now exists with no bytes, which gives the digest of empty input and not a failure.
    EXPECT_EQ(Md5HexOfFile(path_), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FileHashTest, UnreadableSourcesGiveNothing) {
    EXPECT_EQ(Md5HexOfFile(path_ + ".missing"), std::nullopt);
    EXPECT_EQ(Sha1HexOfFile(path_ + ".missing"), std::nullopt);
    // On some systems a folder can be opened and only reading it fails, so a check on opening
    // alone wouldn't be enough.
    EXPECT_EQ(Md5HexOfFile(testing::TempDir()), std::nullopt);  // a folder

    std::istringstream failed("abc");
    // The stream is marked as failed before anything is read. It must not pass for an empty
    // stream, which would have a valid digest.
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(Md5HexOfStream(failed), std::nullopt);
}

// A source that breaks after handing out some data.
class BrokenBuffer : public std::streambuf {
  protected:
    // The first call hands out three bytes. The next one throws, which std::istream by default
    // catches and records as its bad bit, so the reader sees an error state and no exception.
    int_type underflow() override {
        if (served_) throw std::runtime_error("device gone");
        served_ = true;
        setg(data_, data_, data_ + 3);
        return traits_type::to_int_type(data_[0]);
    }

  private:
    char data_[3] = {'a', 'b', 'c'};
    bool served_ = false;
};

TEST(StreamHash, FailureMidStreamGivesNothing) {
    BrokenBuffer buffer;
    std::istream in(&buffer);
    // Returning the digest of the three bytes already served would pass off a partial read as the
    // whole.
    EXPECT_EQ(Md5HexOfStream(in), std::nullopt);
}

}  // namespace
