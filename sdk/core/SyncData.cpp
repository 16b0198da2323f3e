/*
 * Builds each request with SyncMakeUrl, sends it through CommHttpCom and returns before the answer
 * is in; results arrive only through callbacks. The "syn" calls and the step post share one filter
 * that turns errors and non-zero results into nullopt. The step get checks its answer itself,
 * because it must also report an answer that StepStateData refuses.
 */
#include "sdk/core/SyncData.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "engine/text/Numbers.h"
#include "engine/text/Url.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/LOCALKEY.h"
#include "sdk/core/Report.h"
#include "sdk/core/StepStateData.h"
#include "sdk/core/SyncMakeUrl.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

std::string Text(const SyncData::Json& json) {
    return json.dump(-1, ' ', false, SyncData::Json::error_handler_t::replace);
}

// Accepts the number 0 and the text "0" alike. A missing, out-of-range or unreadable result gives
// nullopt, which never equals 0, so the callers' `== 0` test treats it as a failure.
std::optional<int> ResultOf(const SyncData::Json& rsp) {
    auto it = rsp.find("result");
    if (it == rsp.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
        return std::nullopt;
    }
    int n = 0;
    if (it->is_string() && engine::TryParseInt(it->get_ref<const std::string&>(), n)) return n;
    return std::nullopt;
}

// The transport's completion, handed to the caller through the answer filter.
CommHttpCom::Callback Filtered(SyncData::Callback callback) {
    return [callback = std::move(callback)](std::optional<std::string> err,
                                            std::optional<CommHttpCom::Json> rsp) {
        // With an empty callback the filter is skipped too, so such a request leaves no log lines
        // from onResp.
        if (callback) callback(SyncData::onResp(err, rsp));
    };
}

// As the transport reports an answer it could not read; the callback still runs only once.
void ReportUnreadable(const std::string& url, const std::string& answer, const std::string& why) {
    const std::string shown = CommHttpCom::ReplyExcerpt(answer);
    CommFun::OnError(CommHttpCom::kErrorCode, shown + " | " + why);
    // The error above is raised even without a Report object. The query is removed before the
    // address is shortened, so request parameters stay out of its "url" field.
    if (Report* report = VantrelSDK::Report()) {
        report->SubmitEvent(
            CommHttpCom::kHttpErrReport, "ErrMsg", shown + "|" + why, "url",
            engine::UrlWithoutQuery(url).substr(0, CommHttpCom::kReportUrlMaxLength));
    }
}

}  // namespace

std::optional<SyncData::Json> SyncData::onResp(const std::optional<std::string>& err,
                                               const std::optional<Json>& resp) {
    // An error wins over an answer: if both are present, the answer is discarded.
    if (err) {
        CommFun::Log("通信错误：" + *err);
        return std::nullopt;
    }
    if (!resp) return std::nullopt;
    CommFun::Log("同步回应：" + CommHttpCom::ReplyExcerpt(Text(*resp)));
    if (ResultOf(*resp) == 0) return resp;
    CommFun::Log("同步失败。");
    return std::nullopt;
}

void SyncData::get(Callback callback) {
    const SyncMakeUrl::Ret ret = SyncMakeUrl::get("get");
    CommHttpCom::ins()->get(ret.url, Filtered(std::move(callback)));
}

void SyncData::post(Callback callback, int type) {
    const ParamMap body = SyncMakeUrl::makeBody(type);
    // The URL builder gets the very body that is posted below, so any change to the body has to
    // happen before this call.
    const SyncMakeUrl::Ret ret = SyncMakeUrl::get("post", &body);
    CommHttpCom::ins()->post(ret.url, body, Filtered(std::move(callback)));
}

void SyncData::requestIC() {
    get([](std::optional<Json> rsp) {
        // A failed pull, a missing "ic" or an empty one leaves the stored code as it was.
        if (!rsp) return;
        auto it = rsp->find("ic");
        if (it == rsp->end() || !it->is_string()) return;
        const std::string& ic = it->get_ref<const std::string&>();
        if (ic.empty()) return;
        CommFun::Log("设置Ic:" + ic);
        Storage::setString(LOCALKEY::IC, ic);
    });
}

void SyncData::postStepStatus(Callback callback, int step) {
    const ParamMap body = SyncMakeUrl::makeStepStatusBody(step);
    const SyncMakeUrl::Ret ret = SyncMakeUrl::postStepState(body);
    CommHttpCom::ins()->post(ret.url, body, Filtered(std::move(callback)));
}

void SyncData::getStepStatus(std::shared_ptr<StepStateData> stepData, StepCallback cb) {
    const SyncMakeUrl::Ret ret = SyncMakeUrl::getStepState();
    // The handler outlives this function, so it holds its own copy of the URL and a shared
    // reference that keeps stepData alive until the answer arrives.
    CommHttpCom::ins()->get(
        ret.url, [url = ret.url, stepData = std::move(stepData), cb = std::move(cb)](
                     std::optional<std::string> err, std::optional<CommHttpCom::Json> rsp) {
            bool taken = false;
            if (!err && rsp && ResultOf(*rsp) == 0 && stepData) {
                std::string why;
                // A refused answer may already have changed stepData in part, although `cb` then
                // gets null.
                taken = stepData->updateRemoteData(*rsp, &why);
                if (!taken) ReportUnreadable(url, Text(*rsp), why);
            } else if (err) {
                CommFun::Log("step_status: " + *err);
            }
            if (cb) cb(taken ? stepData : nullptr);
        });
}

void SyncData::RefreshStepData() {
    // The hook replaces the direct request, so only one of the two runs.
    if (InitStepData) {
        InitStepData();
        return;
    }
    // The new object lives only as long as the request, but its update still writes the step list
    // and highest index to storage.
    getStepStatus(std::make_shared<StepStateData>(), nullptr);
}

}  // namespace vantrel
