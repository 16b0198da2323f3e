#include "sdk/core/IdentityRecord.h"

#include <nlohmann/json.hpp>

#include "engine/text/Utf.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

std::string IdentityRecord(std::string_view cardNo) {
    // The age rule reads the four characters after the six of the region code.
    const nlohmann::ordered_json record{
        {"idcard", std::string(6, '*') + engine::Utf16Substr(cardNo, 6, 4)}};
    return CommFun::Base64Encode(record.dump());
}

}  // namespace vantrel
