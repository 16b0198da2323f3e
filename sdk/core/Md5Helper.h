#pragma once
// The MD5 digest of the SDK's signatures and ids.
#include <string>
#include <string_view>

namespace vantrel {

class Md5Helper {
  public:
    Md5Helper() = delete;
    // MD5 of the text's UTF-8 bytes as 32 lowercase hexadecimal digits.
    static std::string calc(std::string_view str);
};

}  // namespace vantrel
