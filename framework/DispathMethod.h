#pragma once
// The game half's process-wide event dispatcher: an event name (command name) maps to its
// handlers, which a dispatch calls at once in registration order with one payload. Handlers
// are callbacks with identity; an equal handler is refused. A handler whose object has been
// destroyed stays in its list but is skipped.
//
// Payloads are std::any: empty for "no payload", otherwise the sender's value (int, float,
// an enum value, engine::Vector3, a GameObject* or component pointer valid for the call).
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"

class DispathMethod {
  public:
    using MethodDelgate = engine::Delegate<void(const std::any& list)>;
    using OldMethodDelgate = engine::Delegate<void(const std::any& list, const std::any& oldList)>;
    using HandlerList = std::vector<MethodDelgate>;
    using OldHandlerList = std::vector<OldMethodDelgate>;
    // Handlers of a group with the command each was registered for, in registration order.
    using TeamRecord = std::vector<std::pair<MethodDelgate, std::string>>;

    DispathMethod() = delete;

    static void registerEvent(const std::string& commandName, const MethodDelgate& funName);
    static void registerEvent(const std::string& commandName, const OldMethodDelgate& funName);
    // Removes the last equal handler of the command (at most one).
    static void removeEvent(const std::string& commandName, const MethodDelgate& funName);
    static void removeEvent(const std::string& commandName, const OldMethodDelgate& funName);
    // Drops every handler of the command in both tables, whoever registered them.
    static void removeEvent(const std::string& commandName);

    static void registerEvent2(const std::string& TeamName, const std::string& commandName,
                               const MethodDelgate& funName);
    // Removes every handler recorded under the group, whoever registered it.
    static void removeEvent2(const std::string& TeamName);
    static void removeEvent3(const std::string& TeamName, const std::string& commandName,
                             const MethodDelgate& funName);

    // Calls a copy of the command's one-argument handlers with `list`, then a copy of its
    // two-argument handlers with both payloads. Handlers added during the dispatch are first
    // called by the next one; handlers removed during it are still called in this one.
    // `remote` changes nothing. Failures of handlers are not caught.
    static void dispathEvent(const std::string& commandName, const std::any& list = {},
                             bool remote = false, const std::any& oldList = {});
    static void dispathNullParamEvent(const std::string& commandName, bool remote = false);

    // Null list: false.
    static bool hasFun(const HandlerList* funNames, const MethodDelgate& funName);
    static bool oldHasFun(const OldHandlerList* funNames, const OldMethodDelgate& funName);
    // False without an entry for the command; true for an empty handler when the entry exists;
    // false when its list was dropped; otherwise whether an equal handler is listed.
    static bool hasFun(const std::string& commandName, const MethodDelgate& funName);
    static bool oldHasFun(const std::string& commandName, const OldMethodDelgate& funName);

    // Flattening of a map into entries [keyCode, key, valueCode, value] and back. Codes: 4 text,
    // 3 integer, 1 bool, 5 nested map (value = the nested entry list), 0 anything else. The
    // source map is emptied. buildMap gives values as text (nested maps as maps) and nullopt,
    // with an error log, for a short entry or a repeated key.
    using ObjectMap = std::vector<std::pair<std::any, std::any>>;
    using TextMap = std::map<std::string, std::any>;
    static std::vector<std::any> buildMapArray(ObjectMap& Params);
    static std::optional<TextMap> buildMap(const std::vector<std::any>& paramArray);

    // The tables themselves. An entry, once created, stays for the run; only its list is
    // replaced, emptied or dropped (nullopt).
    static std::unordered_map<std::string, std::optional<HandlerList>>& hash();
    static std::unordered_map<std::string, std::optional<OldHandlerList>>& oldHash();
    static std::unordered_map<std::string, TeamRecord>& m_EventTeam();
};

// A payload record; no sender uses it, payloads are plain values.
class MyEventParam {
  public:
    MyEventParam(std::vector<std::any> body, std::string valueType)
        : _valueType(std::move(valueType)), _body(std::move(body)) {}
    const std::string& getValueTypeString() const { return _valueType; }
    const std::vector<std::any>& getBody() const { return _body; }

  private:
    std::string _valueType;
    std::vector<std::any> _body;
};
