/*
 * Turns loosely typed record members into int, bool or string. Each reader finds the member
 * through one shared lookup, tests the JSON kinds in turn and writes the output only once a
 * conversion has succeeded, so the caller's preset value survives otherwise. Absent members pass
 * silently, while unreadable ones are logged.
 */
#include "board/BoardJson.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/text/Numbers.h"
#include "engine/text/Strings.h"

namespace board_json {

namespace {

// An explicit null counts as absent, as does any member of something that isn't an object. The
// pointer refers into `object`, so it is good only while that stays alive and unchanged.
const Json* Member(const Json& object, std::string_view member) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(member));
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void Refuse(std::string_view where, std::string_view member, const Json& value) {
    engine::Log::Warning(std::string(where) + ": member '" + std::string(member) +
                         "' has an unreadable value " + value.dump() + ", default kept");
}

}  // namespace

void ReadInt(const Json& object, std::string_view member, int& out, std::string_view where) {
    const Json* value = Member(object, member);
    if (!value) return;
    if (value->is_number_integer()) {
        out = value->get<int>();
    } else if (value->is_number_float() && std::isfinite(value->get<double>())) {
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. NaN and
        // infinity fail the test above and end in Refuse.
        out = static_cast<int>(value->get<double>());
    } else if (value->is_boolean()) {
        out = value->get<bool>() ? 1 : 0;
    } else if (value->is_string()) {
        const std::string text = engine::Trim(value->get_ref<const std::string&>());
        int parsed = 0;
        // Blank text overwrites the default with 0; it isn't treated as a missing member.
        if (text.empty()) {
            out = 0;
        } else if (engine::TryParseInt(text, parsed)) {
            out = parsed;
        } else {
            Refuse(where, member, *value);
        }
    } else {
        Refuse(where, member, *value);
    }
}

void ReadBool(const Json& object, std::string_view member, bool& out, std::string_view where) {
    const Json* value = Member(object, member);
    if (!value) return;
    if (value->is_boolean()) {
        out = value->get<bool>();
    } else if (value->is_number()) {
        out = value->get<double>() != 0;
    } else if (value->is_string()) {
        const std::string text = engine::ToLowerAscii(engine::Trim(value->get<std::string>()));
        // Text is stricter than numbers: " TRUE " reads as true, but "2" is refused although the
        // number 2 counts as true.
        if (text == "true" || text == "1") {
            out = true;
        } else if (text == "false" || text == "0" || text.empty()) {
            out = false;
        } else {
            Refuse(where, member, *value);
        }
    } else {
        Refuse(where, member, *value);
    }
}

void ReadString(const Json& object, std::string_view member, std::string& out,
                std::string_view where) {
    const Json* value = Member(object, member);
    if (!value) return;
    // Text is taken untrimmed, unlike in the other readers, and booleans are refused.
    if (value->is_string()) {
        out = value->get<std::string>();
    } else if (value->is_number_integer()) {
        out = engine::FormatInt(value->get<std::int64_t>());
    } else if (value->is_number_float()) {
        out = engine::FormatDouble(value->get<double>());
    } else {
        Refuse(where, member, *value);
    }
}

}  // namespace board_json
