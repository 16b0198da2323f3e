// CommFun: the API server's request addresses and the user's risk request.
#include <limits>

#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/Constants.h"

namespace vantrel {

namespace {

// An integer member, also written as decimal text; nullopt otherwise.
std::optional<int> IntMember(const CommHttpCom::Json& object, std::string_view name) {
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            return static_cast<int>(n);
        }
        return std::nullopt;
    }
    int n = 0;
    if (it->is_string() && engine::TryParseInt(it->get_ref<const std::string&>(), n)) return n;
    return std::nullopt;
}

}  // namespace

std::string CommFun::GetHost(std::string_view subUrl) {
    return Constants::MainHost() + "/" + std::string(subUrl) + "?";
}

void CommFun::requestRisk(std::string_view vivoID, std::string_view userID,
                          std::function<void(bool)> onCompleted) {
    // Unsigned and without the common set; the values are encoded so that an id cannot add
    // query pairs of its own.
    const std::string url = GetHost("get_risk") + "VivoId=" + engine::UrlEncode(vivoID) +
                            "&id=" + engine::UrlEncode(userID) +
                            "&msg_id=" + engine::FormatInt(nextSid());
    CommHttpCom::ins()->get(
        url, [onCompleted = std::move(onCompleted)](std::optional<std::string> err,
                                                    std::optional<CommHttpCom::Json> rsp) {
            bool highRisk = false;
            if (!err && rsp) {
                highRisk = IntMember(*rsp, "result") == 0 && IntMember(*rsp, "riskLevel") == 2;
            } else {
                CommFun::Log("get_risk: " + err.value_or("no reply"));
            }
            if (onCompleted) onCompleted(highRisk);
        });
}

}  // namespace vantrel
