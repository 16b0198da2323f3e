/*
 * Builds the requests for two server endpoints, the profile sync and the step status. A parameter
 * map is filled first, ParamMaker turns it, together with a body when there is one, into the query
 * text and the signature, and the endpoint's host goes in front. The bodies are signed too, so a
 * body must be complete before its address is built and must not change afterwards. The identity
 * comes from UserInfo and the balance from a hook or from storage.
 */
#include "sdk/core/SyncMakeUrl.h"

#include "engine/device/Screen.h"
#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Constants.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

std::string Int(std::int64_t value) {
    return engine::FormatInt(value);
}

// Leaves the key out when the value is empty, so an unknown detail is absent from the push instead
// of being sent as an empty text.
void SetIfPresent(ParamMap& body, const char* key, const std::string& value) {
    if (!value.empty()) body[key] = value;
}

}  // namespace

int SyncMakeUrl::Balance() {
    // The hook wins as soon as it is set, even when it returns 0; storage is read only while the
    // hook is empty.
    if (RedBagBalance) return RedBagBalance();
    return Storage::getInt("VT_RED_BALANCE", 0);
}

SyncMakeUrl::Ret SyncMakeUrl::get(std::string_view type, const ParamMap* body) {
    ParamMap param = makeParam(type);
    const ParamMakerRet made = ParamMaker::make(&param, body);
    Ret ret;
    ret.url = CommFun::GetHost("syn") + made.urlParam;
    ret.sb = made.sb;
    // Read back from the signed map, since asking nextSid() again would not give the id that went
    // into this request.
    ret.msgId = param["msg_id"];
    return ret;
}

ParamMap SyncMakeUrl::makeParam(std::string_view type) {
    ParamMap param;
    param["msg_id"] = Int(CommFun::nextSid());
    param["id"] = UserInfo::ins().userID();
    param["appid"] = Constants::AppID();
    param["cmd"] = type == "get" ? "pull" : "push";
    param["fields"] = std::string(kFields);
    param["fill_friends"] = std::string("1");
    param["fids"] = "";
    param["bind"] = std::string("1");
    param["sys_model"] = "Android";
    param["sys_version"] = CommFun::GetVersionByModInfo("");
    param["version"] = VantrelSDK::GameVersion;
    param["width"] = Int(engine::Screen::width());
    param["height"] = Int(engine::Screen::height());
    param["ranks"] = "";
    return param;
}

ParamMap SyncMakeUrl::makeBody(int type) {
    ParamMap body;
    if (type == kProfile) {
        UserInfo& user = UserInfo::ins();
        SetIfPresent(body, "Head", user.userIcon);
        SetIfPresent(body, "Name", user.userName);
        SetIfPresent(body, "VivoId", user.vivoID);
        SetIfPresent(body, "unionID", user.unionID);
        SetIfPresent(body, "ht_uid", user.Ht_UID());
    } else if (type == kLevel) {
        // MAX_LEVEL is the highest level won, so the server gets the next one to play.
        const int maxLevel = Storage::getInt("MAX_LEVEL", 0);
        // A missing or 0 MAX_LEVEL gives "1" and 7 gives "8". The sum is made in 64 bits because
        // adding 1 to the largest int would overflow.
        body["Lv"] = maxLevel == 0 ? "1" : Int(static_cast<std::int64_t>(maxLevel) + 1);
    }
    body["balance"] = Int(Balance());
    return body;
}

SyncMakeUrl::Ret SyncMakeUrl::getStepState() {
    ParamMap param = makeStepStatusParam();
    const ParamMakerRet made = ParamMaker::make(param);
    Ret ret;
    ret.url = CommFun::GetHost("step_status") + made.urlParam;
    ret.sb = made.sb;
    ret.msgId = param["msg_id"];
    return ret;
}

ParamMap SyncMakeUrl::makeStepStatusParam() {
    ParamMap param;
    param["msg_id"] = Int(CommFun::nextSid());
    param["id"] = UserInfo::ins().userID();
    param["appid"] = Constants::AppID();
    param["VivoId"] = UserInfo::ins().vivoID;
    return param;
}

SyncMakeUrl::Ret SyncMakeUrl::postStepState(const ParamMap& body) {
    ParamMap param;
    // The user id and msg_id travel in the body, where makeStepStatusBody() puts them, so the
    // query map stays empty.
    const ParamMakerRet made = ParamMaker::make(param, body);
    Ret ret;
    ret.url = CommFun::GetHost("step_status") + made.urlParam;
    ret.sb = made.sb;
    return ret;
}

ParamMap SyncMakeUrl::makeStepStatusBody(int step) {
    ParamMap body;
    body["id"] = UserInfo::ins().userID();
    body["VivoId"] = UserInfo::ins().vivoID;
    body["appid"] = Constants::AppID();
    body["msg_id"] = Int(CommFun::nextSid());
    body["step"] = Int(step);
    return body;
}

}  // namespace vantrel
