#include "sdk/core/SafeCtrl.h"

#include <any>
#include <utility>

#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Constants.h"
#include "sdk/core/EVENT_KEY.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"

namespace vantrel {

namespace {

using Json = SafeCtrl::Json;

// Never destroyed at exit: the bus may outlive other statics.
std::unique_ptr<SafeCtrl>& Instance() {
    static auto* instance = new std::unique_ptr<SafeCtrl>();
    return *instance;
}

// The JSON text of a value; broken UTF-8 is replaced rather than thrown over.
std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A member as text: a text as it is, a number or boolean in JSON form; none when missing or
// null. Objects and arrays are no text.
std::optional<std::string> MemberText(const Json& object, std::string_view name) {
    auto it = object.find(std::string(name));
    if (it == object.end() || it->is_null() || it->is_structured()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return Dump(*it);
}

// The value as a log shows it: texts without their quotes.
std::string ValueText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : Dump(value);
}

}  // namespace

SafeCtrl::SafeCtrl() {
    if (!_isInit) {
        _isInit = true;
        _registerEvent();
    }
}

SafeCtrl::~SafeCtrl() {
    if (!subscribed_) return;
    EventMgr::ins().unRegister(EVENT_KEY::SAFE_CTRL,
                               EventHandler::Bind(this, &SafeCtrl::onSafeCtrl), this);
    _isInit = false;
}

SafeCtrl& SafeCtrl::Create() {
    if (!Instance()) Instance() = std::make_unique<SafeCtrl>();
    return *Instance();
}

void SafeCtrl::_resetForTests() {
    Instance().reset();
    _isInit = false;
}

void SafeCtrl::_registerEvent() {
    EventMgr::ins().register_(EVENT_KEY::SAFE_CTRL, EventHandler::Bind(this, &SafeCtrl::onSafeCtrl),
                              this);
    subscribed_ = true;
}

void SafeCtrl::onSafeCtrl(const EventParam* p) {
    if (!p || !p->p1.has_value()) return;
    // This runs inside the transport's reply handling: nothing here may throw.
    const Json* command = std::any_cast<Json>(&p->p1);
    if (!command || !command->is_object()) {
        CommFun::LogErr("SafeCtrl: the remote command is not a JSON object; ignored");
        return;
    }
    const std::optional<std::string> c = MemberText(*command, "c");
    if (!c || c->empty()) return;
    CommFun::Log("执行命令:" + *c + " | " + Dump(*command));

    if (*c == kClose) {
        CommFun::ForceClose();
    } else if (*c == kForceUpdate) {
        UIMgr::ShowForceUpdateView();
    } else if (*c == kRefetch) {
        _refetch(*command);
    } else if (*c == kSetKeys) {
        _setKeys(*command);
    }
}

void SafeCtrl::_refetch(const Json& command) {
    const ConfigData* config = VantrelSDK::Config();
    if (!config) return;
    const std::optional<std::string> cv = MemberText(command, "cv");
    const std::string version = config->Version();
    // Before a server answer of this run there is nothing to compare the server's version with.
    if (cv == version || !config->IsLoadedNetConf()) return;
    CommFun::Log(":::::" + version);
    RuntimeData::IsSafeCtrlUpdate = true;
    VantrelSDK::ReqConfig(nullptr);
}

void SafeCtrl::_setKeys(const Json& command) {
    auto kv = command.find("kv");
    if (kv == command.end() || !kv->is_object()) return;
    ConfigData* config = VantrelSDK::Config();
    if (!config) {
        CommFun::LogErr("SafeCtrl: no configuration to override; command ignored");
        return;
    }
    for (const auto& [name, value] : kv->items()) {
        CommFun::Log("动态更新配置:" + name + "|" + ValueText(value));
        config->ManuallySetConf(name, value);
    }
    // A server named on the command line stays the address for the whole run.
    if (!VantrelSDK::ServerOverride()) {
        if (std::optional<std::string> addr = config->ServerAddr(); addr && !addr->empty()) {
            Constants::set_MainHost(*addr);
        }
    }
    EventParam param;
    param.p1 = 1;
    EventMgr::ins().send(EVENT_KEY::INIT_OVER, param);
}

}  // namespace vantrel
