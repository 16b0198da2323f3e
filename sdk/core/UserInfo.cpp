/*
 * Keeps the one identity record and fills it from storage. The first ins() creates the record and
 * runs _parse(), which copies the stored JSON into the fields, starts the native and risk calls,
 * applies the separately stored values and then announces the result on the event bus. The two ids
 * are derived from the device identifier when first asked for. set_pid() and set_wdb() write
 * through to storage under their own keys, so those values survive even when a later record lacks
 * them.
 */
#include "sdk/core/UserInfo.h"

#include "engine/device/Device.h"
#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/IOSBridge.h"
#include "sdk/core/JniBridge.h"
#include "sdk/core/Md5Helper.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;

// The plain text of a member: nullopt when absent, "" for a JSON null, texts without quotes.
std::optional<std::string> MemberText(const UserInfo::Json& data, std::string_view name) {
    auto it = data.find(name);
    if (it == data.end()) return std::nullopt;
    const UserInfo::Json& v = *it;
    if (v.is_null()) return std::string();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    if (v.is_number_integer()) return engine::FormatInt(v.get<std::int64_t>());
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_float()) return engine::FormatDouble(v.get<double>());
    // Arrays and objects become compact JSON; the replace handler substitutes invalid UTF-8, which
    // would otherwise make dump() throw.
    return v.dump(-1, ' ', false, UserInfo::Json::error_handler_t::replace);
}

}  // namespace

UserInfo& UserInfo::ins() {
    if (!_ins) {
        // Published before the restore, so bus listeners of UPDATE_USERINFO can read it.
        _ins = std::make_shared<UserInfo>();
        // weak_from_this() inside _parse() works only because a shared_ptr already owns the
        // record. An ins() call made during the restore returns this record instead of recursing.
        _ins->_parse();
    }
    return *_ins;
}

void UserInfo::_reset() {
    // References obtained from earlier ins() calls must not be used after this, as the record may
    // be destroyed here.
    _ins.reset();
}

const std::string& UserInfo::userID() {
    if (_userId.empty()) _userId = Md5Helper::calc(engine::Device::DeviceUniqueIdentifier());
    return _userId;
}

const std::string& UserInfo::Ht_UID() {
    if (_htUid.empty()) _htUid = Md5Helper::calc(engine::Device::DeviceUniqueIdentifier());
    return _htUid;
}

void UserInfo::set_pid(std::string_view value) {
    _pid = std::string(value);
    Storage::setString(kPidKey, value);
}

void UserInfo::set_wdb(float value) {
    _wdb = value;
    Storage::setFloat(kWdbKey, value);
}

std::optional<std::string> UserInfo::IDFA() const {
    std::string idfa = Storage::getString(kIdfaKey, "");
    if (idfa.empty()) return std::nullopt;
    return idfa;
}

bool UserInfo::IsGetPermission() const {
    return JniBridge::CheckPermission();
}

void UserInfo::_parse() {
    StorageMgr::JsonObject record = Storage::getObject(USER_INFO);
    if (!record) {
        CommFun::Log("没读到用户信息!");
        return;
    }
    // Comes before the native and risk calls because both need the vivoID that the record
    // supplies.
    _setDefaultValue(record.get());
    IOSBridge::Ins().UploadOpenid(vivoID);
    // _parse() runs again on every setUserInfo(), so the question is repeated until a high rating
    // has been received.
    if (!IsHightRisk && !vivoID.empty()) {
        // The record may be dropped (a reset) before the answer comes.
        std::weak_ptr<UserInfo> self = weak_from_this();
        CommFun::requestRisk(vivoID, userID(), [self](bool highRisk) {
            if (auto info = self.lock()) info->IsHightRisk = highRisk;
        });
    }
    // A non-empty "wdb" in the record was stored by set_wdb() just above and is read back here;
    // otherwise the balance stored earlier applies. An absent key also reads as 0, so 0 leaves
    // _wdb alone.
    const float storedWdb = Storage::getFloat(kWdbKey, 0.f);
    if (storedWdb != 0) _wdb = storedWdb;
    _pid = Storage::getString(kPidKey, "");
    EventMgr::ins().send(EVENT_KEY::UPDATE_USERINFO);
}

void UserInfo::_setDefaultValue(const Json* data) {
    if (!data || !data->is_object()) return;
    if (auto v = MemberText(*data, "pid"); v && !v->empty()) set_pid(*v);
    if (auto v = MemberText(*data, "wdb"); v && !v->empty()) set_wdb(CommFun::Str2Float(*v));
    // Name and icon are taken even when empty, so a null clears them, while an empty id keeps the
    // earlier one. An absent member changes nothing in either case.
    if (auto v = MemberText(*data, "userName")) userName = *v;
    if (auto v = MemberText(*data, "openID"); v && !v->empty()) vivoID = *v;
    if (auto v = MemberText(*data, "unionID"); v && !v->empty()) unionID = *v;
    if (auto v = MemberText(*data, "userIcon")) userIcon = *v;
}

void UserInfo::_setIOSValue(const Json* data) {
    if (!data || !data->is_object()) return;
    if (auto v = MemberText(*data, "pid"); v && !v->empty()) set_pid(*v);
    // Since only the field is set, a later _parse() replaces this value with the stored balance
    // when that is not 0.
    if (auto v = MemberText(*data, "wdb"); v && !v->empty()) _wdb = CommFun::Str2Float(*v);
    if (auto v = MemberText(*data, "nickname")) userName = *v;
    if (auto v = MemberText(*data, "openid"); v && !v->empty()) vivoID = *v;
    if (auto v = MemberText(*data, "unionid"); v && !v->empty()) unionID = *v;
    if (auto v = MemberText(*data, "headimgurl")) userIcon = *v;
}

}  // namespace vantrel
