// UserInfo: the identity record replaced by a login or a profile pull, and the new user's pull.
#include <cstdint>
#include <exception>
#include <limits>
#include <utility>

#include "engine/text/Numbers.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/CommHttpCom.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/UserInfo.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using StorageMgr::Storage;
using Json = UserInfo::Json;

// Used when starting the pull throws; a bad "Lv" inside an answer is reported with
// CommHttpCom::kErrorCode instead.
constexpr int kSyncStartError = 10007;

// Invalid UTF-8, for example in a user's name, is replaced rather than making dump() throw.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A member as plain text: "" when absent or null, texts without quotes.
std::string TextOf(const Json& data, std::string_view name) {
    auto it = data.find(name);
    if (it == data.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return engine::FormatInt(it->get<std::int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    return Dump(*it);
}

// A whole number, as a JSON integer or decimal text; nullopt when it is neither.
std::optional<std::int64_t> WholeNumber(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    std::int64_t n = 0;
    if (value.is_string() && engine::TryParseInt64(value.get_ref<const std::string&>(), n))
        return n;
    return std::nullopt;
}

// The event is dropped silently while the SDK has no Report object, so the login steps do not
// depend on reporting.
void Submit(std::string_view eventKey, StringMap dict = {}) {
    if (Report* report = VantrelSDK::Report()) report->SubmitEvent(eventKey, std::move(dict));
}

void OnNickName(const std::optional<std::string>& nick) {
    Submit("syn_nickname_rsp");
    UserInfo& user = UserInfo::ins();
    user.userName = nick && !nick->empty() ? *nick : "我";
    // The record holds the name alone. _setDefaultValue() skips absent members, so the ids and the
    // icon already in memory stay as they are.
    const Json record = Json{{"userName", user.userName}};
    // The invitation code is assigned by the server once it knows the user.
    user.setUserInfo(Dump(record), false, [](std::optional<Json>) { SyncData::requestIC(); });
    Submit("pb_dl_qd_syn_end");
}

void AskForName() {
    CommFun::Log("给他搞个名字!");
    CommFun::GetRandomNickName(OnNickName);
}

// The known user's answer. False when the answer cannot be taken (a bad "Lv"); only the
// invitation code has been stored then.
bool TakeKnownUser(const Json& rsp) {
    const std::string ic = TextOf(rsp, "ic");
    // A code already stored on the device is kept; the server's code fills the gap only when there
    // is none.
    if (Storage::getString(SyncData::IC, "").empty() && !ic.empty()) {
        Storage::setString(SyncData::IC, ic);
    }
    const std::string vivoId = TextOf(rsp, "VivoId");
    const std::string head = TextOf(rsp, "Head");
    const std::string name = TextOf(rsp, "Name");
    const std::string wdb = TextOf(rsp, "wdb");
    const std::string pid = TextOf(rsp, "pid");

    // An absent, null or empty "Lv" means level 1, and 12 and "12" both give 12. "abc", 1.5 or a
    // number outside int is refused before the level or the identity is overwritten.
    int level = 1;
    if (auto it = rsp.find("Lv"); it != rsp.end() && !it->is_null() &&
                                  !(it->is_string() && it->get_ref<const std::string&>().empty())) {
        const std::optional<std::int64_t> lv = WholeNumber(*it);
        if (!lv || *lv < std::numeric_limits<int>::min() || *lv > std::numeric_limits<int>::max()) {
            CommFun::OnError(CommHttpCom::kErrorCode,
                             "syn: Lv is not a whole number: " + Dump(*it));
            // Makes OnPull() go on to the nickname path, as for a user the server does not know.
            return false;
        }
        level = static_cast<int>(*lv);
    }
    // Stored before the event so that a listener reading MAX_LEVEL gets the new level.
    Storage::setInt("MAX_LEVEL", level);
    EventMgr::ins().send(EVENT_KEY::UPDATE_STEP_PROGRESS);

    // Translates the server's names into those _setDefaultValue() reads, such as VivoId into
    // openID. Members missing from the answer arrive as "", which clears name and icon but leaves
    // the open id, balance and inviter id unchanged.
    const Json record = Json{
        {"openID", vivoId}, {"userIcon", head}, {"userName", name}, {"wdb", wdb}, {"pid", pid}};
    UserInfo::ins().setUserInfo(Dump(record), false, nullptr);
    SyncData::RefreshStepData();

    // Milliseconds are cut to whole seconds: 1700000000123 is stored as 1700000000. An absent or
    // null time stores 0, while text that is no number, or a time whose seconds do not fit 32
    // bits, is logged and leaves the stored value as it was.
    if (auto it = rsp.find("regTime"); it == rsp.end() || it->is_null()) {
        Storage::setInt("REMOTE_REG_TIME_MS", 0);
    } else if (const std::optional<std::int64_t> ms = WholeNumber(*it);
               ms && *ms / 1000 >= std::numeric_limits<std::int32_t>::min() &&
               *ms / 1000 <= std::numeric_limits<std::int32_t>::max()) {
        // Seconds, despite the key's name.
        Storage::setInt("REMOTE_REG_TIME_MS", static_cast<std::int32_t>(*ms / 1000));
    } else {
        CommFun::LogErr("syn: regTime is not a time in milliseconds: " + Dump(*it));
    }
    Submit("pb_dl_qd_syn_end");
    return true;
}

void OnPull(std::optional<Json> rsp) {
    StringMap pairs;
    pairs.Set("rsp", rsp ? Dump(*rsp) : std::string());
    Submit("pb_dl_qd_syn_rsp", std::move(pairs));
    // The presence of "Name" marks a known user, even if its value is null or empty. No answer, an
    // answer without "Name" and a refused "Lv" all lead to AskForName().
    if (rsp && rsp->contains("Name") && TakeKnownUser(*rsp)) return;
    AskForName();
}

}  // namespace

void UserInfo::setUserInfo(std::string_view data, bool isAppleLogin,
                           std::function<void(std::optional<Json>)> callback) {
    IsAppleLogin = isAppleLogin;
    // The order matters: _parse() reads the record back from storage, so it must be written first,
    // and the push comes last so that it can carry the restored fields.
    Storage::setString(USER_INFO, data);
    _parse();
    SyncData::post(std::move(callback), 0);
}

void UserInfo::SyncUserInfo() {
    // Keeps a failure to start the pull away from the caller. An exception from OnPull() is caught
    // here only if it is called before SyncData::get() returns.
    try {
        Submit("pb_dl_qd_syn_start");
        SyncData::get(OnPull);
    } catch (const std::exception& e) {
        CommFun::OnError(kSyncStartError, e.what());
    } catch (...) {
        CommFun::OnError(kSyncStartError, "unknown failure");
    }
}

void UserInfo::setTestUserInfo() {
    // Set in memory only: USER_INFO is not written here, so the next restore from storage does not
    // bring this identity back.
    userName = "测试玩家";
    vivoID = "test-open-id-0001";
    unionID = "test-union-id-0001";
    userIcon = "https://img.example.test/test-avatar.png";
    SyncData::post(nullptr, 0);
}

}  // namespace vantrel
