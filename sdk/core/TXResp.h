#pragma once
// The result of a prize withdrawal as the SDK root hands it to its caller.
#include <optional>
#include <string>

namespace vantrel {

struct TXResp {
    // The failure text; none on success.
    std::optional<std::string> err;
    std::string token;
};

}  // namespace vantrel
