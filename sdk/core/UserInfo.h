#pragma once
// The SDK's identity record for the whole run: the user id derived from the device, the name
// and avatar, the messaging platform's open id and union id, the inviter's id and the
// server-held piggy-bank balance. Restored from the stored profile record "VT_USER_INFO" on
// first use, when it also asks the server for the user's risk level ("get_risk").
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantrel {

class UserInfo : public std::enable_shared_from_this<UserInfo> {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr std::string_view USER_INFO = "VT_USER_INFO";
    static constexpr std::string_view kPidKey = "pid";
    static constexpr std::string_view kWdbKey = "wdb";
    static constexpr std::string_view kIdfaKey = "IDFA";

    // The one record, created and restored (_parse) on first use.
    static UserInfo& ins();
    // Drops the record; the next ins() makes and restores a new one (tests).
    static void _reset();

    // Lowercase hexadecimal MD5 of the device's unique identifier, computed once.
    const std::string& userID();
    // The same value, cached on its own.
    const std::string& Ht_UID();

    // Inviter id; setting also stores "pid".
    const std::string& pid() const { return _pid; }
    void set_pid(std::string_view value);
    // Piggy-bank balance in yuan; setting also stores "wdb".
    float wdb() const { return _wdb; }
    void set_wdb(float value);
    // The stored advertising id; nullopt when absent.
    std::optional<std::string> IDFA() const;
    // The native permission check without a permission name.
    bool IsGetPermission() const;

    // Profile sync. setUserInfo: IsAppleLogin, the record stored as USER_INFO, _parse, then a
    // profile push (type 0) whose filtered answer goes to `callback`. SyncUserInfo: the new
    // user's profile pull. setTestUserInfo: a fixed test identity, pushed (developer aid).
    void setUserInfo(std::string_view data, bool isAppleLogin = false,
                     std::function<void(std::optional<Json>)> callback = nullptr);
    static void SyncUserInfo();
    void setTestUserInfo();

    // Restores the identity from the stored record: the record's members, the open id handed
    // to the native side, the risk request (open id known and not yet rated high risk), the
    // stored "wdb" (when not 0) and "pid", then UPDATE_USERINFO on the SDK bus. Without a
    // (readable) record only the log line "没读到用户信息!" is written.
    void _parse();
    // Copies "pid" and "wdb" (when non-empty, storing them), "userName", "openID" and "unionID"
    // (when non-empty) and "userIcon" into the fields. A missing object does nothing.
    void _setDefaultValue(const Json* data);
    // The same for the other platform's names "nickname", "openid", "unionid", "headimgurl";
    // its "wdb" is not stored.
    void _setIOSValue(const Json* data);

    std::string userName;
    std::string vivoID;  // empty: not logged in
    std::string unionID;
    std::string userIcon;
    bool IsAppleLogin = false;
    // The server rates the user as high risk (risk level 2).
    bool IsHightRisk = false;

  private:
    static inline std::shared_ptr<UserInfo> _ins;

    std::string _userId;
    std::string _htUid;
    std::string _pid;
    float _wdb = 0;
};

}  // namespace vantrel
