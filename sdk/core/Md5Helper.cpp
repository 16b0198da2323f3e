/*
 * Forwards to engine::Md5Hex, the single place where ParamMaker's signatures get digests.
 */
#include "sdk/core/Md5Helper.h"

#include "engine/crypto/Crypto.h"

namespace vantrel {

std::string Md5Helper::calc(std::string_view str) {
    return engine::Md5Hex(str);
}

}  // namespace vantrel
