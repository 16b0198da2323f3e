/*
 * Holds what a rewarded video does when it is made and when it loads. The pool is kept by weak
 * reference because its lists own their ads, so a strong one would form a cycle.
 */
#include "sdk/panels/RewardVideoAdapter.h"

#include <optional>
#include <utility>

#include "framework/RingStorage.h"
#include "framework/Storage.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Report.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

RewardVideoAdapter::RewardVideoAdapter(const std::string& resId, std::weak_ptr<IADListener> pool)
    : ADBase(resId), pool_(std::move(pool)) {}

void RewardVideoAdapter::_reportLoad() {
    if (auto* r = VantrelSDK::Report()) {
        r->SubmitAD(AD_TYPE::VIDEO, "rv_ad_load", 0, std::nullopt);
        r->SubmitEvent(REPORT_PB_EVENT::AD_VIDEO_LOAD);
    }
}

void RewardVideoAdapter::_countLoadRequest() {
    // The day's count and the all-time count live in separate stores, so one request has to raise
    // both.
    StorageMgr::RingStorage::day().addInt(LOCALKEY::VT_DAILY_REQ_AD_CT, 1);
    StorageMgr::Storage::setInt(LOCALKEY::REQ_AD_CT,
                                StorageMgr::Storage::getInt(LOCALKEY::REQ_AD_CT, 0) + 1);
}

}  // namespace vantrel
