#pragma once
// What the cash requests' address builders share: today's ad-show count `ds` and the signed
// address of a path.
#include <string>
#include <string_view>
#include <utility>

#include "engine/text/Numbers.h"
#include "framework/RingStorage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ParamMaker.h"

namespace vantrel::RequestParams {

struct Signed {
    std::string url;  // base address, path, query and verify
    std::string sb;   // the second signature
};

// The number of ads shown today (day bag VT_DAILY_SHOW_AD_CT, 0 when absent), in decimal.
inline std::string AdsShownToday() {
    return engine::FormatInt(
        StorageMgr::RingStorage::day().getValue<int>("VT_DAILY_SHOW_AD_CT", 0));
}

// The fields merged with the common set and signed, appended to the path's host part.
inline Signed Sign(std::string_view path, ParamMap param) {
    const ParamMakerRet made = ParamMaker::make(param);
    return {CommFun::GetHost(path) + made.urlParam, made.sb};
}

}  // namespace vantrel::RequestParams
