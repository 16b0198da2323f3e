/*
 * Keeps handler lists by command name in two tables, one for one-argument and one for two-argument
 * handlers, and calls them on dispatch. The public register, remove and query calls pick a table
 * and share the templates below. The group calls add a third table that remembers which handler
 * went to which command, so that a whole group can be taken off at once. The last part turns typed
 * key-value lists into plain nested entry lists and reads those back as text.
 */
#include "framework/DispathMethod.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"

// The table is built on the first call, so registering from another file's static initialiser
// works too. Callers get the live table, not a copy.
std::unordered_map<std::string, std::optional<DispathMethod::HandlerList>>& DispathMethod::hash() {
    static std::unordered_map<std::string, std::optional<HandlerList>> table;
    return table;
}

std::unordered_map<std::string, std::optional<DispathMethod::OldHandlerList>>&
DispathMethod::oldHash() {
    static std::unordered_map<std::string, std::optional<OldHandlerList>> table;
    return table;
}

std::unordered_map<std::string, DispathMethod::TeamRecord>& DispathMethod::m_EventTeam() {
    static std::unordered_map<std::string, TeamRecord> table;
    return table;
}

namespace {
template <class D>
void Register(std::unordered_map<std::string, std::optional<std::vector<D>>>& table,
              const std::string& commandName, const D& funName) {
    if (!funName) return;  // an empty handler could never be called or removed
    // The lookup creates a missing entry with no list; the next line gives it one, which also
    // revives a command whose list was dropped.
    auto& list = table[commandName];
    if (!list) list.emplace();
    // Duplicates are refused, not moved.
    if (std::find(list->begin(), list->end(), funName) != list->end()) return;
    list->push_back(funName);
}

template <class D>
void RemoveOne(std::unordered_map<std::string, std::optional<std::vector<D>>>& table,
               const std::string& commandName, const D& funName) {
    auto it = table.find(commandName);
    if (it == table.end() || !it->second) return;
    auto& list = *it->second;
    for (auto r = list.rbegin(); r != list.rend(); ++r) {
        if (*r == funName) {
            // A reverse iterator's base() points one element further on, so it is advanced first.
            // In a list of three with the match at index 2, r.base() is end() and
            // std::next(r).base() is index 2.
            list.erase(std::next(r).base());
            return;
        }
    }
}

template <class D>
bool HasCommandFun(const std::unordered_map<std::string, std::optional<std::vector<D>>>& table,
                   const std::string& commandName, const D& funName) {
    auto it = table.find(commandName);
    if (it == table.end()) return false;
    // This test comes before the one for a dropped list, so asking with an empty handler tells
    // whether the command was ever entered, even after removeEvent(commandName).
    if (!funName) return true;
    if (!it->second) return false;
    return std::find(it->second->begin(), it->second->end(), funName) != it->second->end();
}
}  // namespace

void DispathMethod::registerEvent(const std::string& commandName, const MethodDelgate& funName) {
    Register(hash(), commandName, funName);
}

void DispathMethod::registerEvent(const std::string& commandName, const OldMethodDelgate& funName) {
    Register(oldHash(), commandName, funName);
}

void DispathMethod::removeEvent(const std::string& commandName, const MethodDelgate& funName) {
    RemoveOne(hash(), commandName, funName);
}

void DispathMethod::removeEvent(const std::string& commandName, const OldMethodDelgate& funName) {
    RemoveOne(oldHash(), commandName, funName);
}

void DispathMethod::removeEvent(const std::string& commandName) {
    // Resetting the list keeps the key in the table. Group records are not touched, and a later
    // removeEvent2 simply finds nothing to remove for this command.
    if (auto it = hash().find(commandName); it != hash().end()) it->second.reset();
    if (auto it = oldHash().find(commandName); it != oldHash().end()) it->second.reset();
}

void DispathMethod::registerEvent2(const std::string& TeamName, const std::string& commandName,
                                   const MethodDelgate& funName) {
    // The plain registration comes first. When it refuses a duplicate, the group record below is
    // still written, so the group can remove a handler that was registered without it.
    registerEvent(commandName, funName);
    if (!funName) return;
    auto& team = m_EventTeam()[TeamName];
    // One handler keeps only its last command per group.
    for (auto& [handler, command] : team) {
        // Registering one handler for A and then for B in the same group leaves the record at B.
        // removeEvent2 then takes it off B, and the registration under A needs its own
        // removeEvent.
        if (handler == funName) {
            command = commandName;
            return;
        }
    }
    team.emplace_back(funName, commandName);
}

void DispathMethod::removeEvent2(const std::string& TeamName) {
    auto it = m_EventTeam().find(TeamName);
    if (it == m_EventTeam().end()) return;
    // The loop runs over a copy and the group is erased by name afterwards, so neither step relies
    // on a reference or iterator into the group table.
    const TeamRecord copy = it->second;
    for (const auto& [handler, command] : copy) removeEvent(command, handler);
    m_EventTeam().erase(TeamName);
}

void DispathMethod::removeEvent3(const std::string& TeamName, const std::string& commandName,
                                 const MethodDelgate& funName) {
    auto it = m_EventTeam().find(TeamName);
    if (it == m_EventTeam().end()) return;
    auto& team = it->second;
    // The index is unsigned, so it is tested before being lowered: a size of 3 visits 2, 1, 0, and
    // an empty record skips the loop instead of wrapping around.
    for (size_t i = team.size(); i-- > 0;) {
        if (team[i].first == funName && team[i].second == commandName) {
            team.erase(team.begin() + static_cast<std::ptrdiff_t>(i));
            removeEvent(commandName, funName);
            break;
        }
    }
    // The iterator is still valid here because removeEvent works on the handler table and leaves
    // the group table alone.
    if (team.empty()) m_EventTeam().erase(it);
}

void DispathMethod::dispathEvent(const std::string& commandName, const std::any& list,
                                 bool /*remote*/, const std::any& oldList) {
    if (auto it = hash().find(commandName); it != hash().end() && it->second) {
        // A handler may register or remove handlers of this same command, which could invalidate
        // iterators into the live list; the copy keeps the loop valid.
        const HandlerList copy = *it->second;
        for (const auto& handler : copy) handler(list);  // a dead target is skipped
    }
    // This table is looked up after the one-argument handlers have run, so changes they made to it
    // already count in this dispatch.
    if (auto it = oldHash().find(commandName); it != oldHash().end() && it->second) {
        const OldHandlerList copy = *it->second;
        for (const auto& handler : copy) handler(list, oldList);
    }
}

void DispathMethod::dispathNullParamEvent(const std::string& /*commandName*/, bool /*remote*/) {}

bool DispathMethod::hasFun(const HandlerList* funNames, const MethodDelgate& funName) {
    return funNames && std::find(funNames->begin(), funNames->end(), funName) != funNames->end();
}

bool DispathMethod::oldHasFun(const OldHandlerList* funNames, const OldMethodDelgate& funName) {
    return funNames && std::find(funNames->begin(), funNames->end(), funName) != funNames->end();
}

bool DispathMethod::hasFun(const std::string& commandName, const MethodDelgate& funName) {
    return HasCommandFun(hash(), commandName, funName);
}

bool DispathMethod::oldHasFun(const std::string& commandName, const OldMethodDelgate& funName) {
    return HasCommandFun(oldHash(), commandName, funName);
}

// ---------------------------------------------------------------- map flattening

namespace {
constexpr int kCodeOther = 0;
constexpr int kCodeBool = 1;
constexpr int kCodeInteger = 3;
constexpr int kCodeText = 4;
constexpr int kCodeMap = 5;

// any_cast matches the exact stored type. int64_t and long long are different types on some
// platforms, so both are tried; bool and unsigned values give nullopt.
std::optional<long long> AsInteger(const std::any& v) {
    if (auto* i = std::any_cast<int32_t>(&v)) return *i;
    if (auto* l = std::any_cast<int64_t>(&v)) return *l;
    if (auto* ll = std::any_cast<long long>(&v)) return *ll;
    return std::nullopt;
}

const std::string* AsText(const std::any& v) {
    return std::any_cast<std::string>(&v);
}

// Text is returned as it is and a null character pointer becomes empty text. Floating values use
// the shortest form that reads back to the same value, so 0.1f gives "0.1" rather than its digits
// as a double. An unlisted type gives empty text.
std::string TextForm(const std::any& v) {
    if (auto* s = AsText(v)) return *s;
    if (auto* c = std::any_cast<const char*>(&v)) return *c ? *c : "";
    if (auto i = AsInteger(v)) return std::to_string(*i);
    if (auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
    char buffer[64];
    if (auto* f = std::any_cast<float>(&v)) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *f);
        return std::string(buffer, r.ptr);
    }
    if (auto* d = std::any_cast<double>(&v)) {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, r.ptr);
    }
    return {};
}

// A const char* is coded as other, although TextForm can write it; text means a std::string here.
int CodeOf(const std::any& v) {
    if (AsText(v)) return kCodeText;
    if (AsInteger(v)) return kCodeInteger;
    if (std::any_cast<bool>(&v)) return kCodeBool;
    if (std::any_cast<DispathMethod::ObjectMap>(&v)) return kCodeMap;
    return kCodeOther;
}
}  // namespace

std::vector<std::any> DispathMethod::buildMapArray(ObjectMap& Params) {
    std::vector<std::any> out;
    out.reserve(Params.size());
    for (auto& [key, value] : Params) {
        std::vector<std::any> entry;
        int keyCode = CodeOf(key);
        // Keys have a narrower set of codes than values: a bool or map key is coded 0. Key 7 with
        // value true becomes [3, 7, 1, true].
        entry.emplace_back(keyCode == kCodeText || keyCode == kCodeInteger ? keyCode : kCodeOther);
        entry.push_back(key);
        const int valueCode = CodeOf(value);
        entry.emplace_back(valueCode);
        if (valueCode == kCodeMap) {
            // The nested map is reached by pointer, so the recursive call empties the caller's own
            // nested map, not a copy.
            entry.emplace_back(buildMapArray(*std::any_cast<ObjectMap>(&value)));
        } else {
            entry.push_back(value);
        }
        out.emplace_back(std::move(entry));
    }
    Params.clear();
    return out;
}

std::optional<DispathMethod::TextMap> DispathMethod::buildMap(
    const std::vector<std::any>& paramArray) {
    TextMap out;
    for (const auto& item : paramArray) {
        const auto* entry = std::any_cast<std::vector<std::any>>(&item);
        if (!entry || entry->size() < 4) {
            engine::Log::Error("DispathMethod.buildMap: entry too short");
            return std::nullopt;
        }
        std::string key = TextForm((*entry)[1]);
        // Keys are compared in their text form, so the integer 1 and the text "1" count as
        // repeated.
        if (out.count(key)) {
            engine::Log::Error("DispathMethod.buildMap: repeated key " + key);
            return std::nullopt;
        }
        auto code = AsInteger((*entry)[2]);
        if (code && *code == kCodeMap) {
            const auto* nested = std::any_cast<std::vector<std::any>>(&(*entry)[3]);
            // A value coded as a map but holding no entry list becomes an empty map. A failure
            // inside a real nested list is passed up and discards the whole result.
            auto inner = nested ? buildMap(*nested) : std::optional<TextMap>(TextMap{});
            if (!inner) return std::nullopt;
            out.emplace(std::move(key), std::move(*inner));
        } else {
            out.emplace(std::move(key), TextForm((*entry)[3]));
        }
    }
    return out;
}
